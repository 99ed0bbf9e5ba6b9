#include "lib/src/Tovan/ConfigNode.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <cstdint>
#include <iterator>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lib/src/Tovan/ConfigFileManager.h"
#include "lib/src/Tovan/IntParse.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/TException.h"
#include "lib/src/Tovan/Utf8.h"
#include "platform/String.h"
#include "platform/Utf.h"

namespace {

bool IsKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Values and names are trimmed of the space character only; TABs stay.
std::string_view TrimSpaces(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// A backslash protects the next character unless that ends the line or the text.
const char* SkipEscaped(const char* p) {
    if (*p == '\\' && p[1] != '\0' && p[1] != '\n' && p[1] != '\r')
        return p + 2;
    return p + 1;
}

// Steps to the first of stops (a zero-terminated set that holds the backslash) that no backslash
// protects, or to the text's end. The plain runs are skipped by strcspn, not byte by byte: a
// keyword list is one value of a hundred kilobytes.
const char* SkipToUnescaped(const char* p, const char* stops) {
    for (;;) {
        p += std::strcspn(p, stops);
        if (*p != '\\')
            return p;
        p = SkipEscaped(p);
    }
}

// The value scans below go eight bytes at a time: a keyword list is read back in one piece.
constexpr uint64_t kHighBits = 0x8080808080808080u;
constexpr uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Fu;

uint64_t LoadWord(const char* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

bool IsAscii(std::string_view text) {
    uint64_t any = 0;
    size_t k = 0;
    for (; k + 8 <= text.size(); k += 8)
        any |= LoadWord(text.data() + k);
    for (; k < text.size(); ++k)
        any |= static_cast<unsigned char>(text[k]);
    return (any & kHighBits) == 0;
}

size_t CountByte(std::string_view text, char c) {
    const uint64_t pattern = 0x0101010101010101u * static_cast<unsigned char>(c);
    size_t count = 0;
    size_t k = 0;
    for (; k + 8 <= text.size(); k += 8) {
        const uint64_t x = LoadWord(text.data() + k) ^ pattern;
        // The high bit of each byte of t is clear exactly where that byte of x is zero.
        const uint64_t t = ((x & kLowBits) + kLowBits) | x;
        // One bit per matching byte, summed by the multiplication into the top byte.
        count += static_cast<size_t>((((~t & kHighBits) >> 7) * 0x0101010101010101u) >> 56);
    }
    for (; k < text.size(); ++k)
        count += text[k] == c;
    return count;
}

// A byte of the configuration text below 0x80 always stands for itself, and the text's quotes
// and backslashes are such bytes, so a piece cut at them widens to the same units as it would
// inside the whole value.
CString WidenItem(std::string_view utf8) {
    if (!IsAscii(utf8))
        return CString(Utf8ToUtf16(utf8));
    std::u16string wide(utf8.size(), u'\0');
    const size_t n = utf8.size();
    const char* from = utf8.data();
    char16_t* to = wide.data();
    size_t k = 0;
#if defined(__SSE2__)
    for (; k + 16 <= n; k += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k + 8), _mm_unpackhi_epi8(bytes, zero));
    }
#endif
    for (; k < n; ++k)
        to[k] = static_cast<unsigned char>(from[k]);
    return CString(std::move(wide));
}

// Scans from p for a '>' on the same line; null when the line or the text ends first.
const char* FindTagEnd(const char* p) {
    while (*p != '\0' && *p != '>' && *p != '\n' && *p != '\r')
        ++p;
    return *p == '>' ? p : nullptr;
}

template <class Char>
void AppendEscaped(std::basic_string<Char>& out, std::basic_string_view<Char> text) {
    static constexpr Char kSpecial[] = {'\n', '\r', '"', '<', '>', '#', '\\', '\0', '\x1A'};
    const std::basic_string_view<Char> special(kSpecial, std::size(kSpecial));
    size_t from = 0;
    // Copies the plain runs in one piece: keyword lists hold a million items.
    for (size_t at = text.find_first_of(special); at != std::basic_string_view<Char>::npos;
         at = text.find_first_of(special, from)) {
        out.append(text.substr(from, at - from));
        from = at + 1;
        const Char c = text[at];
        // A zero or 1A byte ends the text when the file is read back, cutting off everything
        // after it; no escape protects them, so they are left out.
        if (c == '\0' || c == '\x1A')
            continue;
        out += static_cast<Char>('\\');
        out += c == '\n' ? static_cast<Char>('n') : c == '\r' ? static_cast<Char>('r') : c;
    }
    out.append(text.substr(from));
}

template <class Char>
std::basic_string<Char> EscapeText(std::basic_string_view<Char> text) {
    std::basic_string<Char> out;
    out.reserve(text.size() + 8);
    AppendEscaped(out, text);
    return out;
}

template <class Char>
std::basic_string<Char> UnescapeText(std::basic_string_view<Char> text, bool& broken) {
    std::basic_string<Char> out;
    broken = false;
    size_t slash = text.find(static_cast<Char>('\\'));
    if (slash == std::basic_string_view<Char>::npos)
        return std::basic_string<Char>(text);
    out.reserve(text.size());
    size_t from = 0;
    // Copies the runs between backslashes in one piece: keyword lists hold a million items.
    while (slash != std::basic_string_view<Char>::npos) {
        out.append(text.substr(from, slash - from));
        if (slash + 1 == text.size()) {
            broken = true;
            return out;
        }
        const Char next = text[slash + 1];
        out += next == 'n' ? static_cast<Char>('\n') : next == 'r' ? static_cast<Char>('\r') : next;
        from = slash + 2;
        slash = text.find(static_cast<Char>('\\'), from);
    }
    out.append(text.substr(from));
    return out;
}

// What a parsed node or value costs, as the load books it: the objects themselves, the heap's
// header of each block, the spare room of the vectors and hash maps that grow by doubling, and
// the index entry of a name or key seen for the first time.
constexpr uint64_t kBlockOverhead = 16;

uint64_t HeapCost(const std::string& text) {
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 + kBlockOverhead : 0;
}

uint64_t IndexEntryCost(const std::string& key) {
    // The hash node (link, key, index, cached hash) and the bucket slots, old and new ones
    // together while the table grows.
    return sizeof(void*) + sizeof(std::string) + sizeof(size_t) + sizeof(size_t) + kBlockOverhead + 3 * sizeof(void*) +
           HeapCost(key);
}

// The first entry of a hash map brings its first bucket table (13 slots), the first entry of a
// vector its first block.
constexpr uint64_t kFirstIndexCost = 13 * sizeof(void*) + kBlockOverhead;
constexpr uint64_t kFirstSlotCost = 2 * sizeof(void*) + kBlockOverhead;

template <class... A>
void LogConfigError(std::string_view format, const A&... args) {
    if (IsErrorLogEnabled())
        VARNOLT_LOG_ERROR(FormatStringA(format, args...));
}

} // namespace

