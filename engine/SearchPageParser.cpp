#include "engine/SearchPageParser.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <locale>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <boost/regex.hpp>

#include "engine/QLProject.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/TextUtil.h"
#include "lib/src/Tovan/Utf8.h"
#include "platform/Utf.h"

namespace {

using CIter = std::wstring::const_iterator;
using CMatch = boost::match_results<CIter>;
using CGroup = boost::sub_match<CIter>;
constexpr size_t npos = std::wstring::npos;
constexpr auto kFlags = boost::regex::perl | boost::regex::icase;

// Boost folds case through the locale's ctype, one library call per character compared. Page
// text is nearly all ASCII, so the facet's answers for those 128 are asked once and kept; other
// characters still go to the facet, so the folding stays exactly the locale's.
class CPageTraits : public boost::cpp_regex_traits<wchar_t> {
    using Base = boost::cpp_regex_traits<wchar_t>;

public:
    CPageTraits() { Fill(); }
    wchar_t translate(wchar_t c) const { return c; }
    wchar_t translate(wchar_t c, bool icase) const { return icase ? tolower(c) : c; }
    wchar_t translate_nocase(wchar_t c) const { return tolower(c); }
    wchar_t tolower(wchar_t c) const { return static_cast<uint32_t>(c) < 128 ? m_lower[c] : Base::tolower(c); }
    locale_type imbue(locale_type locale) {
        locale_type old = Base::imbue(locale);
        Fill();
        return old;
    }

    // Folds a whole text as tolower does, character by character.
    void Fold(std::wstring& text) const {
        if (!m_plainAscii) {
            for (wchar_t& c : text)
                c = tolower(c);
            return;
        }
        // The usual locales fold ASCII as A-Z to a-z: blocks of eight, which the compiler turns
        // into vector code, and the facet only for a block holding characters beyond ASCII.
        wchar_t* p = text.data();
        const size_t n = text.size();
        for (size_t i = 0; i < n; i += 8) {
            const size_t count = std::min<size_t>(8, n - i);
            uint32_t beyond = 0;
            if (count == 8) {
                for (size_t k = 0; k < 8; ++k)
                    beyond |= FoldAscii(p[i + k]);
            } else {
                for (size_t k = 0; k < count; ++k)
                    beyond |= FoldAscii(p[i + k]);
            }
            if (beyond)
                for (size_t k = 0; k < count; ++k)
                    if (static_cast<uint32_t>(p[i + k]) >= 128)
                        p[i + k] = Base::tolower(p[i + k]);
        }
    }

private:
    // A-Z to a-z in place; returns the bits beyond ASCII, so a caller can tell when to ask the facet.
    static uint32_t FoldAscii(wchar_t& c) {
        const uint32_t u = static_cast<uint32_t>(c);
        c = static_cast<wchar_t>(u - 'A' < 26 ? u + 32 : u);
        return u & ~0x7Fu;
    }
    void Fill() {
        m_plainAscii = true;
        for (wchar_t c = 0; c < 128; ++c) {
            m_lower[c] = Base::tolower(c);
            m_plainAscii = m_plainAscii && m_lower[c] == (c >= 'A' && c <= 'Z' ? c + 32 : c);
        }
    }
    wchar_t m_lower[128];
    bool m_plainAscii = true;
};

using CRegex = boost::basic_regex<wchar_t, CPageTraits>;

// The literal checks below fold with the regex's own traits, so they agree with its
// case-insensitive comparisons on every character.
std::wstring Folded(const CRegex& re, std::wstring text) {
    re.get_traits().Fold(text);
    return text;
}

// A pattern and the literal every match of it begins with. Finding that literal in the folded
// text is a plain memory scan; the regex then only runs where a match can begin, and the first
// place it matches is the leftmost match, as a search from the start would give.
// A head that runs on to the end of its tag ("[^>]*>") needs a '>' after its lead: without one,
// each lead would scan to the end of the text and fail, so that case is decided up front.
struct CLedPattern {
    CRegex re;
    std::wstring lead;
    bool needsTagEnd;

