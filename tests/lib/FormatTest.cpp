#include <gtest/gtest.h>

#include "lib/src/Tovan/Log.h"

TEST(FormatString, Smoke) {
    EXPECT_EQ(FormatString(u"%d-%s", 5, u"x"), CString(u"5-x"));
}
