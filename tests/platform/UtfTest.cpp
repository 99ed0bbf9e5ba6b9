#include <gtest/gtest.h>

#include <string>

#include "platform/Utf.h"

namespace {

TEST(WideTextTest, SurrogatePairsBecomeOneCharacterAndBack) {
    struct Case {
        std::u16string utf16;
        std::wstring wide;
    } cases[] = {
        {u"", L""},
        {u"plain ascii text", L"plain ascii text"},
        {u"caf\u00E9 \u20AC", L"caf\u00E9 \u20AC"},
        {u"\U0001F600", L"\U0001F600"},
        // A pair across the eight-unit blocks the conversion works in.
        {u"1234567\U0001F600x", L"1234567\U0001F600x"},
        {u"12345678\U0001F600", L"12345678\U0001F600"},
        {u"\U0010FFFF\U00010000", L"\U0010FFFF\U00010000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.utf16));
        EXPECT_EQ(Utf16ToWide(c.utf16), c.wide);
        EXPECT_EQ(WideToUtf16(c.wide), c.utf16);
    }
}

TEST(WideTextTest, LoneSurrogatesPassThroughUnchanged) {
    const std::u16string lone[] = {std::u16string(1, u'\xD800'), std::u16string(1, u'\xDC00'),
                                   u"abcdefg" + std::u16string(1, u'\xDBFF'),
                                   std::u16string(1, u'\xDC00') + std::u16string(1, u'\xD800') + u"x"};
    for (const auto& text : lone) {
        SCOPED_TRACE(text.size());
        const std::wstring wide = Utf16ToWide(text);
        EXPECT_EQ(wide.size(), text.size());
        EXPECT_EQ(WideToUtf16(wide), text);
    }
    // Beyond the last code point there is nothing to write: the replacement character.
    EXPECT_EQ(WideToUtf16(std::wstring(1, static_cast<wchar_t>(0x110000))), u"\uFFFD");
}

} // namespace
