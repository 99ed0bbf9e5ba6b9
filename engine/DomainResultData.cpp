#include "engine/DomainResultData.h"

#include <algorithm>
#include <cmath>

#include "engine/KeywordStatData.h"
#include "engine/StatArchive.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/TextUtil.h"

// The sums, weights and ranks are shown and stored as 32-bit floats: every step rounds to
// float as it goes, so the figures match those of earlier analyses to the last bit.

void CDomainResultData::Store(CArchiveWriter& ar) const {
    ar.WriteFloat(m_fSumMetricF);
    ar.WriteFloat(m_fSumMetricG);
    ar.WriteFloat(m_fSumMetricD);
    ar.WriteFloat(m_fSumMetricE);
    StoreMapEntries(ar, m_mapAds);
    StoreMapEntries(ar, m_mapResults);
}

bool CDomainResultData::Load(CArchiveReader& ar) {
    m_mapAds.RemoveAll();
    m_mapResults.RemoveAll();
    m_fSumMetricF = m_fSumMetricG = m_fSumMetricD = m_fSumMetricE = 0;
    if (!(ar.ReadFloat(m_fSumMetricF) && ar.ReadFloat(m_fSumMetricG) && ar.ReadFloat(m_fSumMetricD) &&
          ar.ReadFloat(m_fSumMetricE)))
        return false;
    return LoadMapEntries(ar, m_mapAds, CAdwordItem::kMinStoredBytes) &&
           LoadMapEntries(ar, m_mapResults, CSearchResultItem::kMinStoredBytes);
}

namespace {

// The four sums before the ads' count.
constexpr uint64_t kAdsCountAt = 4 * 4;

bool SkipAd(CArchiveReader& ar) {
    int32_t n;
    uint8_t top;
    return ar.SkipString() && ar.SkipString() && ar.SkipString() && ar.SkipString() && ar.ReadI32(n) && ar.ReadI32(n) &&
           ar.ReadI32(n) && ar.ReadU8(top);
}

bool SkipResult(CArchiveReader& ar) {
    int32_t n;
    return ar.SkipString() && ar.SkipString() && ar.ReadI32(n);
}

// As LoadMapEntries reads a map's entries, noting where each key ends.
template <class SKIP>
bool ScanEntries(CArchiveReader& ar, uint64_t minValueBytes, uint32_t& count, std::vector<uint64_t>& keyEnds,
                 SKIP skipValue) {
    if (!ar.ReadU32(count) || !ar.CanHold(count, 1 + minValueBytes))
        return false;
    keyEnds.clear();
    keyEnds.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (!ar.SkipString())
            return false;
        keyEnds.push_back(ar.GetPosition());
        if (!skipValue(ar))
            return false;
    }
    return true;
}

// The entries a failed LoadMapEntries from window bytes put in its map before it stopped:
// none when the count does not fit, else each whose key the window holds.
uint64_t EntriesBeforeFailure(uint64_t countAt, uint32_t count, const std::vector<uint64_t>& keyEnds,
                              uint64_t minValueBytes, uint64_t window) {
    if (window < countAt + 4 || count > (window - countAt - 4) / (1 + minValueBytes))
        return 0;
    return static_cast<uint64_t>(std::upper_bound(keyEnds.begin(), keyEnds.end(), window) - keyEnds.begin());
}

} // namespace

bool CDomainResultData::ScanLayout(const uint8_t* data, size_t size, CStoredLayout& layout) {
    CArchiveReader ar(data, size);
    if (!ar.Seek(kAdsCountAt) || !ScanEntries(ar, CAdwordItem::kMinStoredBytes, layout.ads, layout.adKeyEnds, SkipAd))
        return false;
    layout.resultsCountAt = ar.GetPosition();
    if (!ScanEntries(ar, CSearchResultItem::kMinStoredBytes, layout.results, layout.resultKeyEnds, SkipResult))
        return false;
    layout.end = ar.GetPosition();
    return true;
}

void CDomainResultData::SizesAfterFailedLoad(const CStoredLayout& layout, uint64_t window, uint32_t& adsSize,
                                             uint32_t& resultsSize) {
    adsSize = CStringMap<CAdwordItem>::TableSizeAfter(
        adsSize, EntriesBeforeFailure(kAdsCountAt, layout.ads, layout.adKeyEnds, CAdwordItem::kMinStoredBytes, window));
    // The results are read only once the ads were all read.
    if (window < layout.resultsCountAt)
        return;
    resultsSize = CStringMap<CSearchResultItem>::TableSizeAfter(
        resultsSize, EntriesBeforeFailure(layout.resultsCountAt, layout.results, layout.resultKeyEnds,
                                          CSearchResultItem::kMinStoredBytes, window));
}

