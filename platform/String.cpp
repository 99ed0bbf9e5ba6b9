#include "platform/String.h"

#include <algorithm>
#include <ostream>

#include "platform/Utf.h"

namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }
char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

size_t Clamp(int value, size_t limit) {
    if (value <= 0)
        return 0;
    return std::min(static_cast<size_t>(value), limit);
}

} // namespace

CString CString::FromAscii(std::string_view ascii) {
    std::u16string out;
    out.reserve(ascii.size());
    for (unsigned char c : ByteView(ascii))
        out.push_back(static_cast<char16_t>(c));
    return CString(std::move(out));
}

CString CString::Left(int count) const { return CString(m_str.substr(0, Clamp(count, m_str.size()))); }

CString CString::Right(int count) const {
    size_t n = Clamp(count, m_str.size());
    return CString(m_str.substr(m_str.size() - n));
}

CString CString::Mid(int first) const {
    size_t start = Clamp(first, m_str.size());
    return CString(m_str.substr(start));
}

CString CString::Mid(int first, int count) const {
    size_t start = Clamp(first, m_str.size());
    return CString(m_str.substr(start, Clamp(count, m_str.size() - start)));
}

int CString::Find(char16_t ch, int start) const {
    if (start < 0 || static_cast<size_t>(start) > m_str.size())
        return -1;
    size_t pos = m_str.find(ch, static_cast<size_t>(start));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(std::u16string_view sub, int start) const {
    if (start < 0 || static_cast<size_t>(start) > m_str.size())
        return -1;
    size_t pos = m_str.find(sub, static_cast<size_t>(start));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char16_t ch) const {
    size_t pos = m_str.rfind(ch);
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(std::u16string_view chars) const {
    size_t pos = m_str.find_first_of(chars);
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

CString& CString::MakeLower() {
    for (auto& c : m_str)
        c = AsciiLower(c);
    return *this;
}

CString& CString::MakeUpper() {
    for (auto& c : m_str)
        c = AsciiUpper(c);
    return *this;
}

int CString::CompareNoCase(std::u16string_view other) const {
    size_t n = std::min(m_str.size(), other.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t a = AsciiLower(m_str[i]);
        char16_t b = AsciiLower(other[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (m_str.size() == other.size())
        return 0;
    return m_str.size() < other.size() ? -1 : 1;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft() {
    size_t i = 0;
    while (i < m_str.size() && IsSpace(m_str[i]))
        ++i;
    m_str.erase(0, i);
    return *this;
}

CString& CString::TrimRight() {
    size_t n = m_str.size();
    while (n > 0 && IsSpace(m_str[n - 1]))
        --n;
    m_str.resize(n);
    return *this;
}

CString& CString::Trim(std::u16string_view chars) { return TrimRight(chars).TrimLeft(chars); }

CString& CString::TrimLeft(std::u16string_view chars) {
    size_t i = m_str.find_first_not_of(chars);
    m_str.erase(0, i == std::u16string::npos ? m_str.size() : i);
    return *this;
}

CString& CString::TrimRight(std::u16string_view chars) {
    size_t i = m_str.find_last_not_of(chars);
    m_str.resize(i == std::u16string::npos ? 0 : i + 1);
    return *this;
}

int CString::Replace(char16_t from, char16_t to) {
    int n = 0;
    for (auto& c : m_str) {
        if (c == from) {
            c = to;
            ++n;
        }
    }
    return n;
}

int CString::Replace(std::u16string_view from, std::u16string_view to) {
    if (from.empty())
        return 0;
    int n = 0;
    std::u16string out;
    size_t pos = 0;
    for (;;) {
        size_t hit = m_str.find(from, pos);
        if (hit == std::u16string::npos)
            break;
        out.append(m_str, pos, hit - pos);
        out.append(to);
        pos = hit + from.size();
        ++n;
    }
    if (n) {
        out.append(m_str, pos, std::u16string::npos);
        m_str = std::move(out);
    }
    return n;
}

int CString::Remove(char16_t ch) {
    size_t before = m_str.size();
    m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
    return static_cast<int>(before - m_str.size());
}

int CString::Insert(int index, std::u16string_view text) {
    m_str.insert(Clamp(index, m_str.size()), text);
    return GetLength();
}

int CString::Delete(int index, int count) {
    size_t start = Clamp(index, m_str.size());
    m_str.erase(start, Clamp(count, m_str.size() - start));
    return GetLength();
}

void PrintTo(const CString& text, std::ostream* os) { *os << '"' << Utf16ToUtf8(text.str()) << '"'; }