    CLedPattern(const wchar_t* pattern, const wchar_t* leadLiteral)
        : re(pattern, kFlags), lead(Folded(re, leadLiteral)),
          needsTagEnd(std::wstring_view(pattern).find(L"[^>]*>") != npos) {}
};

// A pattern of the form head (.*?)close1 (.*?)close2 ..., where each close is a literal (or the
// first of a few). Searched as it stands, a page with heads but no closing text makes the regex
// run to the end of the page from every head: quadratic on a page of unclosed blocks, and slow
// even on a good page, since each lazy stretch is grown one character at a time. The match is
// worked out instead: the head is the regex's leftmost match, and each lazy stretch ends where
// its closing literal next occurs (the shortest stretch, which is what lazy means). Heads further
// right end no earlier, so when the closes are not all found after the leftmost head, no head
// can match and the pattern has no match at all. The result is the regex's match exactly.
struct CChainPattern {
    CLedPattern head;
    std::vector<std::vector<std::wstring>> closes;
    std::vector<std::wstring> closeStarts; // per step, the first character of each of its closes

    CChainPattern(const wchar_t* headPattern, const wchar_t* leadLiteral,
                  std::vector<std::vector<std::wstring>> literals)
        : head(headPattern, leadLiteral) {
        for (auto& step : literals) {
            std::wstring starts;
            for (auto& literal : step) {
                literal = Folded(head.re, literal);
                starts += literal.front();
            }
            closeStarts.push_back(std::move(starts));
        }
        closes = std::move(literals);
    }
};

// Where a chain pattern matched: the whole match, and each lazy stretch before its close.
struct CChainMatch {
    size_t begin = 0;
    size_t end = 0;
    std::vector<std::pair<size_t, size_t>> stretches;
};

// The patterns as written, each split into the parts the search above runs.
struct CPatterns {
    CLedPattern header{L"<p id=resultStats>[^0-9]*([^<]+)[^0-9]*([^<]+)[^0-9]*([^<]+)", L"<p id=resultStats>"};
    CLedPattern tableTotal{L"</table><br><div [^>]*>[^0-9<]+([^< ]+)", L"</table><br><div "};
    CLedPattern swrnum{L"swrnum=([0-9]+)", L"swrnum="};
    // <!--m-->(.*?)<!--n-->
    CChainPattern markedBlock{L"<!--m-->", L"<!--m-->", {{L"<!--n-->"}}};
    // <li>\s*<div class=g>(.*?)</table></div>
    CChainPattern listBlock{L"<li>\\s*<div class=g>", L"<li>", {{L"</table></div>"}}};
    // <h3 class=r><a [^>]*>(.*?)</a></h3>.*?<span class=a>(.*?)</span>
    CChainPattern organic{
        L"<h3 class=r><a [^>]*>", L"<h3 class=r><a ", {{L"</a></h3>"}, {L"<span class=a>"}, {L"</span>"}}};
    // (<a id=pa1.*?</ol>) and (<a id=an1.*?</ol>)
    CChainPattern topBlock{L"<a id=pa1", L"<a id=pa1", {{L"</ol>"}}};
    CChainPattern sideBlock{L"<a id=an1", L"<a id=an1", {{L"</ol>"}}};
    // <a id=pa\d+[^>]*>(.*?)</a></h3><cite>(.*?)</cite>&nbsp; &nbsp; &nbsp; (.*?)<(li|/ol)
    CChainPattern topAd{L"<a id=pa\\d+[^>]*>",
                        L"<a id=pa",
                        {{L"</a></h3><cite>"}, {L"</cite>&nbsp; &nbsp; &nbsp; "}, {L"<li", L"</ol"}}};
    // <a id=an\d+[^>]*>(.*?)</a></h3>(.*?)<br><cite>(.*?)</cite>
    CChainPattern sideAd{L"<a id=an\\d+[^>]*>", L"<a id=an", {{L"</a></h3>"}, {L"<br><cite>"}, {L"</cite>"}}};
    CRegex tag{L"(<[^>]*?>)", kFlags};
};

// Compiled once for the process; a const regex may be searched from any number of threads.
const CPatterns& Patterns() {
    static const CPatterns patterns;
    return patterns;
}

// A page (or one block of it) as the patterns see it, with its folded copy for the literal finds.
struct CText {
    std::wstring text;
    std::wstring folded;