std::string EscapeValue(std::string_view text) { return EscapeText(text); }

std::u16string EscapeValueW(std::u16string_view text) { return EscapeText(text); }

std::string UnescapeValue(std::string_view text) {
    bool broken = false;
    std::string out = UnescapeText(text, broken);
    if (broken)
        LogConfigError("invalid encoded string: %s", text);
    return out;
}

std::u16string UnescapeValue(std::u16string_view text) {
    bool broken = false;
    std::u16string out = UnescapeText(text, broken);
    if (broken)
        LogConfigError("invalid encoded string: %s", ToUtf8String(CString(text)));
    return out;
}

CConfigNode::CConfigNode(CConfigFileManager* owner) : m_pOwner(owner) {}

CConfigNode::~CConfigNode() {
    Clear();
    // A same-name chain can be as long as the file has nodes: free it in a loop, not by recursion.
    std::unique_ptr<CConfigNode> next = std::move(m_pNext);
    while (next)
        next = std::move(next->m_pNext);
}

void CConfigNode::Clear() {
    m_arrChildren.clear();
    m_arrChainTails.clear();
    m_arrValues.clear();
    m_mapChildIndex.clear();
    m_mapValueIndex.clear();
    m_strName.clear();
    m_strIndent.clear();
    m_nDepth = 0;
}

const std::string* CConfigNode::FindValue(std::string_view key) const {
    auto it = m_mapValueIndex.find(LoweredAscii(key));
    if (it == m_mapValueIndex.end())
        return nullptr;
    if (it->second >= m_arrValues.size())
        VARNOLT_THROW_SERIOUS("wrong index");
    return &m_arrValues[it->second].second;
}

