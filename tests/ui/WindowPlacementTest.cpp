#include <gtest/gtest.h>

#include "ui/model/WindowPlacement.h"

TEST(WindowPlacement, RestoredWindowIsKeptInsideTheClientArea) {
    struct Case {
        const char* name;
        CWindowRect window;
        CWindowRect area;
        CWindowRect fitted;
    } cases[] = {
        {"fits: unchanged", {100, 115, 800, 600}, {0, 0, 1600, 1000}, {100, 115, 800, 600}},
        {"bottom below the edge: moved up", {100, 115, 1502, 925}, {0, 0, 1600, 1000}, {98, 75, 1502, 925}},
        {"under a top panel: moved down", {0, 0, 800, 600}, {0, 30, 1600, 970}, {0, 30, 800, 600}},
        {"larger than the area: shrunk to it", {0, 0, 1502, 925}, {0, 27, 1280, 773}, {0, 27, 1280, 773}},
        {"left of a second display's area", {-50, 10, 400, 300}, {1600, 0, 1280, 1024}, {1600, 10, 400, 300}},
        {"an empty area changes nothing", {5, 5, 3000, 2000}, {0, 0, 0, 0}, {5, 5, 3000, 2000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CWindowRect got = FitWindowInArea(c.window, c.area);
        EXPECT_EQ(got.x, c.fitted.x);
        EXPECT_EQ(got.y, c.fitted.y);
        EXPECT_EQ(got.width, c.fitted.width);
        EXPECT_EQ(got.height, c.fitted.height);
    }
}