    explicit CText(std::wstring wide) : text(std::move(wide)), folded(Folded(Patterns().tag, text)) {}
    size_t Offset(CIter it) const { return static_cast<size_t>(it - text.begin()); }
    std::wstring_view View(std::pair<size_t, size_t> span) const {
        return std::wstring_view(text).substr(span.first, span.second - span.first);
    }
};

// The leftmost match of `pattern` in [from, to) of `t`.
// Where literal next occurs in text at or after from. Nearly every literal here opens with '<':
// of a run of '<' only the last can begin one, so a run is passed over whole rather than the
// literal compared at each of its characters (a page of endless '<' would make that slow).
size_t FindLiteral(std::wstring_view text, std::wstring_view literal, size_t from) {
    const wchar_t first = literal[0];
    const bool skipRuns = literal.size() > 1 && first == L'<' && literal[1] != L'<';
    size_t at = text.find(first, from);
    while (at != npos) {
        if (skipRuns && at + 1 < text.size() && text[at + 1] == L'<') {
            at = text.find_first_not_of(L'<', at + 1);
            if (at == npos)
                return npos;
            --at;
        }
        size_t k = 1;
        while (k < literal.size() && at + k < text.size() && text[at + k] == literal[k])
            ++k;
        if (k == literal.size())
            return at;
        // On a page of tags most places fail within a character or two, and the next opening
        // is near: a library call for each would cost more than looking at a few characters.
        const size_t near = std::min(text.size(), at + 8);
        do
            ++at;
        while (at < near && text[at] != first);
        if (at == near)
            at = text.find(first, near);
    }
    return npos;
}

bool FindLed(const CLedPattern& pattern, const CText& t, size_t from, size_t to, CMatch& m) {
    const std::wstring_view folded = std::wstring_view(t.folded).substr(0, to);
    const CIter end = t.text.begin() + static_cast<std::ptrdiff_t>(to);
    const size_t lastTagEnd = pattern.needsTagEnd ? folded.rfind(L'>') : npos;
    for (size_t at = FindLiteral(folded, pattern.lead, from); at != npos;
         at = FindLiteral(folded, pattern.lead, at + 1)) {
        if (pattern.needsTagEnd && (lastTagEnd == npos || lastTagEnd < at + pattern.lead.size()))
            return false;
        try {
            if (boost::regex_search(t.text.begin() + static_cast<std::ptrdiff_t>(at), end, m, pattern.re,
                                    boost::match_continuous))
                return true;
        } catch (const std::runtime_error&) {
            // Boost gives up on a search that grows too complex; for a page that only means
            // the pattern found nothing, never that the worker fails.
            return false;
        }
    }
    return false;
}

// Where the first of a step's closes begins at or after `at`, in one pass over the text. Finding
// each close in turn would scan on past a near one for a far one (past every "<li" of a block of
// ads for its closing "</ol"), once for every ad: quadratic in the block. On a tie the close
// listed first wins, as the first alternative does in the pattern.
size_t FindFirstClose(std::wstring_view folded, const std::vector<std::wstring>& closes, const std::wstring& starts,
                      size_t at, size_t& length) {
    if (closes.size() == 1) {
        length = closes.front().size();
        return FindLiteral(folded, closes.front(), at);
    }
    for (size_t p = folded.find_first_of(starts, at); p != npos; p = folded.find_first_of(starts, p + 1)) {
        for (const auto& close : closes) {
            if (folded.substr(p).starts_with(close)) {
                length = close.size();
                return p;
            }
        }
    }
    return npos;
}

// The leftmost match of a chain pattern in [from, to) of `t`.
bool FindChain(const CChainPattern& pattern, const CText& t, size_t from, size_t to, CChainMatch& m) {
    CMatch head;
    if (!FindLed(pattern.head, t, from, to, head))
        return false;
    const std::wstring_view folded = std::wstring_view(t.folded).substr(0, to);
    m.begin = t.Offset(head[0].first);
    m.stretches.clear();
    size_t at = t.Offset(head[0].second);
    for (size_t i = 0; i < pattern.closes.size(); ++i) {
        size_t length = 0;
        const size_t best = FindFirstClose(folded, pattern.closes[i], pattern.closeStarts[i], at, length);
        if (best == npos)
            return false;
        m.stretches.emplace_back(at, best);
        at = best + length;
    }
    m.end = at;
    return true;
}

CString ToCString(std::wstring_view wide) { return CString(WideToUtf16(wide)); }

CString Field(std::wstring_view text) { return ToCString(StripHtmlTags(std::wstring(text))); }

CString Description(std::wstring_view text) {
    CString out = Field(text);
    out.Remove(u'\r');
    out.Remove(u'\n');
    return out;
}

int64_t Digits(const CGroup& group) { return ParseDigits(ToCString(group.str())); }

// How far from its opening the count header's numbers are looked for. A real header holds its
// three numbers within a few hundred characters of its opening; searched as written, each of
// its [^0-9]* and [^<]+ stretches may run on to the end of the page (about 60 ns a character,
// so 60 ms on a 1 MiB page of letters or tags) before the regex backs off.
constexpr size_t kHeaderReach = 4096;

// The count header's three numbers: the smallest is the first position, the largest the total.
// The search starts at its first opening and looks no further than kHeaderReach past it. A later
// opening adds nothing: what lies between the two, digits or not, fits into the first one's
// groups and the stretches between them, so the first matches wherever a later one would.
bool FindHeader(const CLedPattern& header, const CText& t, int64_t& first, int64_t& total) {
    const size_t at = FindLiteral(t.folded, header.lead, 0);
    if (at == npos)
        return false;
    CMatch m;
    if (!FindLed(header, t, at, std::min(t.text.size(), at + kHeaderReach), m))
        return false;
    const int64_t a = Digits(m[1]), b = Digits(m[2]), c = Digits(m[3]);
    first = std::min({a, b, c});
    total = std::max({a, b, c});
    return true;
}

// Positions are 32-bit in the records and files; a page claiming a larger first position keeps
// INT32_MAX rather than wrapping to 0 or below.
int32_t ClampedPosition(int64_t first, int index) {
    const int64_t position = std::min<int64_t>(first, INT32_MAX) + index;
    return static_cast<int32_t>(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX));
}