bool CConfigNode::GetRawValue(std::string_view key, std::string& value) const {
    const std::string* raw = FindValue(key);
    if (!raw) {
        LogConfigError("value %s is not exist", key);
        return false;
    }
    value = UnescapeValue(*raw);
    return true;
}

bool CConfigNode::GetStringUtf8(std::string_view key, std::string& value) const {
    std::string text;
    if (!GetRawValue(key, text))
        return false;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    value = std::move(text);
    return true;
}

bool CConfigNode::GetString(std::string_view key, CString& value) const {
    std::string text;
    if (!GetStringUtf8(key, text))
        return false;
    value = FromUtf8String(text);
    return true;
}

bool CConfigNode::GetInt(std::string_view key, int& value) const {
    std::string text;
    if (!GetRawValue(key, text))
        return false;
    bool digits = false;
    value = ParseSaturating<int, char>(text, digits);
    return true;
}

bool CConfigNode::GetInt64(std::string_view key, int64_t& value) const {
    std::string text;
    if (!GetRawValue(key, text))
        return false;
    bool digits = false;
    int64_t parsed = ParseSaturating<int64_t, char>(text, digits);
    if (!digits)
        VARNOLT_THROW_SERIOUS(FormatStringA("failed in reading %s->%s", m_strName, key));
    value = parsed;
    return true;
}

bool CConfigNode::GetStringArray(std::string_view key, CStringArray& items) const {
    items.RemoveAll();
    const std::string* raw = FindValue(key);
    if (!raw)
        return false;
    // The items are found in the UTF-8 text itself (see WidenItem), each widened once.
    const char* const text = raw->data();
    const size_t n = raw->size();
    // Steps to the next double quote that no backslash protects, or to n; without a backslash
    // in the value that is the next quote.
    const bool anyEscape = std::memchr(text, '\\', n) != nullptr;
    auto nextQuote = [&](size_t i) {
        if (!anyEscape) {
            const void* q = i < n ? std::memchr(text + i, '"', n - i) : nullptr;
            return q ? static_cast<size_t>(static_cast<const char*>(q) - text) : n;
        }
        while (i < n) {
            const char c = text[i];
            if (c == '"')
                return i;
            i += c == '\\' ? 2 : 1;
        }
        return n;
    };
    items.vec().reserve(CountByte(*raw, '"') / 2);
    size_t i = 0;
    for (;;) {
        size_t open = nextQuote(i);
        if (open >= n)
            return true;
        size_t close = nextQuote(open + 1);
        if (close >= n) {
            if (m_pOwner)
                m_pOwner->ReportParseError("miss right \"  ", false);
            return false;
        }
        const std::string_view item(text + open + 1, close - open - 1);
        CString wide = WidenItem(item);
        if (anyEscape && item.find('\\') != std::string_view::npos)
            wide = CString(UnescapeValue(std::u16string_view(wide.str())));
        items.Add(std::move(wide));
        i = close + 1;
    }
}

CConfigNode* CConfigNode::GetChildNode(std::string_view name, const CConfigNode* previous) const {
    auto it = m_mapChildIndex.find(LoweredAscii(name));
    if (it == m_mapChildIndex.end())
        return nullptr;
    if (it->second >= m_arrChildren.size())
        VARNOLT_THROW_SERIOUS("wrong index");
    return previous ? previous->m_pNext.get() : m_arrChildren[it->second].get();
}

bool CConfigNode::AddValue(std::string key, std::string value) {
    auto it = m_mapValueIndex.find(key);
    // A vector that doubles holds up to twice its entries, three times while it moves.
    uint64_t cost = 3 * sizeof(m_arrValues[0]) + HeapCost(key) + HeapCost(value);
    if (it == m_mapValueIndex.end())
        cost += IndexEntryCost(key);
    if (m_arrValues.empty())
        cost += kFirstIndexCost;
    if (m_pOwner && !m_pOwner->ChargeLoad(cost))
        return false;
    if (it == m_mapValueIndex.end())
        m_mapValueIndex.emplace(key, m_arrValues.size());
    else
        it->second = m_arrValues.size();
    m_arrValues.emplace_back(std::move(key), std::move(value));
    return true;
}

