#include <gtest/gtest.h>

#include "lib/src/Tovan/Password.h"
#include "platform/Utf.h"

namespace {

const CString kKey(u"ABCDEFGH");

struct ScrambleCase {
    const char16_t* plain;
    const char16_t* scrambled;
};

TEST(Password, ScramblesFourLowerCaseHexDigitsPerUnitAndReadsBack) {
    // 'A' ^ 'A' = 0; 'a' ^ 'A' = 0x20; the key restarts after eight units.
    const ScrambleCase cases[] = {
        {u"", u""},
        {u"A", u"0000"},
        {u"a", u"0020"},
        {u"ABCDEFGH", u"00000000000000000000000000000000"},
        {u"AAAAAAAAAA", u"0000000300020005000400070006000900000003"},
        {u"\u00FC", u"00bd"},
        {u"\u20AC", u"20ed"},
        {u"\xD83D\xDE00", u"d87cde42"}, // a surrogate pair scrambles as two units
        {u"\xFFFF", u"ffbe"},
    };
    for (const ScrambleCase& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.scrambled));
        EXPECT_EQ(EncryptPassword(CString(c.plain), kKey), CString(c.scrambled));
        EXPECT_EQ(DecryptPassword(CString(c.scrambled), kKey), CString(c.plain));
    }
}

TEST(Password, DecoderTakesUpperCaseHexCountsOtherDigitsAsZeroAndReturnsOtherTextsUnchanged) {
    const ScrambleCase cases[] = {
        // {stored value, what it reads back as}
        {u"00BD", u"\u00FC"},     {u"zz01", u"\u0040"}, // non-hex digits count as 0: 0x0001 ^ 'A'
        {u"0000000", u"0000000"},                       // 7 characters: not the scrambled form, returned as it is
        {u"abc", u"abc"},         {u"secret", u"secret"},
    };
    for (const ScrambleCase& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.plain));
        EXPECT_EQ(DecryptPassword(CString(c.plain), kKey), CString(c.scrambled));
    }
}

TEST(Password, EmptyKeyLeavesTextUnchanged) {
    EXPECT_EQ(EncryptPassword(CString(u"pass"), CString()), CString(u"pass"));
    EXPECT_EQ(DecryptPassword(CString(u"0000"), CString()), CString(u"0000"));
}

TEST(Password, LengthIsFourDigitsPerUnit) {
    EXPECT_EQ(EncryptPassword(CString(u"x"), kKey).GetLength(), 4);
    EXPECT_EQ(EncryptPassword(CString(u"0123456789"), kKey).GetLength(), 40);
}

TEST(Password, TheInstallationKeyIsASettingUsedByDefault) {
    const CString previous = GetPasswordKey();
    EXPECT_EQ(previous, CString(kDefaultPasswordKey));
    EXPECT_EQ(previous.GetLength(), 8);

    const CString plain(u"proxy p\u00E4ss");
    const CString withDefault = EncryptPassword(plain);
    EXPECT_EQ(withDefault, EncryptPassword(plain, previous));
    EXPECT_EQ(DecryptPassword(withDefault), plain);

    SetPasswordKey(kKey);
    EXPECT_EQ(EncryptPassword(CString(u"A")), CString(u"0000"));
    EXPECT_NE(DecryptPassword(withDefault), plain); // written with another key: does not read back
    SetPasswordKey(previous);
    EXPECT_EQ(DecryptPassword(withDefault), plain);
}

} // namespace
