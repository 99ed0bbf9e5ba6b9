#include "res/StringTable.h"

#include <gtest/gtest.h>

TEST(StringTable, KnownIdsGiveTheirTextAndUnknownOnesNothing) {
    EXPECT_EQ(LoadResString(57344), CString(u"Varnolt"));
    EXPECT_EQ(LoadResString(141), CString(u"Check keyword %s"));
    EXPECT_EQ(LoadResString(176), CString(u"Start searching"));
    EXPECT_TRUE(LoadResString(0).IsEmpty());
    EXPECT_TRUE(LoadResString(999999).IsEmpty());
}

TEST(StringTable, ReportCaptionsAndMessagesHaveTheirTexts) {
    struct Case {
        unsigned int id;
        const char16_t* text;
    };
    const Case cases[] = {
        {103, u"Keywords"},
        {104, u"Competitors"},
        {105, u"AdWords"},
        {106, u"Search Result"},
        {107, u"Project"},
        {111, u"Adword Count"},
        {113, u"Keyword"},
        {114, u"Search Result"},
        {115, u"Competitor"},
        {116, u"Average Position"},
        {117, u"Average Search Position"},
        {118, u"Page No"},
        {119, u"Position"},
        {120, u"Title"},
        {121, u"URL"},
        {125, u"Position"},
        {126, u"Title"},
        {127, u"Link"},
        {130, u"Description"},
        {131, u"Is Top Spots"},
        {133, u"Ad Rank"},
        {145, u"Failed in opening %s"},
        {147, u"Last updated"},
        {151, u"Report for %s"},
        {160, u"Failed in creating %s"},
        {161, u"%s report"},
        {193, u"Installation is corrupted. \n Please download the latest version and reinstall."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(LoadResString(c.id), CString(c.text));
    }
}
