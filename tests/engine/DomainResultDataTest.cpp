#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/DomainResultData.h"
#include "engine/KeywordStatData.h"

namespace {

struct AdSpec {
    const char* displayUrl;
    int page;
};

// A keyword record whose ads get their order numbers from the merge, page by page.
CKeywordResultData Keyword(const std::vector<AdSpec>& ads,
                           const std::vector<std::pair<const char*, int>>& results = {}) {
    CKeywordResultData data;
    for (const AdSpec& want : ads) {
        CArray<CAdwordItem> page;
        CAdwordItem ad;
        ad.m_strDisplayUrl = CString::FromAscii(want.displayUrl);
        ad.m_strTitle = u"title";
        ad.m_nIndexOnPage = 0;
        page.Add(ad);
        data.MergeAds(page, want.page);
    }
    for (const auto& [url, position] : results) {
        CSearchResultItem item;
        item.m_strUrl = CString::FromAscii(url);
        item.m_nPosition = position;
        data.m_arrResults.Add(item);
    }
    return data;
}

CDomainResultData* Domain(CKeywordStatData& stat, const char16_t* host) {
    uint32_t hash;
    auto* p = stat.m_mapDomains.GetAssocAt(host, hash);
    return p ? &p->value : nullptr;
}

} // namespace

// The weights are stored in ostat.dat and summed in float, so they are pinned to the bit:
// a = 1/p and w = log10(1.8)/log10(p), each logarithm, the constant 1.8 and each quotient
// rounded to the nearest float. The expected bit patterns were worked out in exact arithmetic.
TEST(DomainResultData, WeightsAreOneOverPAndTheLogRatioToTheLastBit) {
    struct Case {
        int32_t order;
        uint32_t a;
        uint32_t w;
    };
    const Case cases[] = {
        {1, 0x3F800000u, 0x3F800000u},          // a 1, w 1
        {2, 0x3F000000u, 0x3F591653u},          // a 0.5, w 0.847996891
        {3, 0x3EAAAAABu, 0x3F08F77Fu},          // a 0.333333343, w 0.535026491
        {4, 0x3E800000u, 0x3ED91653u},          // a 0.25, w 0.423998445
        {5, 0x3E4CCCCDu, 0x3EBAFD1Eu},          // a 0.200000003, w 0.365212381
        {6, 0x3E2AAAABu, 0x3EA7F62Bu},          // a 0.166666672, w 0.328049988
        {7, 0x3E124925u, 0x3E9AA7F3u},          // a 0.142857149, w 0.302062601
        {8, 0x3E000000u, 0x3E90B98Du},          // a 0.125, w 0.28266564
        {9, 0x3DE38E39u, 0x3E88F77Fu},          // a 0.111111112, w 0.267513245
        {10, 0x3DCCCCCDu, 0x3E82B314u},         // a 0.100000001, w 0.255272508
        {11, 0x3DBA2E8Cu, 0x3E7B0255u},         // a 0.0909090936, w 0.245126083
        {12, 0x3DAAAAABu, 0x3E723844u},         // a 0.0833333358, w 0.236542761
        {13, 0x3D9D89D9u, 0x3E6AA937u},         // a 0.0769230798, w 0.229161128
        {17, 0x3D70F0F1u, 0x3E547127u},         // a 0.0588235296, w 0.207462892
        {20, 0x3D4CCCCDu, 0x3E48EAC0u},         // a 0.0500000007, w 0.196208
        {25, 0x3D23D70Au, 0x3E3AFD1Eu},         // a 0.0399999991, w 0.18260619
        {50, 0x3CA3D70Au, 0x3E19DB7Du},         // a 0.0199999996, w 0.150251344
        {100, 0x3C23D70Au, 0x3E02B314u},        // a 0.00999999978, w 0.127636254
        {127, 0x3C010204u, 0x3DF8805Au},        // a 0.00787401572, w 0.121338561
        {1000, 0x3A83126Fu, 0x3DAE441Bu},       // a 0.00100000005, w 0.0850908384
        {65535, 0x37800080u, 0x3D591666u},      // a 1.52590219e-05, w 0.0529998764
        {16777216, 0x33800000u, 0x3D10B98Du},   // a 5.96046448e-08, w 0.035333205
        {16777217, 0x337FFFFFu, 0x3D10B98Du},   // a 5.96046412e-08, w 0.035333205
        {2147483647, 0x30000000u, 0x3CE0170Bu}, // a 4.65661287e-10, w 0.0273547377
        // Below 1 cannot come from a merge; both weights fall back to 1.
        {0, 0x3F800000u, 0x3F800000u},
        {-3, 0x3F800000u, 0x3F800000u},
        {INT32_MIN, 0x3F800000u, 0x3F800000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        EXPECT_EQ(std::bit_cast<uint32_t>(AdWeightA(c.order)), c.a);
        EXPECT_EQ(std::bit_cast<uint32_t>(AdWeightW(c.order)), c.w);
    }
}

TEST(DomainResultData, CompetitorKeepsItsFirstAdAndFirstResultPerKeyword) {
    CKeywordStatData stat;
    stat.m_mapKeywords[u"k"] =
        Keyword({{"other.example", 1}, {"h.example/a", 1}, {"x.example", 1}, {"y.example", 1}, {"h.example/b", 1}},
                {{"http://z.example/", 1}, {"http://h.example/r1", 7}, {"http://h.example/r2", 9}});
    stat.BuildDomainStats();

    CDomainResultData* h = Domain(stat, u"h.example");
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->m_mapAds.GetCount(), 1);
    ASSERT_EQ(h->m_mapResults.GetCount(), 1);
    CAdwordItem ad;
    CSearchResultItem result;
    ASSERT_TRUE(h->m_mapAds.Lookup(u"k", ad));
    ASSERT_TRUE(h->m_mapResults.Lookup(u"k", result));
    EXPECT_EQ(ad.m_nOrder, 2);
    EXPECT_TRUE(ad.m_strDisplayUrl == u"h.example/a");
    EXPECT_EQ(result.m_nPosition, 7);

    EXPECT_FLOAT_EQ(CalcAvgAdPosition(h->m_mapAds), 2.0f);
    EXPECT_FLOAT_EQ(CalcAvgSearchPosition(h->m_mapResults), 7.0f);
    EXPECT_FLOAT_EQ(CalcAdRank(stat, h->m_mapAds), 0.5f);
    EXPECT_FLOAT_EQ(CalcSearchRank(stat, h->m_mapResults), 1.0f / 7.0f);
    EXPECT_EQ(stat.m_mapDomains.GetCount(), 5); // h, other, x, y, z
}

