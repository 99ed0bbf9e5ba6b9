#include "ui/model/WindowPlacement.h"

#include <algorithm>

namespace {

// One axis: the extent shrunk to the area's, then the start moved in from whichever edge it
// crosses.
void FitAxis(int& start, int& extent, int areaStart, int areaExtent) {
    extent = std::min(extent, areaExtent);
    start = std::clamp(start, areaStart, areaStart + areaExtent - extent);
}

} // namespace

CWindowRect FitWindowInArea(const CWindowRect& window, const CWindowRect& area) {
    if (area.width <= 0 || area.height <= 0)
        return window;
    CWindowRect fitted = window;
    FitAxis(fitted.x, fitted.width, area.x, area.width);
    FitAxis(fitted.y, fitted.height, area.y, area.height);
    return fitted;
}
