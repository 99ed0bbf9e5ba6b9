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
        {"12.5", 0, "13"},
        {"-0.5", 0, "-1"},
        {".5", 2, "0.50"},
        {"5.", 2, "5.00"},
        {"007", 0, "7"},
        {"99.999", 2, "100.00"},
        {"1234", 3, "1,234.000"},
        {"abc", 2, "abc"},
        {"", 2, ""},
        {"-", 2, "-"},
        {"1e5", 2, "1e5"},
        {"1,000", 2, "1,000"},
        {"inf", 2, "inf"},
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

TEST(SanitizeHref, BlanksAngleBracketsEncodesQuotesAndDropsScriptTargets) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"http://example.com/a?b=1&c=2", "http://example.com/a?b=1&c=2"},
        {"http://x/<script>", "http://x/ script "},
        {"http://x/\" onmouseover=\"a", "http://x/%22 onmouseover=%22a"},
        {"http://x/it's", "http://x/it%27s"},
        {"javascript:alert(1)", "#"},
        {"JavaScript:alert(1)", "#"},
        {"vbscript:msgbox", "#"},
        {"DATA:text/html;base64,AAAA", "#"},
        {"  \t\x01javascript:alert(1)", "#"},
        {"java\tscript:alert(1)", "#"},
        {"java\nscript:alert(1)", "#"},
        {"&#106;avascript:alert(1)", "#"},
        {"jav&#x61;script:alert(1)", "#"},
        {"&#x20;javascript:alert(1)", "#"},
        {"javascript&colon;alert(1)", "#"},
        // '<' and '>' become blanks, and a browser drops a leading blank: the scheme test must
        // see the written text, not the input.
        {"<javascript:alert(1)", "#"},
        {">javascript:alert(1)", "#"},
        {"\x01>vbscript:msgbox", "#"},
        {"<data:text/html,<b>x</b>", "#"},
        {"<>< JaVaScRiPt:x", "#"},
        {"\x1f<\x7f", "\x1f \x7f"},
        {"<\tjava\nscript:x", "#"},
        {"<&#x6A;avascript:x", "#"},
        {"\r\n<\x0b>data:,x", "#"},
        {"<http://x/>", " http://x/ "},
        {"<javascript", " javascript"},
        {"http://x/javascript:y", "http://x/javascript:y"},
        {"datafile.html", "datafile.html"},
        {"data", "data"},
        {"#", "#"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(U8(SanitizeHref(U16(c.input))), c.expected);
    }
}

TEST(SanitizeHref, WorksOnTheFirst4096Characters) {
    CString out = SanitizeHref(CString(std::u16string(5000, u'a')));
    EXPECT_EQ(out.GetLength(), 4096);
}

TEST(MakeBreakableText, InsertsBlanksAfterBreakCharactersAndLongRuns) {
    auto letters = [](size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i)
            s.push_back(static_cast<char>('a' + i % 26));
        return s;
    };
    const std::string sixty = letters(60);
    std::string slashAt25 = letters(100);
    slashAt25[24] = '/';
    std::string angles = letters(45);
    angles[5] = '<';
    angles[30] = '>';
    const std::string head = letters(20);

    struct Case {
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"http://example.com/", "http://example.com/"}, // break characters inside the first 20 stay as they are
        {letters(41), letters(41) + " "},
        {letters(40), letters(40)},
        {sixty, sixty.substr(0, 41) + " " + sixty.substr(41)},
        {slashAt25, slashAt25.substr(0, 25) + " " + slashAt25.substr(25, 41) + " " + slashAt25.substr(66)},
        {angles, "abcde&lt;ghijklmnopqrstuvwxyzabcd&gt;fghijklmno pqrs"},
        {head + "\"&'/=?x", head + "\" & ' / = ? x"},
        {"a<b>c", "a&lt;b&gt;c"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(U8(MakeBreakableText(U16(c.input))), c.expected);
    }
}

TEST(MakeBreakableText, WorksOnTheFirst4096Characters) {
    std::u16string out = MakeBreakableText(CString(std::u16string(5000, u'a'))).str();
    size_t letters = 0;
    for (char16_t c : out)
        letters += c == u'a';
    EXPECT_EQ(letters, 4096u);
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
