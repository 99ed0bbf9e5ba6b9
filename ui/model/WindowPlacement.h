// Where a restored window goes: inside the display's client area, shrunk when it does not fit,
// so no part of it hangs off the screen or under a panel.
#pragma once

struct CWindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const CWindowRect&) const = default;
};

// window moved (and shrunk where it is larger) so that it lies inside area; both in the same
// pixels (the window's own scale).
CWindowRect FitWindowInArea(const CWindowRect& window, const CWindowRect& area);
