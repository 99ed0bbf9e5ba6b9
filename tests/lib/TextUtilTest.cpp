#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "lib/src/Tovan/TextUtil.h"

namespace {

std::vector<std::u16string> Tokens(const CStringArray& a) {
    std::vector<std::u16string> out;
    for (const CString& s : a)
        out.push_back(s.str());
    return out;
}

TEST(TextUtil, NarrowTrimsRemoveSpacesOnly) {
    struct Case {
        std::string in, trim, left, right;
    };
    const Case cases[] = {
        {"  a b  ", "a b", "a b  ", "  a b"},
        {"   ", "", "", ""},
        {"", "", "", ""},
        {"\ta\n", "\ta\n", "\ta\n", "\ta\n"},
        {" \ta \n ", "\ta \n", "\ta \n ", " \ta \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Trim(c.in), c.trim);
        EXPECT_EQ(TrimLeft(c.in), c.left);
        EXPECT_EQ(TrimRight(c.in), c.right);
    }
}

TEST(TextUtil, RightClampsToTheText) {
    struct Case {
        std::string in;
        int n;
        std::string expected;
    };
    const Case cases[] = {
        {"abcdef", 3, "def"}, {"abc", 3, "abc"}, {"abc", 10, "abc"}, {"abc", 0, ""}, {"abc", -2, ""}, {"", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in + " " + std::to_string(c.n));
        EXPECT_EQ(Right(c.in, c.n), c.expected);
    }
}

TEST(TextUtil, SplitStringTrimsDropsEmptiesAndFiltersDuplicates) {
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string separators;
        bool unique;
        std::vector<std::u16string> expected;
    };
    const Case cases[] = {
        {"unique", u"a, b,,a ,c", u",", true, {u"a", u"b", u"c"}},
        {"unique, last token tested too", u"a, b,,a ,c,a", u",", true, {u"a", u"b", u"c"}},
        {"not unique", u"a, b,,a ,c,a", u",", false, {u"a", u"b", u"a", u"c", u"a"}},
        {"no separator", u"  one token\t", u",", false, {u"one token"}},
        {"only white space", u" \t ", u",", true, {}},
        {"empty", u"", u",", true, {}},
        {"each character separates", u"a;b\nc", u";\n", false, {u"a", u"b", u"c"}},
        {"case-sensitive duplicates", u"Shoe\nshoe\nShoe", u"\n", true, {u"Shoe", u"shoe"}},
        {"trailing separator", u"a,", u",", false, {u"a"}},
        {"vertical tab and form feed are white space", u"\va\f,\rb\n", u",", false, {u"a", u"b"}},
        {"no-break, em and ideographic spaces are white space",
         u"\u00A0a\u3000,\u2003b\u2029",
         u",",
         false,
         {u"a", u"b"}},
        {"only wide white space", u"\u3000\u00A0\u205F", u",", true, {}},
        {"inner wide space stays", u"\u3000red\u3000shoes\u3000", u",", false, {u"red\u3000shoes"}},
        {"zero-width space is no white space", u"\u200Ba", u",", false, {u"\u200Ba"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStringArray out;
        out.Add(CString(u"stale"));
        SplitString(CString(c.text), out, c.separators, c.unique);
        EXPECT_EQ(Tokens(out), c.expected);
    }
}

TEST(TextUtil, SplitStringUniqueKeepsFirstOfManyKeywords) {
    std::u16string text;
    for (int i = 0; i < 3000; ++i)
        text += u"kw" + CString::FromAscii(std::to_string(i % 1000)).str() + u"\n";
    CStringArray out;
    SplitString(CString(text), out, u"\n", true);
    ASSERT_EQ(out.GetSize(), 1000);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(out[i].str(), u"kw" + CString::FromAscii(std::to_string(i)).str());
}

TEST(TextUtil, CompareStringsNoCaseFoldsAsciiToLower) {
    struct Case {
        std::u16string a, b;
        int sign;
    };
    const Case cases[] = {
        {u"abc", u"ABC", 0}, {u"abc", u"ABD", -1}, {u"Zebra", u"apple", 1},
        {u"_", u"A", -1},    {u"ab", u"abc", -1},  {u"\u00C4", u"\u00E4", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a.begin(), c.a.end()));
        CString a(c.a), b(c.b);
        int r = CompareStringsNoCase(&a, &b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
}

TEST(TextUtil, MakeSafeNameCollapsesRunsIntoOneUnderscore) {
    struct Case {
        std::u16string in, allowed, expected;
    };
    const Case cases[] = {
        {u"a+b & c", u"", u"a_b_c"},
        {u"a__b", u"", u"a_b"},
        {u"_x_", u"", u"_x_"},
        {u"K\u00FCche-2", u"", u"K\u00FCche_2"},
        {u"my-report.html", u"-.", u"my-report.html"},
        {u"a/b\\c:d", u"", u"a_b_c_d"},
        {u"", u"", u""},
        {u"   ", u"", u"_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in.begin(), c.in.end()));
        EXPECT_EQ(MakeSafeName(CString(c.in), c.allowed).str(), c.expected);
    }
}

TEST(TextUtil, GetHostFromUrlTakesHostWithPortLowerCased) {
    struct Case {
        std::u16string in, expected;
    };
    const Case cases[] = {
        {u"HTTP://WWW.Example.COM:8080?q=a/b", u"www.example.com:8080"},
        {u"https://shop.example.com/path?x=1", u"shop.example.com"},
        {u"  Example.COM  ", u"example.com"},
        {u"example.com/path", u"example.com"},
        {u"ftp://User@Host.example", u"user@host.example"},
        {u"http://", u""},
        {u"?only", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in.begin(), c.in.end()));
        EXPECT_EQ(GetHostFromUrl(CString(c.in)).str(), c.expected);
    }
}

TEST(TextUtil, ParseDigitsConcatenatesDigitsAndSaturates) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    struct Case {
        std::u16string in;
        int64_t expected;
    };
    const Case cases[] = {
        {u"About 1,234,567 results", 1234567},
        {u"-42", 42},
        {u"no digits", 0},
        {u"", 0},
        {u"9223372036854775807", kMax},
        {u"9223372036854775808", kMax},
        {u"99999999999999999999999999", kMax},
        {u"1.5", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in.begin(), c.in.end()));
        EXPECT_EQ(ParseDigits(CString(c.in)), c.expected);
    }
}

struct NumberCase {
    std::u16string in;
    double expected;
};
const NumberCase kNumberCases[] = {
    {u"1,234.5", 1234.5}, {u"-3.25", 3.25}, {u"1.2.3", 1.2}, {u"$0.75", 0.75},
    {u"", 0.0},           {u".", 0.0},      {u"abc", 0.0},   {u".5", 0.5},
};

void ExpectNumbers() {
    for (const NumberCase& c : kNumberCases) {
        SCOPED_TRACE(std::string(c.in.begin(), c.in.end()));
        EXPECT_DOUBLE_EQ(ParseNumber(CString(c.in)), c.expected);
    }
}

TEST(TextUtil, ParseNumberKeepsDigitsAndFullStops) { ExpectNumbers(); }

TEST(TextUtil, ParseNumberIgnoresCommaDecimalLocale) {
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    const char* set = nullptr;
    for (const char* n : names)
        if ((set = std::setlocale(LC_ALL, n)))
            break;
    if (!set)
        GTEST_SKIP() << "no comma-decimal locale installed";
    ExpectNumbers();
    std::setlocale(LC_ALL, "C");
}

TEST(TextUtil, ShortenTextFitsTo240Pixels) {
    const CString hundred(u'x', 100);
    const CString ten(u'y', 10);
    struct Case {
        const char* name;
        CString text;
        int width;
        CString expected;
    };
    const Case cases[] = {
        {"half as wide again", hundred, 480, CString(u'x', 50) + u"..."},
        {"exactly 240", hundred, 240, hundred},
        {"narrow", hundred, 10, hundred},
        {"zero width", hundred, 0, CString()},
        {"too short to keep", ten, 600, CString()},
        {"five characters kept", ten, 480, CString(u'y', 5) + u"..."},
        {"four characters dropped", CString(u'z', 8), 480, CString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShortenText(c.text, c.width), c.expected);
    }
}

} // namespace