float AdWeightA(int32_t order) {
    if (order < 1) {
        LogError("Competitor weight: ad order number %d is below 1", order);
        return 1.0f;
    }
    // Divided in double and rounded once: a float division would round p itself first once it
    // is above 2^24, and the double quotient never lies across a float rounding boundary.
    return static_cast<float>(1.0 / static_cast<double>(order));
}

float AdWeightW(int32_t order) {
    if (order == 1)
        return 1.0f;
    if (order < 1) {
        LogError("Competitor weight: ad order number %d is below 1", order);
        return 1.0f;
    }
    const float num = static_cast<float>(std::log10(static_cast<double>(1.8f)));
    const float den = static_cast<float>(std::log10(static_cast<double>(order)));
    return num / den;
}

namespace {

template <class ITEM, class TERM>
float MeanOf(const CStringMap<ITEM>& map, TERM term) {
    if (map.GetCount() == 0)
        return 0;
    float sum = 0;
    for (POSITION pos = map.GetStartPosition(); pos;)
        sum += term(map.GetNextAssoc(pos)->value);
    return sum / static_cast<float>(map.GetCount());
}

template <class ITEM, class TERM>
float RankOf(CKeywordStatData& stat, const CStringMap<ITEM>& map, const char* rankName, TERM term) {
    float sum = 0;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        const auto* p = map.GetNextAssoc(pos);
        if (!stat.m_mapKeywords.GetAssocAtHash(p->key, p->nHashValue)) {
            LogError("%s: keyword \"%s\" has no record", rankName, p->key);
            return 0;
        }
        sum += term(p->value);
    }
    return sum;
}

} // namespace

float CalcAvgAdPosition(const CStringMap<CAdwordItem>& mapAds) {
    return MeanOf(mapAds, [](const CAdwordItem& ad) { return static_cast<float>(ad.m_nOrder); });
}

float CalcAvgSearchPosition(const CStringMap<CSearchResultItem>& mapResults) {
    return MeanOf(mapResults, [](const CSearchResultItem& item) { return static_cast<float>(item.m_nPosition); });
}

float CalcAdRank(CKeywordStatData& stat, const CStringMap<CAdwordItem>& mapAds) {
    return RankOf(stat, mapAds, "Ad Rank", [](const CAdwordItem& ad) {
        // Each page holds ten places, so an ad's place across pages is order + 10 x (page - 1).
        const int64_t place = static_cast<int64_t>(ad.m_nOrder) + 10 * static_cast<int64_t>(ad.m_nPage) - 10;
        return 1.0f / static_cast<float>(static_cast<int32_t>(place));
    });
}

float CalcSearchRank(CKeywordStatData& stat, const CStringMap<CSearchResultItem>& mapResults) {
    return RankOf(stat, mapResults, "Search Rank",
                  [](const CSearchResultItem& item) { return 1.0f / static_cast<float>(item.m_nPosition); });
}

void CKeywordStatData::BuildDomainStats() {
    m_mapDomains.RemoveAll();
    for (POSITION pos = m_mapKeywords.GetStartPosition(); pos;) {
        const auto* p = m_mapKeywords.GetNextAssoc(pos);
        BuildDomainStatsForKeyword(p->key, p->value);
    }
}

void CKeywordStatData::BuildDomainStatsForKeyword(const CString& strKeyword, const CKeywordResultData& data) {
    // Walking from the last to the first leaves each host with its first result and ad.
    for (int i = data.m_arrResults.GetSize() - 1; i >= 0; --i) {
        const CSearchResultItem& item = data.m_arrResults[i];
        m_mapDomains[GetHostFromUrl(item.m_strUrl)].m_mapResults[strKeyword] = item;
    }
    CStringMap<int32_t, int32_t> firstAd;
    for (int i = data.m_arrAds.GetSize() - 1; i >= 0; --i) {
        const CAdwordItem& ad = data.m_arrAds[i];
        const CString host = GetHostFromUrl(ad.m_strDisplayUrl);
        firstAd[host] = i;
        m_mapDomains[host].m_mapAds[strKeyword] = ad;
    }
    for (POSITION pos = firstAd.GetStartPosition(); pos;) {
        const auto* p = firstAd.GetNextAssoc(pos);
        CDomainResultData& domain = m_mapDomains[p->key];
        const int32_t order = data.m_arrAds[p->value].m_nOrder;
        const float a = AdWeightA(order);
        const float w = AdWeightW(order);
        domain.m_fSumMetricF += a * data.m_fMetricF;
        domain.m_fSumMetricG += a * data.m_fMetricG;
        domain.m_fSumMetricD += w * static_cast<float>(data.m_nMetricD);
        domain.m_fSumMetricE += w * static_cast<float>(data.m_nMetricE);
    }
}