TEST(DomainResultData, HostsAreLowerCasedSoLetterCaseIsOneCompetitor) {
    CKeywordStatData stat;
    stat.m_mapKeywords[u"k1"] = Keyword({{"WWW.Shop.COM/x", 1}});
    stat.m_mapKeywords[u"k2"] = Keyword({{"www.shop.com", 1}}, {{"HTTP://www.SHOP.com/page", 3}});
    stat.BuildDomainStats();
    ASSERT_EQ(stat.m_mapDomains.GetCount(), 1);
    CDomainResultData* d = Domain(stat, u"www.shop.com");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_mapAds.GetCount(), 2);
    EXPECT_EQ(d->m_mapResults.GetCount(), 1);
}

TEST(DomainResultData, CompetitorWithOnlyOrganicResultsHasNoAdFigures) {
    CKeywordStatData stat;
    CKeywordResultData data = Keyword({}, {{"http://organic.example/", 2}});
    data.m_fMetricF = 3;
    data.m_nMetricD = 9;
    stat.m_mapKeywords[u"k"] = data;
    stat.BuildDomainStats();
    CDomainResultData* d = Domain(stat, u"organic.example");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_mapAds.GetCount(), 0);
    EXPECT_EQ(d->m_fSumMetricF, 0.0f);
    EXPECT_EQ(d->m_fSumMetricG, 0.0f);
    EXPECT_EQ(d->m_fSumMetricD, 0.0f);
    EXPECT_EQ(d->m_fSumMetricE, 0.0f);
    EXPECT_EQ(CalcAdRank(stat, d->m_mapAds), 0.0f);
    EXPECT_EQ(CalcAvgAdPosition(d->m_mapAds), 0.0f);
    EXPECT_FLOAT_EQ(CalcSearchRank(stat, d->m_mapResults), 0.5f);
}

