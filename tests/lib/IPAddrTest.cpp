#include <gtest/gtest.h>

#include <array>
#include <string>

#include "lib/src/Tovan/IPAddr.h"

namespace {

struct ParseCase {
    const char* text;
    bool ok;
    int kind;
    uint32_t ipv4;
    std::array<uint16_t, 8> groups;
    const char16_t* shown; // ToString after a successful parse
};

TEST(IPAddr, ParseDecidesByTheFirstFiveCharactersAndWritesItBack) {
    const ParseCase cases[] = {
        {"192.168.1.1", true, CIPAddr::kIPv4, 0xC0A80101, {}, u"192.168.1.1"},
        {"1..3.4", true, CIPAddr::kIPv4, 0x01000304, {}, u"1.0.3.4"},
        {"1.2.3.", true, CIPAddr::kIPv4, 0x01020300, {}, u"1.2.3.0"},
        {"1.2.3.4.5", true, CIPAddr::kIPv4, 0x01020304, {}, u"1.2.3.4"},
        {"255.255.255.255", true, CIPAddr::kIPv4, 0xFFFFFFFF, {}, u"255.255.255.255"},
        {"010.1.1.1", true, CIPAddr::kIPv4, 0x0A010101, {}, u"10.1.1.1"},
        {"0.0.0.0", false, CIPAddr::kIPv4, 0, {}, u""},
        {"256.1.1.1", false, CIPAddr::kIPv4, 0, {}, u""},
        {"1.2.3", false, CIPAddr::kIPv4, 0, {}, u""},
        {"1.2.3.4x", false, CIPAddr::kIPv4, 0, {}, u""},
        {"1.2.3.4 ", false, CIPAddr::kIPv4, 0, {}, u""},
        {"1.2.3.1000", false, CIPAddr::kIPv4, 0, {}, u""},
        {"0001.2.3.4", false, CIPAddr::kIPv4, 0, {}, u""},
        {"a.b.c.d", false, CIPAddr::kIPv4, 0, {}, u""},
        {"localhost", false, CIPAddr::kNone, 0, {}, u""},
        {"12345.1.1.1", false, CIPAddr::kNone, 0, {}, u""},
        {"", false, CIPAddr::kNone, 0, {}, u""},
        {"::1", true, CIPAddr::kIPv6, 0, {0, 0, 0, 0, 0, 0, 0, 1}, u"0:0:0:0:0:0:0:1"},
        {"::", true, CIPAddr::kIPv6, 0, {}, u"0:0:0:0:0:0:0:0"},
        {"fe80::1:2", true, CIPAddr::kIPv6, 0, {0xfe80, 0, 0, 0, 0, 0, 1, 2}, u"fe80:0:0:0:0:0:1:2"},
        {"::ffff:1.2.3.4", true, CIPAddr::kIPv6, 0, {0, 0, 0, 0, 0, 0xffff, 0x102, 0x304}, u"0:0:0:0:0:ffff:102:304"},
        {"2001:DB8:0:0:8:800:200C:417A",
         true,
         CIPAddr::kIPv6,
         0,
         {0x2001, 0xdb8, 0, 0, 8, 0x800, 0x200c, 0x417a},
         u"2001:db8:0:0:8:800:200c:417a"},
        {"1:2:3:4:5:6:1.2.3.4", true, CIPAddr::kIPv6, 0, {1, 2, 3, 4, 5, 6, 0x102, 0x304}, u"1:2:3:4:5:6:102:304"},
        {"1::", true, CIPAddr::kIPv6, 0, {1, 0, 0, 0, 0, 0, 0, 0}, u"1:0:0:0:0:0:0:0"},
        {"ff02::2 rest", true, CIPAddr::kIPv6, 0, {0xff02, 0, 0, 0, 0, 0, 0, 2}, u"ff02:0:0:0:0:0:0:2"},
        // A group keeps the low 16 bits of its number.
        {"1:12345::", true, CIPAddr::kIPv6, 0, {1, 0x2345, 0, 0, 0, 0, 0, 0}, u"1:2345:0:0:0:0:0:0"},
        // Reading stops after the eighth group, however long the text goes on.
        {"1:2:3:4:5:6:7:8:9:a:b:c:d:e:f", true, CIPAddr::kIPv6, 0, {1, 2, 3, 4, 5, 6, 7, 8}, u"1:2:3:4:5:6:7:8"},
        {"1:2:3:4:5:6:7:8:1.2.3.4", true, CIPAddr::kIPv6, 0, {1, 2, 3, 4, 5, 6, 7, 8}, u"1:2:3:4:5:6:7:8"},
        {"1:2:1.2.3.4", false, CIPAddr::kIPv6, 0, {}, u""},
        {"1:2:3:4:5:6:7:1.2.3.4", false, CIPAddr::kIPv6, 0, {}, u""},
        {"::1.2.3.4:5", false, CIPAddr::kIPv6, 0, {}, u""},
        {"1::2::3", false, CIPAddr::kIPv6, 0, {}, u""},
        {":::", false, CIPAddr::kIPv6, 0, {}, u""},
        {":1::", false, CIPAddr::kIPv6, 0, {}, u""},
        {"fe80::g", false, CIPAddr::kIPv6, 0, {}, u""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        CIPAddr addr;
        EXPECT_EQ(addr.Parse(c.text), c.ok);
        // The kind is decided before the parse and stays when the text then fails.
        EXPECT_EQ(addr.m_nKind, c.kind);
        if (c.kind == CIPAddr::kIPv4) {
            EXPECT_EQ(addr.m_nIPv4, c.ipv4);
        }
        if (!c.ok)
            continue;
        if (c.kind == CIPAddr::kIPv6) {
            EXPECT_EQ(addr.m_arrGroups, c.groups);
        }
        EXPECT_EQ(addr.ToString(), CString(c.shown));
    }
}

TEST(IPAddr, NullTextIsRefused) {
    CIPAddr addr;
    EXPECT_FALSE(addr.Parse(nullptr));
    EXPECT_EQ(CIPAddr::ParseIPv4(nullptr), 0u);
}

TEST(IPAddr, FormatIPv4PutsTheMostSignificantByteFirst) {
    EXPECT_EQ(CIPAddr::FormatIPv4(0xC0A80001), CString(u"192.168.0.1"));
    EXPECT_EQ(CIPAddr::FormatIPv4(0), CString(u"0.0.0.0"));
}

} // namespace
