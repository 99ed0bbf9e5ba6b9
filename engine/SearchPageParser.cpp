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

// Boost gives up on a search that grows too complex and throws; for a page that only means the
// pattern found nothing there, never that the worker fails.
bool Search(CIter first, CIter last, CMatch& m, const boost::wregex& re) {
    try {
        return boost::regex_search(first, last, m, re);
    } catch (const std::runtime_error&) {
        return false;
    }
}

// Boost compares case-insensitive literals after folding both sides with its locale's ctype;
// the literal checks below fold with the very same facet, so they agree with it on every
// character.
const std::ctype<wchar_t>& Folding(const boost::wregex& re) { return std::use_facet<std::ctype<wchar_t>>(re.getloc()); }

std::wstring Folded(const boost::wregex& re, std::wstring text) {
    if (!text.empty())
        Folding(re).tolower(text.data(), text.data() + text.size());
    return text;
}

// A pattern made of a head and lazy stretches, each closed by a literal (or the first of a few).
// Searched as it stands, a page with heads but no closing text makes the regex run to the end
// of the page from every head, which a page of unclosed blocks turns into quadratic time. The
// leftmost head has the earliest head end, so when the closing literals cannot be found in order
// after it, no later head can match either and the search is skipped; when they can, the regex
// matches from that head in one pass. Either way the match is the one the regex gives.
struct CChainPattern {
    boost::wregex full;
    boost::wregex head;
    std::vector<std::vector<std::wstring>> closes;

    CChainPattern(const wchar_t* fullPattern, const wchar_t* headPattern, std::vector<std::vector<std::wstring>> literals)
        : full(fullPattern, kFlags), head(headPattern, kFlags) {
        for (auto& step : literals)
            for (auto& literal : step)
                literal = Folded(full, literal);
        closes = std::move(literals);
    }
};

struct CPatterns {
    boost::wregex header{L"<p id=resultStats>[^0-9]*([^<]+)[^0-9]*([^<]+)[^0-9]*([^<]+)", kFlags};
    boost::wregex tableTotal{L"</table><br><div [^>]*>[^0-9<]+([^< ]+)", kFlags};
    boost::wregex swrnum{L"swrnum=([0-9]+)", kFlags};
    CChainPattern markedBlock{L"<!--m-->(.*?)<!--n-->", L"<!--m-->", {{L"<!--n-->"}}};
    CChainPattern listBlock{L"<li>\\s*<div class=g>(.*?)</table></div>", L"<li>\\s*<div class=g>", {{L"</table></div>"}}};
    CChainPattern organic{L"<h3 class=r><a [^>]*>(.*?)</a></h3>.*?<span class=a>(.*?)</span>",
                          L"<h3 class=r><a [^>]*>",
                          {{L"</a></h3>"}, {L"<span class=a>"}, {L"</span>"}}};
    CChainPattern topBlock{L"(<a id=pa1.*?</ol>)", L"<a id=pa1", {{L"</ol>"}}};
    CChainPattern sideBlock{L"(<a id=an1.*?</ol>)", L"<a id=an1", {{L"</ol>"}}};
    CChainPattern topAd{L"<a id=pa\\d+[^>]*>(.*?)</a></h3><cite>(.*?)</cite>&nbsp; &nbsp; &nbsp; (.*?)<(li|/ol)",
                        L"<a id=pa\\d+[^>]*>",
                        {{L"</a></h3><cite>"}, {L"</cite>&nbsp; &nbsp; &nbsp; "}, {L"<li", L"</ol"}}};
    CChainPattern sideAd{L"<a id=an\\d+[^>]*>(.*?)</a></h3>(.*?)<br><cite>(.*?)</cite>",
                         L"<a id=an\\d+[^>]*>",
                         {{L"</a></h3>"}, {L"<br><cite>"}, {L"</cite>"}}};
    boost::wregex tag{L"(<[^>]*?>)", kFlags};
};

// Compiled once for the process; a const regex may be searched from any number of threads.
const CPatterns& Patterns() {
    static const CPatterns patterns;
    return patterns;
}

// A page (or one block of it) as the patterns see it, with its folded copy for the literal checks.
struct CText {
    std::wstring text;
    std::wstring folded;

    explicit CText(std::wstring wide) : text(std::move(wide)), folded(Folded(Patterns().header, text)) {}
    size_t Offset(CIter it) const { return static_cast<size_t>(it - text.begin()); }
};

// Searches `pattern` in [from, to) of `t`.
bool FindChain(const CChainPattern& pattern, const CText& t, size_t from, size_t to, CMatch& m) {
    const CIter base = t.text.begin();
    CMatch head;
    if (!Search(base + static_cast<std::ptrdiff_t>(from), base + static_cast<std::ptrdiff_t>(to), head, pattern.head))
        return false;
    const std::wstring_view folded = std::wstring_view(t.folded).substr(0, to);
    size_t at = t.Offset(head[0].second);
    for (const auto& step : pattern.closes) {
        size_t best = npos, length = 0;
        for (const auto& literal : step) {
            const size_t found = folded.find(literal, at);
            if (found < best) {
                best = found;
                length = literal.size();
            }
        }
        if (best == npos)
            return false;
        at = best + length;
    }
    return Search(head[0].first, base + static_cast<std::ptrdiff_t>(to), m, pattern.full);
}