CConfigNode* CConfigNode::AddParsedChild(std::string name) {
    auto it = m_mapChildIndex.find(name);
    uint64_t cost = sizeof(CConfigNode) + kBlockOverhead + HeapCost(name);
    if (it == m_mapChildIndex.end())
        // The child list and the chain ends: old and new blocks together while they grow.
        cost += IndexEntryCost(name) + 6 * sizeof(CConfigNode*);
    if (m_arrChildren.empty())
        cost += kFirstIndexCost + 2 * kFirstSlotCost;
    if (m_pOwner && !m_pOwner->ChargeLoad(cost))
        return nullptr;
    auto child = std::make_unique<CConfigNode>(m_pOwner);
    CConfigNode* const placed = child.get();
    child->m_nDepth = m_nDepth + 1;
    child->m_strName = name;
    if (it == m_mapChildIndex.end()) {
        m_mapChildIndex.emplace(std::move(name), m_arrChildren.size());
        m_arrChildren.push_back(std::move(child));
        m_arrChainTails.resize(m_arrChildren.size(), nullptr);
        m_arrChainTails.back() = placed;
        return placed;
    }
    if (it->second >= m_arrChildren.size() || it->second >= m_arrChainTails.size())
        VARNOLT_THROW_SERIOUS("wrong index");
    // Appending at the remembered end keeps a load linear in the number of same-name nodes.
    CConfigNode*& last = m_arrChainTails[it->second];
    last->m_pNext = std::move(child);
    last = placed;
    return placed;
}

bool CConfigNode::ParseNode(const char*& p) {
    CConfigFileManager& owner = *m_pOwner;
    while (*p != '\0') {
        while (*p == ' ' || *p == '\t')
            ++p;
        const char c = *p;
        if (c == '\0')
            break;
        if (c == '\n') {
            owner.CountLine();
            ++p;
        } else if (c == '\r') {
            ++p;
        } else if (c == '#') {
            while (*p != '\0' && *p != '\n')
                ++p;
            if (*p == '\n') {
                owner.CountLine();
                ++p;
            }
        } else if (c == '<' && p[1] == '/') {
            const char* end = FindTagEnd(p + 2);
            if (!end)
                owner.ThrowParseError("<> is not match");
            std::string name(TrimSpaces(std::string_view(p + 2, static_cast<size_t>(end - (p + 2)))));
            LowerAscii(name);
            if (name != m_strName)
                owner.ThrowParseError(FormatStringA("node name %s and %s are not match", name, m_strName));
            p = end + 1;
            return true;
        } else if (c == '<' && (p[1] == '?' || p[1] == '!')) {
            const char* end = FindTagEnd(p + 2);
            if (!end)
                owner.ThrowParseError("<> is not match");
            p = end + 1;
        } else if (c == '<') {
            const char* end = FindTagEnd(p + 1);
            if (!end) {
                owner.ReportParseError("<> is not match", false);
                return false;
            }
            if (m_nDepth >= CConfigFileManager::kMaxDepth) {
                owner.ReportParseError(FormatStringA("nesting deeper than %d levels", CConfigFileManager::kMaxDepth),
                                       false);
                return false;
            }
            std::string name(TrimSpaces(std::string_view(p + 1, static_cast<size_t>(end - (p + 1)))));
            LowerAscii(name);
            p = end + 1;
            CConfigNode* child = AddParsedChild(std::move(name));
            if (!child)
                return false;
            if (!child->ParseNode(p)) {
                owner.ReportParseError(FormatStringA("failed in parsing node %s", child->m_strName), false);
                return false;
            }
        } else if (owner.m_bStrict) {
            const char* keyStart = p;
            while (IsKeyChar(*p))
                ++p;
            std::string key(keyStart, static_cast<size_t>(p - keyStart));
            if (*p != ' ' && *p != '\t' && *p != '=')
                owner.ThrowParseError("Invalid char");
            if (*p != '=') {
                while (*p != '\0' && *p != '=' && *p != '#' && *p != '\r' && *p != '\n')
                    ++p;
                if (*p != '=')
                    owner.ThrowParseError("miss '='");
            }
            ++p;
            LowerAscii(key);
            const char* valueStart = p;
            p = SkipToUnescaped(p, "\\\n\r#");
            std::string_view value(valueStart, static_cast<size_t>(p - valueStart));
            if (*p == '#') {
                while (*p != '\0' && *p != '\n')
                    ++p;
            }
            if (*p == '\n') {
                owner.CountLine();
                ++p;
            } else if (*p == '\r') {
                ++p;
            }
            if (!AddValue(std::move(key), std::string(TrimSpaces(value))))
                return false;
        } else {
            const char* textStart = p;
            p = SkipToUnescaped(p, "\\<\n\r");
            if (!AddValue(std::string(),
                          std::string(TrimSpaces(std::string_view(textStart, static_cast<size_t>(p - textStart))))))
                return false;
        }
    }
    return true;
}

