#include "lib/src/Tovan/IPAddr.h"

#include <algorithm>
#include <optional>

#include "lib/src/Tovan/Log.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reading an IPv6 text stops quietly at its end or at the first blank or control character.
bool EndsAddress(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
}

// Reads one dotted part: at most 3 digits, at most 255; an empty part is 0. Leaves p on the
// character after the digits.
bool ReadDottedPart(const char*& p, uint32_t& part) {
    part = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        if (++digits > 3)
            return false;
        part = part * 10 + static_cast<uint32_t>(*p - '0');
        ++p;
    }
    return part <= 255;
}

// Four dotted parts; p ends on the character after the fourth part.
bool ReadDotted(const char*& p, uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        uint32_t part = 0;
        if (!ReadDottedPart(p, part))
            return false;
        value = (value << 8) | part;
        if (i < 3) {
            if (*p != '.')
                return false;
            ++p;
        }
    }
    return true;
}

} // namespace

bool CIPAddr::Parse(const char* text) {
    m_nKind = kNone;
    if (!text) {
        VARNOLT_LOG_ERROR("CIPAddr::Parse: no text");
        return false;
    }
    for (int i = 0; i < 5 && text[i] != '\0'; ++i) {
        // The separator decides the kind before the parse; a text that fails keeps it.
        if (text[i] == '.') {
            m_nKind = kIPv4;
            m_nIPv4 = ParseIPv4(text);
            return m_nIPv4 != 0;
        }
        if (text[i] == ':')
            return ParseIPv6(text);
    }
    return false;
}

uint32_t CIPAddr::ParseIPv4(const char* text) {
    if (!text)
        return 0;
    const char* p = text;
    uint32_t value = 0;
    if (!ReadDotted(p, value))
        return 0;
    // Whatever follows a full stop after the fourth part is ignored; anything else spoils it.
    if (*p != '\0' && *p != '.')
        return 0;
    return value;
}

bool CIPAddr::ParseIPv6(const char* text) {
    m_nKind = kIPv6;
    m_arrGroups.fill(0);
    if (!text)
        return false;

    const char* p = text;
    size_t count = 0;          // groups read so far; never more than eight are written
    std::optional<size_t> gap; // where the double colon stands, in groups
    if (p[0] == ':') {
        if (p[1] != ':')
            return false;
        gap = 0;
        p += 2;
    }
    while (!EndsAddress(*p)) {
        const char* start = p;
        uint32_t value = 0;
        while (HexDigit(*p) >= 0) {
            value = ((value << 4) | static_cast<uint32_t>(HexDigit(*p))) & 0xFFFF;
            ++p;
        }
        if (*p == '.') {
            // A dotted IPv4 address fills two groups and must end the address in the last two.
            p = start;
            uint32_t v4 = 0;
            if (count + 2 > 8 || (!gap && count != 6) || !ReadDotted(p, v4) || !EndsAddress(*p))
                return false;
            m_arrGroups[count++] = static_cast<uint16_t>(v4 >> 16);
            m_arrGroups[count++] = static_cast<uint16_t>(v4 & 0xFFFF);
            break;
        }
        if (p == start)
            return false;
        m_arrGroups[count++] = static_cast<uint16_t>(value);
        if (count == 8)
            break; // the rest of the text is ignored
        if (*p == ':') {
            if (p[1] == ':') {
                if (gap)
                    return false;
                gap = count;
                p += 2;
            } else {
                ++p;
                if (EndsAddress(*p))
                    return false;
            }
        } else if (!EndsAddress(*p)) {
            return false;
        }
    }
    if (gap) {
        // The double colon stands for the zero groups that make eight.
        const auto groups = m_arrGroups.begin();
        std::copy_backward(groups + *gap, groups + count, m_arrGroups.end());
        std::fill_n(groups + *gap, 8 - count, 0);
    }
    return true;
}

CString CIPAddr::ToString() const {
    if (m_nKind == kIPv4)
        return FormatIPv4(m_nIPv4);
    if (m_nKind == kIPv6) {
        const auto& g = m_arrGroups;
        return FormatString(u"%x:%x:%x:%x:%x:%x:%x:%x", g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7]);
    }
    return CString();
}

CString CIPAddr::FormatIPv4(uint32_t value) {
    return FormatString(u"%d.%d.%d.%d", (value >> 24) & 0xFF, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}
