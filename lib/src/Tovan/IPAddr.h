// CIPAddr: an IPv4 or IPv6 address value with its text forms. The search engine's server list
// keeps its servers as dotted text and turns them into and out of these values.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/String.h"

struct CIPAddr {
    enum : int { kIPv4 = 0, kIPv6 = 1, kNone = -1 };

    int m_nKind = kNone;
    uint32_t m_nIPv4 = 0;                  // the first octet in the most significant byte
    std::array<uint16_t, 8> m_arrGroups{}; // IPv6 groups, group 0 first

    // Decides by the first five characters: a full stop makes the text IPv4, a colon IPv6, and
    // the kind is set so before the parse. 0.0.0.0 is refused. A failed dotted text leaves kind
    // IPv4 with the value 0, a failed colon text kind IPv6; a text with neither, no address.
    bool Parse(const char* text);
    bool Parse(const std::string& text) { return Parse(text.c_str()); }

    // 0 for an invalid text (so 0.0.0.0 cannot be told from an error).
    static uint32_t ParseIPv4(const char* text);
    bool ParseIPv6(const char* text);

    CString ToString() const;
    static CString FormatIPv4(uint32_t value);
};
