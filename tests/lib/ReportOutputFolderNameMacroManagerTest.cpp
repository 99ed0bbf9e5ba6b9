#include "lib/src/Tovan/ReportOutputFolderNameMacroManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <limits>
#include <string>

#include "lib/src/Tovan/Utf8.h"
#include "platform/Clock.h"
#include "support/ScopedEnv.h"

namespace {

// Central European time with its daylight-saving rules, spelled out so no zone database is needed.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr int64_t kAug18Noon = 1282125600;      // Wed 2010-08-18 12:00 CEST
constexpr int64_t kMar27Late = 1269729000;      // Sat 2010-03-27 23:30 CET, before the 23-hour day
constexpr int64_t kMar29JustAfter = 1269815400; // Mon 2010-03-29 00:30 CEST
constexpr int64_t kOct31Early = 1288477800;     // Sun 2010-10-31 00:30 CEST, a 25-hour day

class FolderMacros : public ::testing::Test {
protected:
    FolderMacros() : m_tz("TZ", kBerlin), m_override(m_clock) { tzset(); }
    // The old TZ is back once m_tz is gone; the next tzset (any time conversion) picks it up.
    ~FolderMacros() override = default;

    std::string Expand(int64_t now, const char16_t* text) {
        m_clock.SetTime(now);
        CString out(u"left over");
        m_manager.ExpandMacros(text, out);
        return ToUtf8String(out);
    }

    struct Case {
        const char16_t* text;
        const char* expanded;
    };
    void ExpandAll(int64_t now, std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(ToUtf8String(CString(c.text)));
            EXPECT_EQ(Expand(now, c.text), c.expanded);
        }
    }

    ScopedEnv m_tz;
    CTestClock m_clock;
    CClockOverride m_override;
    CReportOutputFolderNameMacroManager m_manager;
};

} // namespace

TEST_F(FolderMacros, ExpandsOnAWednesdayInAugust) {
    ExpandAll(kAug18Noon, {
                              {u"/Reports/%yyyy%-%mm%-%dd%/", "/Reports/2010-08-18"},
                              {u"/Reports/%yyyy%//", "/Reports/2010/"},
                              {u"%yy%%am%%dw%%dy%", "10Aug03229"},
                              {u"%wy%-%wm%", "33-2"},
                              {u"%aw%", "Wed"},
                              {u"%curdate%", "Aug-18-2010"},
                              {u"%curdate+0%", "Aug-18-2010"},
                              {u"%curdate-x%", "Aug-18-2010"},
                              {u"%YYYY%", "2010"},
                              {u"%Cur.Date%%foo%%%|", "|"},
                              {u"%dd+3%", "18"},
                              {u"%d-d%", ""},
                              {u"50%done", "50%done"},
                              {u"%cur date%", "%cur date%"},
                              {u"%ab$c%dd%", "%ab$c18"},
                              {u"a%b%yyyy%", "ayyyy%"},
                              {u"C:\\Reports\\%dd%\\", "C:\\Reports\\18\\"},
                              {u"", ""},
                          });
}

TEST_F(FolderMacros, DayShiftsApplyToTheMacrosAfterThem) {
    ExpandAll(kAug18Noon, {
                              {u"%curdate-1%%yyyy%-%mm%-%dd%", "2010-08-17"},
                              {u"%dd%%curdate+1%%dd%", "1819"},
                              {u"%curdate-1%%dd%%curdate-2%%dd%", "1716"},
                              {u"%curdate-1%%curdate%", "Aug-17-2010"},
                              {u"%curdate+1x%%dd%", "19"},
                              {u"%curdate+14%%dd% %am% %yyyy% %aw% %dy%", "01 Sep 2010 Wed 243"},
                              {u"%curdate-230%%yyyy%-%mm%-%dd% %dy% %wy%", "2009-12-31 364 52"},
                          });
}