bool ParseOrganic(const CText& t, size_t from, size_t to, CSearchResultItem& item) {
    CChainMatch m;
    if (!FindChain(Patterns().organic, t, from, to, m))
        return false;
    item.m_strTitle = Field(t.View(m.stretches[0]));
    item.m_strUrl = Field(t.View(m.stretches[2]));
    return true;
}

void ParseAds(const CText& t, size_t from, size_t to, CSearchPageResult& page, bool top) {
    const CChainPattern& pattern = top ? Patterns().topAd : Patterns().sideAd;
    CChainMatch m;
    size_t offset = from;
    while (offset < to && FindChain(pattern, t, offset, to, m)) {
        CAdwordItem ad;
        ad.m_strTitle = Field(t.View(m.stretches[0]));
        if (top) {
            ad.m_strDisplayUrl = Field(t.View(m.stretches[1]));
            ad.m_strDescription = Description(t.View(m.stretches[2]));
        } else {
            ad.m_strDescription = Description(t.View(m.stretches[1]));
            ad.m_strDisplayUrl = Field(t.View(m.stretches[2]));
        }
        ad.m_nIndexOnPage = page.m_arrAds.GetSize();
        ad.m_bTopSpot = top;
        page.m_arrAds.Add(std::move(ad));
        offset = m.end;
    }
}

