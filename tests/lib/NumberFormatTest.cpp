#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/NumberFormat.h"
#include "platform/Utf.h"

namespace {

std::string U8(const CString& s) { return Utf16ToUtf8(s.str()); }
CString U16(std::string_view s) { return CString(Utf8ToUtf16(s)); }

// Sets TZ for one test and puts the previous value back.
class TimeZone {
public:
    explicit TimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        Set(tz);
    }
    ~TimeZone() { Set(m_old ? m_old->c_str() : nullptr); }

private:
    static void Set(const char* tz) {
        if (tz)
            setenv("TZ", tz, 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> m_old;
};

// 2010-03-05 00:00:00 UTC, a Friday.
constexpr int64_t kMar5_2010 = 1267747200;

} // namespace

TEST(NumberFormat, RecordHoldsTheFixedEnglishUsValues) {
    const CNumberFormat& f = GetNumberFormat();
    EXPECT_EQ(f.NumDigits, 2);
    EXPECT_EQ(f.LeadingZero, 1);
    EXPECT_EQ(f.Grouping, 3);
    EXPECT_EQ(f.DecimalSep, CString(u"."));
    EXPECT_EQ(f.ThousandSep, CString(u","));
    EXPECT_EQ(f.NegativeOrder, 1);
}

TEST(FormatDouble, RoundsTheSixDecimalTextToTwoPlaces) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {2.675, "2.68"}, // the binary value is below 2.675, its six-decimal text is not
        {1.005, "1.01"},
        {0.006, "0.01"},
        {-0.4, "-0.40"},
        {1e9, "1,000,000,000.00"},
        {1234.5678, "1,234.57"},
        {0.5, "0.50"},
        {0.0, "0.00"},
        {9.995, "10.00"},
        {999.995, "1,000.00"},
        {0.0049, "0.00"},
        {-0.001, "0.00"},
        {-1234567.891, "-1,234,567.89"},
        {123456789012.345, "123,456,789,012.35"},
        {100.0, "100.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(U8(FormatDouble(c.value)), c.expected);
    }
}

TEST(FormatInt64, GroupsEveryThreeDigits) {
    struct Case {
        int64_t value;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {-1234, "-1,234"},
        {-100000, "-100,000"},
        {INT64_MAX, "9,223,372,036,854,775,807"},
        {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(U8(FormatInt64(c.value)), c.expected);
        // The UTF-8 form, appended after what is there.
        std::string appended = "x";
        AppendInt64Utf8(appended, c.value);
        EXPECT_EQ(appended, std::string("x") + c.expected);
    }
}

TEST(ApplyNumberFormat, RoundsPlainNumberTextsAndLeavesOtherTextAlone) {
    struct Case {
        const char* input;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {"12.5", 0, "13"},       {"-0.5", 0, "-1"},        {".5", 2, "0.50"}, {"5.", 2, "5.00"}, {"007", 0, "7"},
        {"99.999", 2, "100.00"}, {"1234", 3, "1,234.000"}, {"abc", 2, "abc"}, {"", 2, ""},       {"-", 2, "-"},
        {"1e5", 2, "1e5"},       {"1,000", 2, "1,000"},    {"inf", 2, "inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(U8(ApplyNumberFormat(U16(c.input), c.decimals)), c.expected);
    }
}

TEST(FormatDate, UsesLocalTimeWithEnglishNames) {
    struct Case {
        const char* tz;
        int64_t time;
        const char* date;
        const char* dateTime;
    };
    const Case cases[] = {
        {"UTC", kMar5_2010, "Mar-05-2010", "Fri, Mar-05-2010 0:00:00"},
        {"UTC", kMar5_2010 + 14 * 3600 + 7 * 60 + 9, "Mar-05-2010", "Fri, Mar-05-2010 14:07:09"},
        {"UTC", kMar5_2010 - 1, "Mar-04-2010", "Thu, Mar-04-2010 23:59:59"},
        {"UTC", 0, "Jan-01-1970", "Thu, Jan-01-1970 0:00:00"},
        // Nine hours east of UTC: 23:00 UTC is already the next morning.
        {"XST-9", kMar5_2010 - 3600, "Mar-05-2010", "Fri, Mar-05-2010 8:00:00"},
        {"XST-9", kMar5_2010 + 15 * 3600, "Mar-06-2010", "Sat, Mar-06-2010 0:00:00"},
        {"UTC", 1798675200, "Dec-31-2026", "Thu, Dec-31-2026 0:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tz) + " " + c.dateTime);
        TimeZone zone(c.tz);
        EXPECT_EQ(U8(FormatDate(c.time)), c.date);
        EXPECT_EQ(U8(FormatDateTime(c.time)), c.dateTime);
    }
}

TEST(FormatDate, MonthAndWeekdayNamesAreTheEnglishAbbreviations) {
    const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(U8(GetMonthAbbrev(i)), months[i]);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(U8(GetWeekdayAbbrev(i)), days[i]);
    EXPECT_TRUE(GetMonthAbbrev(12).IsEmpty());
    EXPECT_TRUE(GetMonthAbbrev(-1).IsEmpty());
    EXPECT_TRUE(GetWeekdayAbbrev(7).IsEmpty());
}

TEST(NumberFormat, CommaDecimalLocaleChangesNothing) {
    const char* was = std::setlocale(LC_ALL, nullptr);
    const std::string previous = was ? was : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    EXPECT_EQ(U8(FormatDouble(1234.5)), "1,234.50");
    EXPECT_EQ(U8(FormatInt64(-1234567)), "-1,234,567");
    EXPECT_EQ(FormatStringA("%f", 1.5), "1.500000");
    EXPECT_EQ(U8(FormatString(u"%.2f|%e", 2.25, 1e5)), "2.25|1.000000e+05");
    {
        TimeZone zone("UTC");
        EXPECT_EQ(U8(FormatDateTime(kMar5_2010)), "Fri, Mar-05-2010 0:00:00");
    }
    std::setlocale(LC_ALL, previous.c_str());
}
