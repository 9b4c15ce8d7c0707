// The house layout in one small file: clang-format with .clang-format, as
// the layout check runs it (scripts/lib/clang-format-house), leaves it as it
// is (scripts/tests/format-check_test.sh checks that).
#include "specimen.h"

#include <string>
#include <vector>

namespace specimen {

struct Point {
    std::string name;
    double x = 0.0;   // metres
    double y = 0.0;
};

class Network {
public:
    explicit Network(std::vector<Point> points) : points_(std::move(points)) {}
    int count() const { return static_cast<int>(points_.size()); }
    double sumX() const;

private:
    std::vector<Point> points_;
};

double Network::sumX() const
{
    double sum = 0.0;
    for (const Point& p : points_) {
        if (p.name.empty())
            continue;
        sum += p.x;
    }
    return sum;
}

int kindOf(char code)
{
    switch (code) {
    case 'D': return 1;
    case 'H': return 2;
    default: return 0;
    }
}

namespace {

// A long expression breaks after its operator.
bool plainLongName(const std::string& name, std::size_t limit)
{
    return name.size() > limit && name.front() != '*' && name.back() != '*' && name.find(' ') == std::string::npos &&
           name.find('\t') == std::string::npos;
}

} // namespace

} // namespace specimen