TEST_F(FolderMacros, DayShiftsAndDayOfYearFollowTheCalendarAcrossDaylightSavingChanges) {
    // The day before the clocks go forward has 24 hours; 86,400 seconds on from 23:30 is already
    // past midnight of the 23-hour day after it.
    ExpandAll(kMar27Late, {{u"%curdate+1%%dd%", "28"}, {u"%curdate+2%%dd%", "29"}});
    ExpandAll(kMar29JustAfter, {{u"%dy%", "087"}, {u"%curdate-1%%dd% %dy%", "28 086"}, {u"%wy%", "13"}});
    // The 25-hour day when the clocks go back.
    ExpandAll(kOct31Early, {{u"%curdate+1%%dd%%am%", "01Nov"}, {u"%curdate-1%%dd%", "30"}});
}

TEST_F(FolderMacros, HugeDayNumbersSaturateInsteadOfOverflowing) {
    // 2^31 - 1 and -2^31 days from 18 August 2010 on the proleptic Gregorian calendar.
    ExpandAll(kAug18Noon, {
                              {u"%curdate+99999999999%%yyyy%-%mm%-%dd%", "5881621-02-25"},
                              {u"%curdate+2147483647%%yyyy%-%mm%-%dd%", "5881621-02-25"},
                              {u"%curdate-99999999999%%yyyy%-%mm%-%dd%", "-5877600-02-07"},
                              {u"%curdate-2147483648%%yyyy%-%mm%-%dd%", "-5877600-02-07"},
                          });
}

// Seconds far beyond any year the local-time conversion can hold.
class FarFutureClock : public IClock {
public:
    uint32_t GetTickCount() override { return 0; }
    int64_t GetTime() override { return std::numeric_limits<int64_t>::max(); }
    void Sleep(uint32_t) override {}
};

TEST_F(FolderMacros, AReferenceTimeWithoutALocalTimeExpandsToNothing) {
    FarFutureClock far;
    CClockOverride now(far);
    for (const char16_t* text : {u"x%yyyy%%curdate%y", u"x%curdate-1%%dd%y"}) {
        CString out;
        m_manager.ExpandMacros(text, out);
        EXPECT_EQ(out, CString(u"xy"));
    }
}

TEST_F(FolderMacros, AResultOfOnlyASlashKeepsIt) {
    ExpandAll(kAug18Noon, {{u"/", "/"}, {u"%foo%/", "/"}, {u"//", "/"}, {u"/%yy%/", "/10"}});
}

TEST_F(FolderMacros, ExpandsALocationInPlace) {
    m_clock.SetTime(kAug18Noon);
    CString location(u"/Reports/%yyyy%-%mm%-%dd%/");
    m_manager.ExpandMacros(location, location);
    EXPECT_EQ(location, CString(u"/Reports/2010-08-18"));
}

TEST_F(FolderMacros, FirstExpansionBuildsBothMaps) {
    EXPECT_TRUE(m_manager.m_mapNames.empty());
    Expand(kAug18Noon, u"x");
    const char16_t* names[] = {u"curdate", u"yy", u"yyyy", u"am", u"mm", u"dd", u"dw", u"dy", u"wy", u"wm", u"aw"};
    ASSERT_EQ(m_manager.m_mapNames.size(), 11u);
    ASSERT_EQ(m_manager.m_mapIds.GetCount(), 11);
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_manager.m_mapNames.at(static_cast<EFolderMacro>(i + 1)), CString(names[i]));
        int id = 0;
        EXPECT_TRUE(m_manager.m_mapIds.Lookup(names[i], id));
        EXPECT_EQ(id, i + 1);
    }
}

TEST(FolderMacroStrip, DropsEverythingBetweenPercentSigns) {
    struct {
        const char16_t* text;
        const char16_t* stripped;
    } const cases[] = {
        {u"C:\\Reports\\%yyyy%\\x", u"C:\\Reports\\\\x"},
        {u"/r/%yyyy%/%mm%", u"/r//"},
        {u"a%b", u"a"},
        {u"%%x", u"x"},
        {u"plain", u"plain"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8String(CString(c.text)));
        EXPECT_EQ(CReportOutputFolderNameMacroManager::StripMacros(c.text), CString(c.stripped));
    }
}
