// Single-instance lock and the few registry look-ups the suite makes.
#pragma once

#include <string>

namespace plat {

// Holds an exclusive lock named `name` (a file lock in the Windows directory)
// for the life of the object. acquired() is false when another process holds it.
class SingleInstance {
public:
    explicit SingleInstance(const std::string& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    bool acquired() const { return fd_ >= 0; }
    void release();

private:
    int fd_ = -1;
};

// There is no registry here: every look-up finds nothing.
std::string registryRead(const std::string& key, const std::string& value);

} // namespace plat
