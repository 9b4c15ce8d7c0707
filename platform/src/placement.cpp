/*
 * Centres a box of the requested size on an owner window, or on the work area when there is none,
 * and keeps it inside that area. It also writes an opener box as four comma-separated integers and
 * parses that text back, refusing malformed, out-of-range or non-positive values. The current
 * opener comes from one process-wide source function guarded by a mutex. currentOpener copies that
 * function under the lock and calls the copy after releasing it, so a source may itself call
 * setOpenerSource without deadlocking on the non-recursive mutex.
 */
#include "kalmor/placement.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace plat {

WindowBox placeNear(const WindowBox* owner, int width, int height, const WindowBox& area)
{
    // The size is clamped to the area: a width of 800 in a 640-wide area becomes 640. A negative
    // area size counts as 0, so the bounds passed to clamp stay ordered.
    WindowBox r{0, 0, std::clamp(width, 0, std::max(0, area.width)), std::clamp(height, 0, std::max(0, area.height))};
    const WindowBox& centre = owner ? *owner : area;
    // Whole pixels: an odd difference leaves the extra one below and right.
    r.x = centre.x + (centre.width - r.width) / 2;
    r.y = centre.y + (centre.height - r.height) / 2;
    // Because r.width never exceeds area.width, the upper bound is never below the lower one.
    // Example: area x 0 width 1000, owner x 900 width 200, box width 400 gives 900 + (200 - 400) /
    // 2 = 800, which is clamped to 600.
    r.x = std::clamp(r.x, area.x, area.x + area.width - r.width);
    r.y = std::clamp(r.y, area.y, area.y + area.height - r.height);
    return r;
}

std::string openerText(const WindowBox& box)
{
    return std::to_string(box.x) + "," + std::to_string(box.y) + "," + std::to_string(box.width) + "," +
           std::to_string(box.height);
}

namespace {

// Far beyond any screen, small enough that the middle of the box is
// computed without overflow.
constexpr long kLimit = 1L << 20;

// Only a leading '-' or digit is accepted, so spaces or '+' that strtol would skip are refused.
// The number must be followed directly by `end`, and `at` is moved past that separator. Example:
// "12,5" with ',' gives 12 and leaves `at` on "5".
bool number(const char*& at, char end, int& out)
{
    if (!at || !(*at == '-' || (*at >= '0' && *at <= '9')))
        return false;
    errno = 0;
    char* stop = nullptr;
    const long v = std::strtol(at, &stop, 10);
    if (errno != 0 || stop == at || *stop != end || v < -kLimit || v > kLimit)
        return false;
    out = static_cast<int>(v);
    at = end ? stop + 1 : stop;
    return true;
}

std::mutex sourceLock;
std::function<std::optional<WindowBox>()> openerSource;

} // namespace

std::optional<WindowBox> openerFrom(const char* text)
{
    WindowBox b;
    const char* at = text;
    // Fields are read in order, so "10,20,300,200" gives x 10, y 20, width 300, height 200. A
    // missing field or any text after the height fails, and the partly filled box is discarded.
    if (!number(at, ',', b.x) || !number(at, ',', b.y) || !number(at, ',', b.width) || !number(at, '\0', b.height))
        return std::nullopt;
    if (b.width <= 0 || b.height <= 0)
        return std::nullopt;
    return b;
}

void setOpenerSource(std::function<std::optional<WindowBox>()> source)
{
    const std::lock_guard<std::mutex> hold(sourceLock);
    openerSource = std::move(source);
}

std::optional<WindowBox> currentOpener()
{
    std::function<std::optional<WindowBox>()> source;
    {
        const std::lock_guard<std::mutex> hold(sourceLock);
        source = openerSource;
    }
    return source ? source() : std::nullopt;
}

} // namespace plat
