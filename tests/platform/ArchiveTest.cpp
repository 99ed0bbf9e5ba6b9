#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "support/TempDir.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// n UTF-16 units cycling through a few letters, and their UTF-16LE bytes.
CString Letters(size_t n) {
    std::u16string s(n, u'a');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char16_t>(u'a' + i % 26);
    return CString(std::move(s));
}

Bytes Utf16LeOf(const CString& text) {
    Bytes out;
    for (char16_t c : text.str()) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    return out;
}

} // namespace

TEST(Archive, UnicodeTextLengthPrefixChangesAtItsBoundaries) {
    struct Case {
        size_t length;
        Bytes prefix;
    };
    const Case cases[] = {
        {0, {0xFF, 0xFE, 0xFF, 0x00}},
        {1, {0xFF, 0xFE, 0xFF, 0x01}},
        {254, {0xFF, 0xFE, 0xFF, 0xFE}},
        {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
        {0x1234, {0xFF, 0xFE, 0xFF, 0xFF, 0x34, 0x12}},
        {0xFFFD, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {0x10000, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const CString text = Letters(c.length);
        const Bytes expected = Concat(c.prefix, Utf16LeOf(text));

        CArchiveWriter w;
        w.WriteString(text);
        EXPECT_EQ(w.Bytes(), expected);

        CArchiveReader r(expected);
        CString back;
        ASSERT_TRUE(r.ReadString(back));
        EXPECT_TRUE(back == text);
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(Archive, ReaderAcceptsTheLongerLengthFormsForShortTexts) {
    // Another writer may spend more bytes on a length than needed; the value is what counts.
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"16-bit length after the marker", {0xFF, 0xFE, 0xFF, 0xFF, 0x02, 0x00, 'h', 0, 'i', 0}},
        {"32-bit length after the marker", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0, 'h', 0, 'i', 0}},
        {"64-bit length after the marker",
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0, 'h', 0, 'i', 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArchiveReader r(c.bytes);
        CString back;
        ASSERT_TRUE(r.ReadString(back));
        EXPECT_TRUE(back == u"hi");
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(Archive, EightBitTextsReadAsWindows1252) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::u16string expected;
    };
    Bytes long8 = {0xFF, 0x00, 0x01};
    long8.insert(long8.end(), 256, 'x');
    const Case cases[] = {
        {"empty", {0x00}, u""},
        {"ascii", {0x03, 'a', 'b', 'c'}, u"abc"},
        {"euro sign and e acute", {0x03, 0x80, 'x', 0xE9}, u"\u20ACx\u00E9"},
        {"length 256 in the 16-bit form", long8, std::u16string(256, u'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArchiveReader r(c.bytes);
        CString back;
        ASSERT_TRUE(r.ReadString(back));
        EXPECT_TRUE(back.str() == c.expected);
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(Archive, TimeHasAMarkerThenSixtyFourBitsAndOlderFilesSignExtendThirtyTwo) {
    CArchiveWriter w;
    w.WriteTime(0x0102030405060708);
    EXPECT_EQ(w.Bytes(), (Bytes{0x0A, 0x00, 0x00, 0x80, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}));

    struct Case {
        const char* name;
        Bytes bytes;
        int64_t expected;
        size_t consumed;
    };
    const Case cases[] = {
        {"new form, zero", {0x0A, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 12},
        {"new form, negative", {0x0A, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, -1, 12},
        {"old form, positive", {0x80, 0x51, 0x01, 0x00, 0xAA}, 0x15180, 4},
        {"old form, sign-extended", {0xFF, 0xFF, 0xFF, 0xFF, 0xAA}, -1, 4},
        {"old form, other high bit", {0x0B, 0x00, 0x00, 0x80}, -2147483637, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArchiveReader r(c.bytes);
        int64_t t = 12345;
        ASSERT_TRUE(r.ReadTime(t));
        EXPECT_EQ(t, c.expected);
        EXPECT_EQ(r.GetPosition(), c.consumed);
    }
}

TEST(Archive, IntegersAndFloatsAreLittleEndian) {
    CArchiveWriter w;
    w.WriteI32(-2);
    w.WriteU32(0x4644534B);
    w.WriteI64(-3);
    w.WriteFloat(1.0f);
    w.WriteU8(1);
    const Bytes expected = {0xFE, 0xFF, 0xFF, 0xFF, 'K',  'S',  'D',  'F',  0xFD, 0xFF, 0xFF,
                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0x01};
    EXPECT_EQ(w.Bytes(), expected);

    CArchiveReader r(expected);
    int32_t i32 = 0;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    float f = 0;
    uint8_t b = 0;
    ASSERT_TRUE(r.ReadI32(i32) && r.ReadU32(u32) && r.ReadI64(i64) && r.ReadFloat(f) && r.ReadU8(b));
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(u32, 0x4644534Bu);
    EXPECT_EQ(i64, -3);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(r.ReadU8(b));
}

TEST(Archive, TruncatedInputFailsWithoutReadingPastTheEnd) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"marker cut", {0xFF, 0xFE}},
        {"length byte missing", {0xFF, 0xFE, 0xFF}},
        {"16-bit length cut", {0xFF, 0xFE, 0xFF, 0xFF, 0x01}},
        {"units missing", {0xFF, 0xFE, 0xFF, 0x03, 'a', 0, 'b', 0}},
        {"half a unit", {0xFF, 0xFE, 0xFF, 0x01, 'a'}},
        {"8-bit text cut", {0x05, 'a', 'b'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArchiveReader r(c.bytes);
        CString back;
        EXPECT_FALSE(r.ReadString(back));
    }

    const Bytes threeBytes = {1, 2, 3};
    CArchiveReader r(threeBytes);
    uint32_t v = 0;
    int64_t t = 0;
    EXPECT_FALSE(r.ReadU32(v));
    EXPECT_FALSE(r.ReadTime(t));
    const Bytes markerOnly = {0x0A, 0x00, 0x00, 0x80, 1, 2, 3};
    CArchiveReader rt(markerOnly);
    EXPECT_FALSE(rt.ReadTime(t));
}

TEST(Archive, HugeStoredLengthsFailBeforeAnyAllocation) {
    // Under the sanitizers a text sized from these lengths would abort the run.
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"32-bit 0xFFFFFFFE units", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 'a', 0}},
        {"32-bit 0xFFFFFFFF escapes to a missing 64-bit length",
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"64-bit length of all ones",
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"64-bit length whose byte count wraps",
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x80, 'a', 0}},
        {"8-bit 0xFFFFFFFE characters", {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 'a'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArchiveReader r(c.bytes);
        CString back;
        EXPECT_FALSE(r.ReadString(back));
    }

    const Bytes twelve(12, 0);
    CArchiveReader r(twelve);
    EXPECT_TRUE(r.CanHold(2, 6));
    EXPECT_FALSE(r.CanHold(3, 6));
    EXPECT_FALSE(r.CanHold(0xFFFFFFFF, 1));
    EXPECT_FALSE(r.CanHold(UINT64_MAX, 2));
}

TEST(Archive, SeekStaysInsideTheData) {
    const Bytes bytes = {1, 2, 3, 4};
    CArchiveReader r(bytes);
    EXPECT_TRUE(r.Seek(4));
    EXPECT_TRUE(r.AtEnd());
    EXPECT_FALSE(r.Seek(5));
    ASSERT_TRUE(r.Seek(2));
    uint8_t b = 0;
    ASSERT_TRUE(r.ReadU8(b));
    EXPECT_EQ(b, 3);
}

namespace {

// The block a read leaves is reused by the next read of a file no larger; a failed read leaves
// no bytes behind, and neither does a file over the limit.
TEST(FileBytes, ReadsWholeFilesAndReusesTheBlock) {
    TempDir dir;
    WriteFileBytes(dir.File("big"), std::string(5000, 'b'));
    WriteFileBytes(dir.File("small"), "small file");
    WriteFileBytes(dir.File("empty"), "");
    CFileBytes bytes;
    ASSERT_TRUE(bytes.Read(dir.WFile("big")));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Size()), std::string(5000, 'b'));
    const uint8_t* block = bytes.Data();
    ASSERT_TRUE(bytes.Read(dir.WFile("small")));
    EXPECT_EQ(bytes.Data(), block);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Size()), "small file");
    ASSERT_TRUE(bytes.Read(dir.WFile("empty")));
    EXPECT_EQ(bytes.Size(), 0u);
    ASSERT_TRUE(bytes.Read(dir.WFile("small")));
    EXPECT_FALSE(bytes.Read(dir.WFile("big"), 4999));
    EXPECT_EQ(bytes.Size(), 0u);
    EXPECT_FALSE(bytes.Read(dir.WFile("absent")));
    EXPECT_EQ(bytes.Size(), 0u);
    EXPECT_FALSE(bytes.Read(dir.WPath()));
    EXPECT_EQ(bytes.Size(), 0u);
    bytes.Release();
    EXPECT_EQ(bytes.Capacity(), 0u);
}

} // namespace
