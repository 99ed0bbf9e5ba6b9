// Everything one analysis found for a project: one record per keyword, merged page by page,
// and the competitor records built from them at the end of the project.
#pragma once

#include <cstdint>

#include "engine/AdwordItem.h"
#include "engine/DomainResultData.h"
#include "engine/SearchResultItem.h"
#include "lib/src/Tovan/StringMap.h"
#include "platform/Archive.h"
#include "platform/String.h"

class CKeywordResultData {
public:
    CArray<CSearchResultItem> m_arrResults;
    CArray<CAdwordItem> m_arrAds; // ad i has order number i + 1
    int64_t m_nTotalResults = 0;
    int32_t m_nMetricA = 0;
    float m_fMetricB = 0;
    float m_fMetricC = 0;
    int32_t m_nMetricD = 0;
    int32_t m_nMetricE = 0;
    float m_fMetricF = 0;
    float m_fMetricG = 0;

    // Total, seven metrics and two counts.
    static constexpr uint64_t kMinStoredBytes = 8 + 7 * 4 + 4 + 4;

    // Appends one page's results, never beyond the search depth; a page without a result range
    // (first position 0) is renumbered to count from (page - 1) x results per page + 1.
    void MergeSearchResults(const CArray<CSearchResultItem>& arrResults, int32_t nResultsPerPage, int32_t nPage);
    // Appends one page's ads, skipping display URLs the keyword held before this page.
    void MergeAds(const CArray<CAdwordItem>& arrAds, int32_t nPage);

    void Store(CArchiveWriter& ar) const;
    bool Load(CArchiveReader& ar);

    friend bool operator==(const CKeywordResultData&, const CKeywordResultData&) = default;
};

class CKeywordStatData {
public:
    int32_t m_nVersion = 0;
    CString m_strInfo1;
    CString m_strInfo2;
    CString m_strInfo3;
    CString m_strInfo4;
    CString m_strInfo5;
    CStringMap<CKeywordResultData> m_mapKeywords; // keyed by the keyword exactly as queued
    CStringMap<CDomainResultData> m_mapDomains;   // keyed by the lower-cased host

    void Clear();
    // Rebuilds every competitor record from the keyword records.
    void BuildDomainStats();
    void BuildDomainStatsForKeyword(const CString& strKeyword, const CKeywordResultData& data);
};
