#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/src/Tovan/Log.h"
#include "platform/Utf.h"

namespace {

struct FormatCase {
    const char* format;
    std::vector<FormatArg> args;
    std::string expected; // UTF-8; the wide formatter must give the same text in UTF-16
};

std::string Narrow(std::string_view f, const std::vector<FormatArg>& a) {
    switch (a.size()) {
        case 0: return FormatStringAV(f, {});
        case 1: return FormatStringAV(f, {a[0]});
        case 2: return FormatStringAV(f, {a[0], a[1]});
        case 3: return FormatStringAV(f, {a[0], a[1], a[2]});
        default: return FormatStringAV(f, {a[0], a[1], a[2], a[3]});
    }
}

CString Wide(std::u16string_view f, const std::vector<FormatArg>& a) {
    switch (a.size()) {
        case 0: return FormatStringV(f, {});
        case 1: return FormatStringV(f, {a[0]});
        case 2: return FormatStringV(f, {a[0], a[1]});
        case 3: return FormatStringV(f, {a[0], a[1], a[2]});
        default: return FormatStringV(f, {a[0], a[1], a[2], a[3]});
    }
}

const char* const kNullNarrow = nullptr;
// FormatArg views its text, so the table's string arguments must outlive it.
const std::string kStdString = "std";

} // namespace

TEST(FormatString, ConversionsFlagsWidthsAndPrecisionsFollowPrintf) {
    const std::vector<FormatCase> cases = {
        {"plain text", {}, "plain text"},
        {"%d", {42}, "42"},
        {"%i", {-7}, "-7"},
        {"%5d|", {42}, "   42|"},
        {"%-5d|", {42}, "42   |"},
        {"%05d", {-42}, "-0042"},
        {"%+d % d", {5, 5}, "+5  5"},
        {"%.3d", {7}, "007"},
        {"%d", {static_cast<short>(-3)}, "-3"},
        {"%u", {4000000000u}, "4000000000"},
        {"%u", {-1}, "4294967295"},
        {"%x %X", {255, 255}, "ff FF"},
        {"%#x", {255}, "0xff"},
        {"%08x", {0xBEEF}, "0000beef"},
        {"%x", {-1}, "ffffffff"},
        {"%hx", {-1}, "ffff"},
        {"%I64x", {int64_t{-1}}, "ffffffffffffffff"},
        {"%I64d", {INT64_MIN}, "-9223372036854775808"},
        {"%I64d", {INT64_MAX}, "9223372036854775807"},
        {"%I64u", {UINT64_MAX}, "18446744073709551615"},
        {"%lld", {-1234567890123LL}, "-1234567890123"},
        {"%o", {8}, "10"},
        {"%d", {true}, "1"},
        {"%s", {"abc"}, "abc"},
        {"%S", {u"wide"}, "wide"},
        {"%s|%S", {u"w", "n"}, "w|n"},
        {"%s", {u"\u00e9\u4e2d"}, "\u00e9\u4e2d"},
        {"%10s|", {"abc"}, "       abc|"},
        {"%-6s|", {"abc"}, "abc   |"},
        {"%.2s", {"abcdef"}, "ab"},
        {"%s", {kStdString}, "std"},
        {"%s", {kNullNarrow}, "(null)"},
        {"%c", {'A'}, "A"},
        {"%c", {u'\u00e9'}, "\u00e9"},
        {"%c", {66}, "B"},
        {"%3c|", {'x'}, "  x|"},
        {"%f", {3.14159}, "3.141590"},
        {"%.2f", {1.5}, "1.50"},
        {"%8.3f", {-1.5}, "  -1.500"},
        {"%.0f", {2.0}, "2"},
        {"%e", {12345.678}, "1.234568e+04"},
        {"%f", {1.5f}, "1.500000"},
        {"%*d|", {5, 42}, "   42|"},
        {"%-*d|", {3, 7}, "7  |"},
        {"%*d|", {-4, 7}, "7   |"},
        {"%.*f", {2, 0.5}, "0.50"},
        {"%*.*f", {8, 2, 3.14159}, "    3.14"},
        {"%*.*f", {1, -1, 0.25}, "0.250000"},
        {"100%%", {}, "100%"},
        {"%5%", {}, "%"},
        {"%d", {1, 2}, "1"},
        // A missing or mismatched argument shows the marker and the rest goes on.
        {"%d", {}, "(?)"},
        {"%d %d", {1}, "1 (?)"},
        {"%d", {"text"}, "(?)"},
        {"%s", {42}, "(?)"},
        {"%s", {nullptr}, "(?)"},
        {"%f", {42}, "(?)"},
        {"%d", {2.5}, "(?)"},
        {"%*d", {"x", 5}, "(?)"},
        {"%c", {-1}, "(?)"},
        {"%n|%d", {1, 2}, "(?)|2"},
        {"%s and %d", {"a", "b"}, "a and (?)"},
        {"end%", {}, "end"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(Narrow(c.format, c.args), c.expected);
        EXPECT_EQ(Wide(Utf8ToUtf16(c.format), c.args), CString(Utf8ToUtf16(c.expected)));
    }
}

TEST(FormatString, WideResultIsCutAt16383Units) {
    std::u16string big(20000, u'w');
    CString out = FormatString(u"%s", big);
    EXPECT_EQ(out.GetLength(), 16383);
    EXPECT_EQ(out.str(), big.substr(0, 16383));
    EXPECT_EQ(FormatString(u"%20000d", 1).GetLength(), 16383);
}

TEST(FormatString, NarrowResultIsCutAt16383Bytes) {
    std::string big(20000, 'n');
    std::string out = FormatStringA("%s", big);
    EXPECT_EQ(out, big.substr(0, 16383));
    EXPECT_EQ(FormatStringA("x%s", big).size(), 16383u);
}

TEST(FormatString, HugeStarWidthsAreClampedAndCut) {
    EXPECT_EQ(FormatStringA("%*d", INT64_MIN, 1).size(), 16383u);
    EXPECT_EQ(FormatStringA("%*d", UINT64_MAX, 1).size(), 16383u);
    EXPECT_EQ(FormatStringA("%.*s", INT64_MIN, "abc"), "abc");
}

TEST(FormatString, CutNeverSplitsACharacter) {
    // U+00E9 is two bytes in UTF-8; U+1F600 is a surrogate pair in UTF-16.
    std::string narrow = FormatStringA("%s%s", std::string(16382, 'a'), "\u00e9");
    EXPECT_EQ(narrow, std::string(16382, 'a'));
    CString wide = FormatString(u"%s%s", std::u16string(16382, u'a'), u"\U0001F600");
    EXPECT_EQ(wide.str(), std::u16string(16382, u'a'));
    EXPECT_EQ(FormatStringA("%.1s", "\u00e9x"), "");
    EXPECT_EQ(FormatString(u"%.1s", u"\U0001F600x").str(), u"");
}

TEST(TruncateUtf8, KeepsWholeCharactersWithinTheLimit) {
    struct Case {
        std::string text;
        size_t max;
        std::string expected;
    };
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abc", 2, "ab"},
        {"a\u00e9", 2, "a"},
        {"a\u00e9", 3, "a\u00e9"},
        {"a\u4e2d", 3, "a"},
        {"a\U0001F600", 4, "a"},
        {"a\U0001F600", 5, "a\U0001F600"},
        {"\x80\x80\x80\x80\x80", 4, "\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.max));
        std::string t = c.text;
        TruncateUtf8(t, c.max);
        EXPECT_EQ(t, c.expected);
    }
}
