#include "lib/src/Tovan/TextUtil.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include "lib/src/Tovan/StringMap.h"

namespace {

bool IsAsciiAlnum(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// White space as the C run-time's wide classification has it, fixed whatever the locale: the
// ASCII set and Unicode's other spaces, no-break and ideographic ones included (keywords pasted
// from pages and spreadsheets carry them).
constexpr std::u16string_view kWideWhiteSpace =
    u" \t\n\v\f\r\u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A"
    u"\u2028\u2029\u202F\u205F\u3000";

// Buckets of the duplicate filter: large enough that a long keyword list rarely chains.
constexpr uint32_t kSplitUniqueBuckets = 11027;

} // namespace

std::string TrimLeft(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string TrimRight(std::string_view text) {
    size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

std::string Right(std::string_view text, int n) {
    if (n <= 0)
        return std::string();
    size_t count = std::min(static_cast<size_t>(n), text.size());
    return std::string(text.substr(text.size() - count));
}

void SplitString(const CString& text, CStringArray& out, std::u16string_view separators, bool unique) {
    out.RemoveAll();
    CStringMap<int> seen;
    if (unique)
        seen.InitHashTable(kSplitUniqueBuckets, false);
    const std::u16string& s = text.str();
    size_t start = 0;
    for (;;) {
        size_t end = s.find_first_of(separators, start);
        CString token(
            std::u16string_view(s).substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
        token.Trim(kWideWhiteSpace);
        if (!token.IsEmpty()) {
            int dummy = 0;
            if (!unique || !seen.Lookup(token.str(), dummy)) {
                if (unique)
                    seen[token.str()] = 1;
                out.Add(token);
            }
        }
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
    seen.RemoveAll();
}

int CompareStringsNoCase(const CString* a, const CString* b) { return a->CompareNoCase(b->str()); }

CString MakeSafeName(const CString& text, std::u16string_view allowed) {
    std::u16string out;
    out.reserve(text.str().size());
    for (char16_t c : text.str()) {
        if (IsAsciiAlnum(c) || c >= 0x80 || allowed.find(c) != std::u16string_view::npos)
            out.push_back(c);
        else if (out.empty() || out.back() != u'_')
            out.push_back(u'_');
    }
    return CString(std::move(out));
}

CString GetHostFromUrl(const CString& url) {
    const std::u16string& s = url.str();
    size_t begin = 0;
    size_t scheme = s.find(u"://");
    if (scheme != std::u16string::npos)
        begin = scheme + 3;
    size_t end = s.find_first_of(u"/?", begin);
    CString host(
        std::u16string_view(s).substr(begin, end == std::u16string::npos ? std::u16string::npos : end - begin));
    host.Trim();
    host.MakeLower();
    return host;
}

int HexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

int64_t ParseDigits(const CString& text) {
    int64_t value = 0;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    for (char16_t c : text.str()) {
        if (c < u'0' || c > u'9')
            continue;
        int digit = c - u'0';
        // Saturate instead of wrapping: a long run of digits in a page must not turn negative.
        if (value > (kMax - digit) / 10)
            return kMax;
        value = value * 10 + digit;
    }
    return value;
}

double ParseNumber(const CString& text) {
    std::string kept;
    for (char16_t c : text.str())
        if ((c >= u'0' && c <= u'9') || c == u'.')
            kept.push_back(static_cast<char>(c));
    if (kept.empty())
        return 0.0;
    // A fixed "C" locale: GTK sets the process locale, which may use a decimal comma.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return strtod_l(kept.c_str(), nullptr, cLocale);
}

CString ShortenText(const CString& text, int width) {
    if (width == 0)
        return CString();
    if (width <= 240)
        return text;
    int64_t n = static_cast<int64_t>(text.GetLength()) * 240 / width;
    if (n > 4)
        return text.Left(static_cast<int>(n)) + u"...";
    return CString();
}
