#include "engine/KeywordStatData.h"

#include "engine/SearchDepth.h"
#include "engine/StatArchive.h"

void CKeywordResultData::MergeSearchResults(const CArray<CSearchResultItem>& arrResults, int32_t nResultsPerPage,
                                            int32_t nPage) {
    if (m_arrResults.GetSize() >= GetSearchDepth() || arrResults.IsEmpty())
        return;
    // A page without a result range numbers its results from 0; shift them so that they count
    // from 1 across pages like those of a page that carried the range.
    const bool renumber = arrResults[0].m_nPosition == 0;
    const int64_t shift = (static_cast<int64_t>(nPage) - 1) * nResultsPerPage + 1;
    for (const CSearchResultItem& item : arrResults) {
        if (m_arrResults.GetSize() >= GetSearchDepth())
            break;
        CSearchResultItem& added = m_arrResults[m_arrResults.Add(item)];
        if (renumber)
            added.m_nPosition = static_cast<int32_t>(added.m_nPosition + shift);
    }
}

void CKeywordResultData::MergeAds(const CArray<CAdwordItem>& arrAds, int32_t nPage) {
    // Only the ads held before this page count as seen: two ads of one page with the same
    // display URL are both kept.
    CStringMap<int32_t, int32_t> seen;
    for (int i = 0; i < m_arrAds.GetSize(); ++i)
        seen[m_arrAds[i].m_strDisplayUrl] = i;
    for (const CAdwordItem& ad : arrAds) {
        uint32_t hash;
        if (seen.GetAssocAt(ad.m_strDisplayUrl, hash))
            continue;
        CAdwordItem& added = m_arrAds[m_arrAds.Add(ad)];
        added.m_nPage = nPage;
        added.m_nOrder = m_arrAds.GetSize();
    }
}

void CKeywordResultData::Store(CArchiveWriter& ar) const {
    ar.WriteI64(m_nTotalResults);
    StoreMetrics(ar, *this);
    ar.WriteU32(static_cast<uint32_t>(m_arrAds.GetSize()));
    for (const CAdwordItem& ad : m_arrAds)
        ad.Store(ar);
    ar.WriteU32(static_cast<uint32_t>(m_arrResults.GetSize()));
    for (const CSearchResultItem& item : m_arrResults)
        item.Store(ar);
}

bool CKeywordResultData::Load(CArchiveReader& ar) {
    if (!ar.ReadI64(m_nTotalResults) || !LoadMetrics(ar, *this))
        return false;
    uint32_t count = 0;
    // Counts are checked against the bytes left before any array is sized from them.
    if (!ar.ReadU32(count) || !ar.CanHold(count, CAdwordItem::kMinStoredBytes))
        return false;
    m_arrAds.SetSize(static_cast<int>(count));
    for (CAdwordItem& ad : m_arrAds)
        if (!ad.Load(ar))
            return false;
    if (!ar.ReadU32(count) || !ar.CanHold(count, CSearchResultItem::kMinStoredBytes))
        return false;
    m_arrResults.SetSize(static_cast<int>(count));
    for (CSearchResultItem& item : m_arrResults)
        if (!item.Load(ar))
            return false;
    return true;
}

void CKeywordStatData::Clear() {
    m_nVersion = 0;
    m_strInfo1.Empty();
    m_strInfo2.Empty();
    m_strInfo3.Empty();
    m_strInfo4.Empty();
    m_strInfo5.Empty();
    m_mapKeywords.RemoveAll();
    m_mapDomains.RemoveAll();
}
