#include <gtest/gtest.h>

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
CKeywordResultData Keyword(const std::vector<AdSpec>& ads, const std::vector<std::pair<const char*, int>>& results = {}) {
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

TEST(DomainResultData, WeightsFollowOneOverPAndTheLogRatio) {
    struct Case {
        int order;
        float a;
        float w;
    };
    const Case cases[] = {
        {1, 1.0f, 1.0f},     {2, 0.5f, 0.848f},  {3, 0.3333f, 0.535f}, {4, 0.25f, 0.424f},
        {10, 0.1f, 0.2553f}, {0, 1.0f, 1.0f},    {-3, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        EXPECT_NEAR(AdWeightA(c.order), c.a, 5e-4);
        EXPECT_NEAR(AdWeightW(c.order), c.w, 5e-4);
    }
}

TEST(DomainResultData, CompetitorKeepsItsFirstAdAndFirstResultPerKeyword) {
    CKeywordStatData stat;
    stat.m_mapKeywords[u"k"] = Keyword({{"other.example", 1}, {"h.example/a", 1}, {"x.example", 1}, {"y.example", 1}, {"h.example/b", 1}},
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
        int metric; // every metric of every keyword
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