void CConfigNode::WriteOpenTag() {
    m_strIndent.assign(static_cast<size_t>(m_nDepth > 0 ? m_nDepth : 0), '\t');
    if (m_pOwner) {
        m_pOwner->WriteText(m_strIndent);
        m_pOwner->WriteText("<");
        m_pOwner->WriteText(m_strName);
        m_pOwner->WriteText(">\n");
    }
}

CConfigNode* CConfigNode::AddChildNode(std::string_view name) {
    auto child = std::make_unique<CConfigNode>(m_pOwner);
    CConfigNode* const placed = child.get();
    child->m_nDepth = m_nDepth + 1;
    child->m_strName = std::string(name);
    m_arrChildren.push_back(std::move(child));
    placed->WriteOpenTag();
    return placed;
}

bool CConfigNode::WriteCloseTag() {
    if (m_pOwner) {
        m_pOwner->WriteText(m_strIndent);
        m_pOwner->WriteText("</");
        m_pOwner->WriteText(m_strName);
        m_pOwner->WriteText(">\n");
    }
    return true;
}

bool CConfigNode::WriteRawValue(std::string_view key, std::string_view value) {
    bool ok = m_pOwner && m_pOwner->WriteText(m_strIndent);
    ok = ok && m_pOwner->WriteText("\t");
    ok = ok && m_pOwner->WriteText(key);
    ok = ok && m_pOwner->WriteText("=");
    ok = ok && m_pOwner->WriteText(value);
    ok = ok && m_pOwner->WriteText("\n");
    if (!ok)
        VARNOLT_THROW_SERIOUS("failed in writing config file");
    return true;
}

bool CConfigNode::WriteInt(std::string_view key, int value) { return WriteRawValue(key, std::to_string(value)); }

bool CConfigNode::WriteStringList(std::string_view key, const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& item : items) {
        list += '"';
        AppendEscaped(list, std::string_view(item));
        list += "\" ";
    }
    return WriteRawValue(key, list);
}

bool CConfigNode::WriteStringUtf8(std::string_view key, std::string_view text) {
    return WriteStringList(key, {std::string(text)});
}

bool CConfigNode::WriteString(std::string_view key, const CString& text) {
    return WriteStringUtf8(key, ToUtf8String(text));
}

bool CConfigNode::WriteStringArray(std::string_view key, const CStringArray& items) {
    // The characters AppendEscaped changes, among those below 0x80.
    static constexpr auto kSpecial = [] {
        std::array<bool, 0x80> special{};
        for (char c : {'\n', '\r', '"', '<', '>', '#', '\\', '\0', '\x1A'})
            special[static_cast<unsigned char>(c)] = true;
        return special;
    }();
    std::string list;
    std::u16string escaped;
    // Each item goes to UTF-8 on its own: the quotes between items are ASCII, so no pair of
    // surrogates spans two of them and the bytes are those of the whole list converted at once.
    // An item is escaped as UTF-16 first, since a dropped zero can join two halves of a pair.
    for (const CString& item : items) {
        list += '"';
        const std::u16string_view text(item.str());
        // Most items are plain ASCII: narrowed as they stand.
        const size_t at = list.size();
        list.resize(at + text.size());
        char* to = list.data() + at;
        size_t k = 0;
        while (k < text.size() && text[k] < 0x80 && !kSpecial[text[k]]) {
            to[k] = static_cast<char>(text[k]);
            ++k;
        }
        if (k < text.size()) {
            list.resize(at);
            bool special = false;
            for (char16_t c : text)
                special = special || (c < 0x80 && kSpecial[c]);
            if (special) {
                escaped.clear();
                AppendEscaped(escaped, text);
                AppendUtf16AsUtf8(list, escaped);
            } else {
                AppendUtf16AsUtf8(list, text);
            }
        }
        list += "\" ";
    }
    return WriteRawValue(key, list);
}
