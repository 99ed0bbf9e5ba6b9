// The search engine's contact with result pages: the request URL of one search, and what a
// loaded result page yields (organic results, top and side ads, the reported total, whether a
// further page exists), plus the rule that decides whether a keyword's next page is asked for.
#pragma once

#include <cstdint>
#include <string>

#include "engine/AdwordItem.h"
#include "engine/SearchResultItem.h"
#include "platform/String.h"

class CQLProject;

// One parsed result page.
class CSearchPageResult {
public:
    CArray<CSearchResultItem> m_arrResults; // organic results in page order
    CArray<CAdwordItem> m_arrAds;           // top ads in page order, then side ads
    int64_t m_nTotalResults = 0;            // 0 when the page shows none
    bool m_bLastPage = false;
};

// The search server's port: VARNOLT_SEARCH_PORT when set to a valid port, else the setting
// (80 unless changed), so tests and the fixture server can stand in for the real servers.
// SetSearchPort takes 1 to 65535 and leaves the setting as it was for any other value.
void SetSearchPort(int port);
int GetSearchPort();

// Percent-encoded UTF-8: ASCII letters and digits stay, every other byte becomes %XX; a U+0000
// ends the text, as the terminator of a C string would.
CString UrlEncodeUtf8(const CString& text);

// The URL of one search for `keyword`'s result page `page` (from 1) in `project`'s location,
// sent to the server at `server` (a dotted IPv4 address).
CString BuildSearchUrl(const CString& keyword, int page, const CQLProject& project, int resultsPerPage,
                       const CString& server);

// Fills `page` from a result page's HTML; 0 on success, -3 when the HTML is empty.
int ParseSearchPage(CSearchPageResult& page, const CString& html);
bool ParseOrganicResult(const std::wstring& block, CSearchResultItem& item);
void ParseTopAds(const std::wstring& text, CSearchPageResult& page);
void ParseSideAds(const std::wstring& text, CSearchPageResult& page);
CString StripHtmlTags(const CString& text);
std::wstring StripHtmlTags(const std::wstring& text);

// After a page was merged into its keyword's record: true when the keyword's next page is to
// be queued, false when the keyword is done. `adsBefore` and `adsAfter` are the keyword's ad
// counts around both merges; `resultCount` and `totalResults` are the keyword's after them.
bool IsNextPageWanted(const CSearchPageResult& page, int nPage, int adsBefore, int adsAfter, int resultCount,
                      int64_t totalResults, int searchDepth);
