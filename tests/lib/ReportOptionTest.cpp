#include "lib/src/Tovan/ReportOption.h"

#include <gtest/gtest.h>

TEST(ReportOption, DefaultBuiltOptionHasNoTitleAndReportIdMinusOne) {
    const CReportOption o;
    EXPECT_EQ(o.m_nReportId, -1);
    EXPECT_EQ(o.m_nChartWidth, 0);
    EXPECT_EQ(o.m_nChartHeight, 0);
    EXPECT_EQ(o.GetDisplayTitle(), "");
    EXPECT_EQ(o.GetChartFileName(), ".png");
}

TEST(ReportOption, DisplayTitleIsTheSafeTitleOrNameInUtf8) {
    struct {
        const char16_t* name;
        const char16_t* title;
        const char* display;
    } const cases[] = {
        {u"Report for Shop & Co", u"Report for Shop & Co", "Report_for_Shop_Co"},
        {u"Keywords", u"", "Keywords"},
        {u"Ignored", u"Title", "Title"},
        {u"", u"", ""},
        {u"", u"Caf\u00e9 \u00fcber",
         "Caf\xC3\xA9_\xC3\xBC"
         "ber"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        const CReportOption o(c.name, c.title);
        EXPECT_EQ(o.m_nReportId, 0);
        EXPECT_EQ(o.m_nChartWidth, 0);
        EXPECT_EQ(o.m_nChartHeight, 0);
        EXPECT_EQ(o.GetDisplayTitle(), c.display);
        EXPECT_EQ(o.GetChartFileName(), std::string(c.display) + ".png");
    }
}
