// A file system whose folders answer their sync with an error, for a test:
// several network and shared-folder file systems answer EINVAL, having
// nothing to sync. This header stands in for the system's fsync in the test
// program that includes it (in one of its sources only: it defines the
// function, which every library of the program then calls): while
// `FolderSyncAnswer` lives, a folder's sync answers its error; a file's,
// and every sync outside it, is the system's.
#pragma once

#include <cerrno>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

class FolderSyncAnswer {
public:
    explicit FolderSyncAnswer(int error) { answer() = error; }
    ~FolderSyncAnswer() { answer() = 0; }
    FolderSyncAnswer(const FolderSyncAnswer&) = delete;
    FolderSyncAnswer& operator=(const FolderSyncAnswer&) = delete;

    // The error a folder's sync answers now; 0 for the system's answer.
    static int& answer()
    {
        static int error = 0;
        return error;
    }
};

} // namespace testsupport

extern "C" int fsync(int fd)
{
    struct stat st;
    if (testsupport::FolderSyncAnswer::answer() != 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = testsupport::FolderSyncAnswer::answer();
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}
