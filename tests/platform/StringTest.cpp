#include <gtest/gtest.h>

#include <string>

#include "platform/String.h"

namespace {

// Names, schemes and attribute values are matched without case by this one rule: only A-Z
// fold, so bytes of UTF-8 letters and the neighbours of the letter ranges never change.
TEST(AsciiLowerTest, FoldsOnlyTheLettersAToZ) {
    struct Case {
        std::string text;
        std::string lowered;
    } cases[] = {
        {"", ""},
        {"HTTPS://Example.COM/Path", "https://example.com/path"},
        {"@AZ[`az{", "@az[`az{"},
        {"\xC3\x84\xC3\x96 \xC4\xB0I", "\xC3\x84\xC3\x96 \xC4\xB0i"}, // "ÄÖ İI": only the ASCII I folds
        {std::string("A\0B", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LoweredAscii(c.text), c.lowered);
        std::string inPlace = c.text;
        LowerAscii(inPlace);
        EXPECT_EQ(inPlace, c.lowered);
    }
    EXPECT_EQ(AsciiLower(u'Q'), u'q');
    EXPECT_EQ(AsciiLower(u'\u00C4'), u'\u00C4');
    EXPECT_EQ(AsciiLower(u'\uFF21'), u'\uFF21'); // fullwidth A
}

} // namespace