void ParseAdBlock(const CText& t, const CChainPattern& block, CSearchPageResult& page, bool top) {
    CChainMatch m;
    if (FindChain(block, t, 0, t.text.size(), m))
        ParseAds(t, m.begin, m.end, page, top);
}

std::atomic<int> g_searchPort{80};

bool IsValidPort(long long port) { return port >= 1 && port <= 65535; }

// A port from the environment counts only when it is plain digits naming a real port.
int PortFromEnvironment() {
    const char* env = std::getenv("VARNOLT_SEARCH_PORT");
    if (!env || !*env)
        return 0;
    long long port = 0;
    for (const char* p = env; *p; ++p) {
        if (*p < '0' || *p > '9' || port > 65535)
            return 0;
        port = port * 10 + (*p - '0');
    }
    return IsValidPort(port) ? static_cast<int>(port) : 0;
}

const char16_t kHex[] = u"0123456789ABCDEF";

void AppendEscaped(CString& out, unsigned char byte) {
    out += u'%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

bool IsAsciiAlnum(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The location codes come from region data and config.ml, which a user can edit: a byte that
// could end the value or start another parameter (&, =, #, +, %, blanks, quotes, non-ASCII) is
// escaped; the characters a query value may hold stay, so the usual codes pass unchanged.
CString EncodeQueryValue(const CString& code) {
    static constexpr std::string_view kKept = "-._~!$'()*,;:@/?";
    CString out;
    for (const std::string utf8 = ToUtf8String(code); unsigned char c : ByteView(utf8)) {
        if (IsAsciiAlnum(c) || (c != 0 && kKept.find(static_cast<char>(c)) != std::string_view::npos))
            out += static_cast<char16_t>(c);
        else
            AppendEscaped(out, c);
    }
    return out;
}

} // namespace

void SetSearchPort(int port) {
    if (IsValidPort(port))
        g_searchPort = port;
}

int GetSearchPort() {
    if (const int port = PortFromEnvironment())
        return port;
    return g_searchPort;
}

CString UrlEncodeUtf8(const CString& text) {
    const std::string utf8 = ToUtf8String(text);
    CString out;
    out.str().reserve(utf8.size() * 3);
    for (unsigned char c : ByteView(utf8)) {
        if (c == 0)
            break;
        if (IsAsciiAlnum(c))
            out += static_cast<char16_t>(c);
        else
            AppendEscaped(out, c);
    }
    return out;
}

CString BuildSearchUrl(const CString& keyword, int page, const CQLProject& project, int resultsPerPage,
                       const CString& server) {
    CString url = u"http://" + server;
    const int port = GetSearchPort();
    if (port != 80)
        url += FormatString(u":%d", port);
    url += u"/search?ie=UTF-8&oe=UTF-8&hl=" + EncodeQueryValue(project.m_strLanguage);
    url += u"&host=" + EncodeQueryValue(project.m_strGoogleDomain);
    url += u"&q=" + UrlEncodeUtf8(keyword);
    if (resultsPerPage != 10)
        url += FormatString(u"&num=%d", resultsPerPage);
    url += u"&adtest=on&gl=" + EncodeQueryValue(project.m_strCountry);
    if (!project.m_strMetroParam.IsEmpty())
        url += u"&gm=" + EncodeQueryValue(project.m_strMetroParam);
    url += u"&gr=" + EncodeQueryValue(project.m_strRegionParam);
    url += u"&gcs=" + EncodeQueryValue(project.m_strCity);
    if (page >= 2)
        url += FormatString(u"&start=%d&sa=N", static_cast<int64_t>(page - 1) * resultsPerPage);
    return url;
}

int ParseSearchPage(CSearchPageResult& page, const CString& html) {
    if (html.IsEmpty())
        return -3;
    page.m_nTotalResults = 0;
    page.m_bLastPage = false;
    page.m_arrResults.RemoveAll();
    page.m_arrAds.RemoveAll();

    const CPatterns& re = Patterns();
    const CText t(Utf16ToWide(html.str()));
    const size_t size = t.text.size();
    CMatch m;

    int64_t first = 0;
    if (!FindHeader(re.header, t, first, page.m_nTotalResults) &&
        (FindLed(re.tableTotal, t, 0, size, m) || FindLed(re.swrnum, t, 0, size, m)))
        page.m_nTotalResults = Digits(m[1]);

    // Marked blocks, where the page has any, are the only result blocks.
    CChainMatch block;
    bool found = FindChain(re.markedBlock, t, 0, size, block);
    const CChainPattern& blocks = found ? re.markedBlock : re.listBlock;
    if (!found)
        found = FindChain(blocks, t, 0, size, block);
    size_t offset = 0;
    bool allParsed = true;
    while (found) {
        CSearchResultItem item;
        if (!ParseOrganic(t, block.stretches[0].first, block.stretches[0].second, item)) {
            // The results so far stand; whether more pages follow is unknown, so not the last.
            allParsed = false;
            break;
        }
        item.m_nPosition = ClampedPosition(first, page.m_arrResults.GetSize());
        page.m_arrResults.Add(std::move(item));
        offset = block.end;
        found = FindChain(blocks, t, offset, size, block);
    }
    if (allParsed)
        page.m_bLastPage = offset == 0 || t.text.find(L">Next<", offset) == npos;

    ParseAdBlock(t, re.topBlock, page, true);
    ParseAdBlock(t, re.sideBlock, page, false);
    return 0;
}

bool ParseOrganicResult(const std::wstring& block, CSearchResultItem& item) {
    const CText t(block);
    return ParseOrganic(t, 0, t.text.size(), item);
}

void ParseTopAds(const std::wstring& text, CSearchPageResult& page) {
    if (text.empty())
        return;
    const CText t(text);
    ParseAds(t, 0, t.text.size(), page, true);
}

void ParseSideAds(const std::wstring& text, CSearchPageResult& page) {
    if (text.empty())
        return;
    const CText t(text);
    ParseAds(t, 0, t.text.size(), page, false);
}

std::wstring StripHtmlTags(const std::wstring& text) {
    // Every tag ends at a '>', so nothing after the last one can go; keeping that tail away from
    // the regex stops a run of unclosed '<' from being rescanned from each of them.
    const size_t lastClose = text.rfind(L'>');
    if (lastClose == npos || text.find(L'<') > lastClose)
        return text;
    std::wstring out;
    out.reserve(text.size());
    try {
        boost::regex_replace(std::back_inserter(out), text.begin(),
                             text.begin() + static_cast<std::ptrdiff_t>(lastClose + 1), Patterns().tag, L"");
    } catch (const std::runtime_error&) {
        return text;
    }
    out.append(text, lastClose + 1, npos);
    return out;
}

CString StripHtmlTags(const CString& text) { return ToCString(StripHtmlTags(Utf16ToWide(text.str()))); }

bool IsNextPageWanted(const CSearchPageResult& page, int nPage, int adsBefore, int adsAfter, int resultCount,
                      int64_t totalResults, int searchDepth) {
    if (page.m_bLastPage)
        return false;
    // A page full of ads that are new to the keyword is worth following whatever the depth.
    if (page.m_arrAds.GetSize() >= 8 && adsAfter > adsBefore)
        return true;
    if (nPage >= 10)
        return false;
    if (resultCount >= searchDepth)
        return false;
    return 2 * static_cast<int64_t>(resultCount) < totalResults;
}