CString ToCString(std::wstring_view wide) { return CString(WideToUtf16(wide)); }

CString Field(const CGroup& group) { return ToCString(StripHtmlTags(group.str())); }

CString Description(const CGroup& group) {
    CString text = Field(group);
    text.Remove(u'\r');
    text.Remove(u'\n');
    return text;
}

int64_t Digits(const CGroup& group) { return ParseDigits(ToCString(group.str())); }

// Positions are 32-bit in the records and files; a page claiming a larger first position keeps
// INT32_MAX rather than wrapping to 0 or below.
int32_t ClampedPosition(int64_t first, int index) {
    const int64_t position = std::min<int64_t>(first, INT32_MAX) + index;
    return static_cast<int32_t>(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX));
}

bool ParseOrganic(const CText& t, size_t from, size_t to, CSearchResultItem& item) {
    CMatch m;
    if (!FindChain(Patterns().organic, t, from, to, m))
        return false;
    item.m_strTitle = Field(m[1]);
    item.m_strUrl = Field(m[2]);
    return true;
}

void ParseAds(const CText& t, size_t from, size_t to, CSearchPageResult& page, bool top) {
    const CChainPattern& pattern = top ? Patterns().topAd : Patterns().sideAd;
    CMatch m;
    size_t offset = from;
    while (offset < to && FindChain(pattern, t, offset, to, m)) {
        CAdwordItem ad;
        ad.m_strTitle = Field(m[1]);
        if (top) {
            ad.m_strDisplayUrl = Field(m[2]);
            ad.m_strDescription = Description(m[3]);
        } else {
            ad.m_strDescription = Description(m[2]);
            ad.m_strDisplayUrl = Field(m[3]);
        }
        ad.m_nIndexOnPage = page.m_arrAds.GetSize();
        ad.m_bTopSpot = top;
        page.m_arrAds.Add(std::move(ad));
        offset = t.Offset(m[0].second);
    }
}

void ParseAdBlock(const CText& t, const CChainPattern& block, CSearchPageResult& page, bool top) {
    CMatch m;
    if (FindChain(block, t, 0, t.text.size(), m))
        ParseAds(t, t.Offset(m[1].first), t.Offset(m[1].second), page, top);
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

bool IsAsciiAlnum(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The location codes come from region data and config.ml, which a user can edit: a byte that
// could end the value or start another parameter (&, =, #, +, %, blanks, quotes, non-ASCII) is
// escaped; the characters a query value may hold stay, so the usual codes pass unchanged.
CString EncodeQueryValue(const CString& code) {
    static constexpr std::string_view kKept = "-._~!$'()*,;:@/?";
    CString out;
    for (unsigned char c : ToUtf8String(code)) {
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
    for (unsigned char c : utf8) {
        if (c == 0)
            break;
        if (IsAsciiAlnum(c))
            out += static_cast<char16_t>(c);
        else
            AppendEscaped(out, c);
    }
    return out;
}

CString BuildSearchUrl(const CString& keyword, int page, const CQLProject& project, int resultsPerPage, const CString& server) {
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
    if (Search(t.text.begin(), t.text.end(), m, re.header)) {
        const int64_t a = Digits(m[1]), b = Digits(m[2]), c = Digits(m[3]);
        first = std::min({a, b, c});
        page.m_nTotalResults = std::max({a, b, c});
    } else if (Search(t.text.begin(), t.text.end(), m, re.tableTotal) || Search(t.text.begin(), t.text.end(), m, re.swrnum)) {
        page.m_nTotalResults = Digits(m[1]);
    }

    // Marked blocks, where the page has any, are the only result blocks.
    bool found = FindChain(re.markedBlock, t, 0, size, m);
    const CChainPattern& blocks = found ? re.markedBlock : re.listBlock;
    if (!found)
        found = FindChain(blocks, t, 0, size, m);
    size_t offset = 0;
    bool allParsed = true;
    while (found) {
        CSearchResultItem item;
        if (!ParseOrganic(t, t.Offset(m[1].first), t.Offset(m[1].second), item)) {
            // The results so far stand; whether more pages follow is unknown, so not the last.
            allParsed = false;
            break;
        }
        item.m_nPosition = ClampedPosition(first, page.m_arrResults.GetSize());
        page.m_arrResults.Add(std::move(item));
        offset = t.Offset(m[0].second);
        found = FindChain(blocks, t, offset, size, m);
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
        boost::regex_replace(std::back_inserter(out), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(lastClose + 1),
                             Patterns().tag, L"");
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
