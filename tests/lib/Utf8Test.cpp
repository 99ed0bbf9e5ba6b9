#include <gtest/gtest.h>

#include <array>
#include <string>

#include "lib/src/Tovan/Buffer.h"
#include "lib/src/Tovan/Utf8.h"

namespace {

struct RoundTrip {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// Text that converts both ways without loss.
const RoundTrip kRoundTrips[] = {
    {"empty", "", u""},
    {"ascii", "keyword 42", u"keyword 42"},
    {"u with diaeresis", "\xC3\xBC", u"\u00FC"},
    {"three-byte", "\xE2\x82\xAC", u"\u20AC"},
    {"supplementary", "\xF0\x9F\x98\x80", std::u16string{0xD83D, 0xDE00}},
    {"mixed", "a\xC3\xBC\xF0\x9F\x98\x80z", std::u16string{u'a', 0x00FC, 0xD83D, 0xDE00, u'z'}},
    {"embedded zero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
};

TEST(Utf8, ValidTextRoundTripsBothWays) {
    for (const RoundTrip& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FromUtf8String(c.utf8).str(), c.utf16);
        EXPECT_EQ(ToUtf8String(CString(c.utf16)), c.utf8);
    }
}

TEST(Utf8, InvalidUtf8BecomesReplacementCharacters) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string expected;
    };
    const Case cases[] = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"invalid lead byte", "\xFF", u"\uFFFD"},
        {"truncated at end", "a\xC3", u"a\uFFFD"},
        {"truncated before ascii", "\xE2\x82z", u"\uFFFDz"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FromUtf8String(c.utf8).str(), c.expected);
    }
}

TEST(Utf8, LoneSurrogatesBecomeReplacementCharacters) {
    struct Case {
        const char* name;
        std::u16string utf16;
        std::string expected;
    };
    const Case cases[] = {
        {"lone high", std::u16string{0xD800}, "\xEF\xBF\xBD"},
        {"lone low between letters", std::u16string{u'a', 0xDC00, u'b'},
         "a\xEF\xBF\xBD"
         "b"},
        {"high then ascii", std::u16string{0xD83D, u'x'}, "\xEF\xBF\xBDx"},
        {"reversed pair", std::u16string{0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToUtf8String(CString(c.utf16)), c.expected);
    }
}

TEST(Utf8, ZeroCountWritesTerminatorAndReturnsZero) {
    std::array<char16_t, 4> wide{u'x', u'x', u'x', u'x'};
    EXPECT_EQ(Utf8ToWide("abc", 0, wide.data(), 4), 0);
    EXPECT_EQ(wide[0], 0);
    std::array<char, 4> narrow{'x', 'x', 'x', 'x'};
    EXPECT_EQ(WideToUtf8(u"abc", 0, narrow.data(), 4), 0);
    EXPECT_EQ(narrow[0], 0);
}

TEST(Utf8, BoundedConversionsNeverWritePastCapacity) {
    struct Case {
        const char* name;
        std::string utf8;
        int capacity;
        int expected; // units written, or -1
    };
    const Case cases[] = {
        {"fits exactly", "abc", 3, 3},
        {"one unit short", "abc", 2, -1},
        {"pair needs two units", "\xF0\x9F\x98\x80", 1, -1},
        {"pair fits", "\xF0\x9F\x98\x80", 2, 2},
        {"invalid byte needs one unit", "\xFF", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<char16_t, 8> dest;
        dest.fill(u'#');
        EXPECT_EQ(Utf8ToWide(c.utf8.data(), static_cast<int>(c.utf8.size()), dest.data(), c.capacity), c.expected);
        for (size_t i = static_cast<size_t>(c.capacity); i < dest.size(); ++i)
            EXPECT_EQ(dest[i], u'#') << "unit " << i;
    }
}

TEST(Utf8, WideToUtf8CountsBytesAndRefusesShortDestination) {
    struct Case {
        const char* name;
        std::u16string utf16;
        int capacity;
        int expected;
    };
    const Case cases[] = {
        {"ascii fits", u"ab", 2, 2},
        {"two-byte letter fits", u"\u00FC", 2, 2},
        {"two-byte letter one short", u"\u00FC", 1, -1},
        {"pair needs four", std::u16string{0xD83D, 0xDE00}, 3, -1},
        {"pair fits", std::u16string{0xD83D, 0xDE00}, 4, 4},
        {"lone surrogate needs three", std::u16string{0xD800}, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<char, 8> dest;
        dest.fill('#');
        EXPECT_EQ(WideToUtf8(c.utf16.data(), static_cast<int>(c.utf16.size()), dest.data(), c.capacity), c.expected);
        for (size_t i = static_cast<size_t>(c.capacity); i < dest.size(); ++i)
            EXPECT_EQ(dest[i], '#') << "byte " << i;
    }
}

TEST(Buffer, AllocGivesExactSizeAndNonPositiveSizesLeaveItEmpty) {
    CBuffer buffer;
    EXPECT_TRUE(buffer.Alloc(16));
    EXPECT_EQ(buffer.GetSize(), 16);
    EXPECT_NE(buffer.GetData(), nullptr);
    for (int size : {0, -1}) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(buffer.Alloc(size));
        EXPECT_EQ(buffer.GetSize(), 0);
        EXPECT_EQ(buffer.GetData(), nullptr);
    }
}

} // namespace
