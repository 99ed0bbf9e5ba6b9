// One competitor (a web host) of one project: its first ad and first organic result per
// keyword, four weighted sums, and the figures the competitor summary is made of.
#pragma once

#include <cstdint>
#include <vector>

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
    // Empties both maps and zeroes the sums first. The maps keep their table sizes, so a load
    // that failed part-way changes the order of the entries the next load of them gives.
    bool Load(CArchiveReader& ar);

    // Where a stored record's parts end, counted from its first byte: what a reader needs to
    // know what a load from a shorter window would have left behind without making that load.
    struct CStoredLayout {
        uint32_t ads = 0;
        std::vector<uint64_t> adKeyEnds;
        uint64_t resultsCountAt = 0;
        uint32_t results = 0;
        std::vector<uint64_t> resultKeyEnds;
        uint64_t end = 0;
    };
    // False when the bytes do not hold a whole record.
    static bool ScanLayout(const uint8_t* data, size_t size, CStoredLayout& layout);
    // The table sizes of the two maps after a Load from the first window bytes of the record
    // fails, from the sizes they had before it; window is shorter than the record.
    static void SizesAfterFailedLoad(const CStoredLayout& layout, uint64_t window, uint32_t& adsSize,
                                     uint32_t& resultsSize);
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
