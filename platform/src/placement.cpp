#include "kalmor/placement.h"

#include <algorithm>

namespace plat {

WindowBox placeNear(const WindowBox* owner, int width, int height, const WindowBox& area)
{
    WindowBox r{0, 0, std::clamp(width, 0, std::max(0, area.width)), std::clamp(height, 0, std::max(0, area.height))};
    const WindowBox& centre = owner ? *owner : area;
    // Whole pixels: an odd difference leaves the extra one below and right.
    r.x = centre.x + (centre.width - r.width) / 2;
    r.y = centre.y + (centre.height - r.height) / 2;
    r.x = std::clamp(r.x, area.x, area.x + area.width - r.width);
    r.y = std::clamp(r.y, area.y, area.y + area.height - r.height);
    return r;
}

} // namespace plat
