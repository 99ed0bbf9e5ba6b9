// One competitor (a web host) of one project: its first ad and first organic result per
// keyword, four weighted sums, and the figures the competitor summary is made of.
#pragma once

#include <cstdint>

#include "engine/AdwordItem.h"
#include "engine/SearchResultItem.h"
#include "lib/src/Tovan/StringMap.h"
#include "platform/Archive.h"

class CKeywordStatData;

class CDomainResultData {
public:
    CStringMap<CAdwordItem> m_mapAds;           // keyword -> first ad on this host
    CStringMap<CSearchResultItem> m_mapResults; // keyword -> first result on this host
    float m_fSumMetricF = 0;
    float m_fSumMetricG = 0;
    float m_fSumMetricD = 0;
    float m_fSumMetricE = 0;

    // Four sums and two counts.
    static constexpr uint64_t kMinStoredBytes = 4 * 4 + 4 + 4;

    void Store(CArchiveWriter& ar) const;
    // Empties both maps and zeroes the sums first.
    bool Load(CArchiveReader& ar);
};

float CalcAvgAdPosition(const CStringMap<CAdwordItem>& mapAds);
float CalcAvgSearchPosition(const CStringMap<CSearchResultItem>& mapResults);
// Both ranks look every keyword up in the store's keyword map, which moves the entries found to
// the head of their chains; a keyword the store no longer has makes the whole rank 0.
float CalcAdRank(CKeywordStatData& stat, const CStringMap<CAdwordItem>& mapAds);
float CalcSearchRank(CKeywordStatData& stat, const CStringMap<CSearchResultItem>& mapResults);

// The competitor weights of an ad's order number p: 1/p and log10(1.8)/log10(p), in float.
float AdWeightA(int32_t order);
float AdWeightW(int32_t order);
