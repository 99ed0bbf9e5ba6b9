#include "res/StringTable.h"

#include <gtest/gtest.h>

TEST(StringTable, KnownIdsGiveTheirTextAndUnknownOnesNothing)
{
    EXPECT_EQ(LoadResString(57344), CString(u"Varnolt"));
    EXPECT_EQ(LoadResString(141), CString(u"Check keyword %s"));
    EXPECT_EQ(LoadResString(176), CString(u"Start searching"));
    EXPECT_TRUE(LoadResString(0).IsEmpty());
    EXPECT_TRUE(LoadResString(999999).IsEmpty());
}