TEST(DomainResultData, AdRankCountsTenPlacesPerPage) {
    CKeywordStatData stat;
    stat.m_mapKeywords[u"k1"] = Keyword({{"c.example", 1}});
    // Order 3, merged from page 2.
    stat.m_mapKeywords[u"k2"] = Keyword({{"a.example", 1}, {"b.example", 1}, {"c.example", 2}});
    stat.BuildDomainStats();
    CDomainResultData* c = Domain(stat, u"c.example");
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(CalcAdRank(stat, c->m_mapAds), 1.0f + 1.0f / 13.0f, 1e-6);
    EXPECT_FLOAT_EQ(CalcAvgAdPosition(c->m_mapAds), 2.0f);
}

TEST(DomainResultData, SumsWeighTheKeywordMetricsByTheFirstAdsOrder) {
    struct Case {
        const char* name;
        int metric;                   // every metric of every keyword
        std::vector<int> firstOrders; // the competitor's first ad order per keyword
        float sumF, sumD;
    };
    const Case cases[] = {
        {"zero metrics give zero sums", 0, {1, 2, 7}, 0, 0},
        {"one keyword at order 1", 10, {1}, 10, 10},
        {"one keyword at order 2", 10, {2}, 5, 8.48f},
        {"sums over keywords", 10, {1, 2, 4}, 10 + 5 + 2.5f, 10 + 8.48f + 4.24f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKeywordStatData stat;
        for (size_t k = 0; k < c.firstOrders.size(); ++k) {
            std::vector<AdSpec> ads;
            std::vector<std::string> fillers;
            for (int i = 1; i < c.firstOrders[k]; ++i)
                fillers.push_back("filler" + std::to_string(i) + ".example");
            for (const std::string& f : fillers)
                ads.push_back({f.c_str(), 1});
            ads.push_back({"target.example", 1});
            ads.push_back({"target.example/again", 1}); // a later ad of the same host weighs nothing
            CKeywordResultData data = Keyword(ads);
            data.m_fMetricF = data.m_fMetricG = static_cast<float>(c.metric);
            data.m_nMetricD = data.m_nMetricE = c.metric;
            stat.m_mapKeywords[CString::FromAscii("k" + std::to_string(k))] = data;
        }
        stat.BuildDomainStats();
        CDomainResultData* d = Domain(stat, u"target.example");
        ASSERT_NE(d, nullptr);
        EXPECT_NEAR(d->m_fSumMetricF, c.sumF, 1e-3);
        EXPECT_NEAR(d->m_fSumMetricG, c.sumF, 1e-3);
        EXPECT_NEAR(d->m_fSumMetricD, c.sumD, 1e-2);
        EXPECT_NEAR(d->m_fSumMetricE, c.sumD, 1e-2);
    }
}

TEST(DomainResultData, KeywordMissingFromTheStoreMakesTheWholeRankZero) {
    CKeywordStatData stat;
    stat.m_mapKeywords[u"k1"] = Keyword({{"c.example", 1}}, {{"http://c.example/", 1}});
    stat.m_mapKeywords[u"k2"] = Keyword({{"c.example", 1}}, {{"http://c.example/", 2}});
    stat.BuildDomainStats();
    CDomainResultData* c = Domain(stat, u"c.example");
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(CalcAdRank(stat, c->m_mapAds), 2.0f);
    EXPECT_FLOAT_EQ(CalcSearchRank(stat, c->m_mapResults), 1.5f);
    ASSERT_TRUE(stat.m_mapKeywords.RemoveKey(u"k2"));
    EXPECT_EQ(CalcAdRank(stat, c->m_mapAds), 0.0f);
    EXPECT_EQ(CalcSearchRank(stat, c->m_mapResults), 0.0f);
}

TEST(DomainResultData, UrlWithoutAHostIsTheEmptyCompetitor) {
    CKeywordStatData stat;
    stat.m_mapKeywords[u"k"] = Keyword({}, {{"/relative/page", 4}});
    stat.BuildDomainStats();
    CDomainResultData* d = Domain(stat, u"");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_mapResults.GetCount(), 1);
}

TEST(DomainResultData, RebuildStartsFromNothing) {
    CKeywordStatData stat;
    stat.m_mapKeywords[u"k"] = Keyword({{"old.example", 1}});
    stat.BuildDomainStats();
    stat.m_mapKeywords[u"k"] = Keyword({{"new.example", 1}});
    stat.BuildDomainStats();
    EXPECT_EQ(Domain(stat, u"old.example"), nullptr);
    ASSERT_NE(Domain(stat, u"new.example"), nullptr);
    EXPECT_EQ(Domain(stat, u"new.example")->m_fSumMetricD, 0.0f);
}
