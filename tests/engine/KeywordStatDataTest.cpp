#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/KeywordStatData.h"
#include "engine/SearchDepth.h"

namespace {

CArray<CSearchResultItem> Page(std::vector<int> positions) {
    CArray<CSearchResultItem> page;
    for (int p : positions) {
        CSearchResultItem item;
        item.m_strTitle = CString::FromAscii("title " + std::to_string(p));
        item.m_strUrl = CString::FromAscii("http://site" + std::to_string(p) + ".example/");
        item.m_nPosition = p;
        page.Add(item);
    }
    return page;
}

std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

std::vector<int> Positions(const CKeywordResultData& data, int from) {
    std::vector<int> v;
    for (int i = from; i < data.m_arrResults.GetSize(); ++i)
        v.push_back(data.m_arrResults[i].m_nPosition);
    return v;
}

CAdwordItem Ad(const char* displayUrl, int indexOnPage) {
    CAdwordItem ad;
    ad.m_strTitle = CString::FromAscii(std::string("title of ") + displayUrl);
    ad.m_strDisplayUrl = CString::FromAscii(displayUrl);
    ad.m_strDescription = CString::FromAscii(std::string("about ") + displayUrl);
    ad.m_nIndexOnPage = indexOnPage;
    ad.m_bTopSpot = indexOnPage == 0;
    return ad;
}

class SearchDepthScope {
public:
    explicit SearchDepthScope(int depth) { SetSearchDepth(depth); }
    ~SearchDepthScope() { SetSearchDepth(kDefaultSearchDepth); }
};

} // namespace

TEST(KeywordStatData, NewRecordsStartWithTheirDefaults) {
    CAdwordItem ad;
    EXPECT_EQ(ad.m_nOrder, -1);
    EXPECT_EQ(ad.m_nIndexOnPage, -1);
    EXPECT_EQ(ad.m_nPage, -1);
    EXPECT_TRUE(ad.m_strCompetitor.IsEmpty());
    EXPECT_FALSE(ad.m_bTopSpot);
    EXPECT_EQ(CSearchResultItem().m_nPosition, -1);
    EXPECT_EQ(GetSearchDepth(), 100);
}

TEST(KeywordStatData, MergedResultsStopAtTheSearchDepthAndCountFromOne) {
    struct Case {
        const char* name;
        int depth;
        int held;
        std::vector<int> page;
        int resultsPerPage;
        int pageNumber;
        std::vector<int> appended;
    };
    const Case cases[] = {
        {"97 held, 10 arrive: the first 3 are kept", 100, 97, Range(1, 10), 10, 1, {1, 2, 3}},
        {"depth reached: nothing more", 100, 100, Range(1, 10), 10, 2, {}},
        {"depth lowered below what is held", 50, 60, Range(1, 10), 10, 2, {}},
        {"a page with a result range keeps its positions", 100, 0, Range(1, 3), 10, 1, {1, 2, 3}},
        {"later pages with a range keep theirs too", 100, 10, Range(11, 13), 10, 2, {11, 12, 13}},
        {"page 3 without a range counts from 21", 100, 0, Range(0, 9), 10, 3, Range(21, 30)},
        {"page 1 without a range counts from 1", 100, 0, Range(0, 9), 10, 1, Range(1, 10)},
        {"the shift uses results per page, not the depth", 30, 0, Range(0, 2), 100, 2, {101, 102, 103}},
        {"renumbered page cut at the depth", 25, 20, Range(0, 9), 10, 3, Range(21, 25)},
        {"only a first position of 0 renumbers", 100, 0, {5, 0, 7}, 10, 2, {5, 0, 7}},
        {"an empty page", 100, 3, {}, 10, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SearchDepthScope depth(c.depth);
        CKeywordResultData data;
        for (int i = 0; i < c.held; ++i) {
            CSearchResultItem held;
            held.m_nPosition = 1000 + i;
            data.m_arrResults.Add(held);
        }
        const CArray<CSearchResultItem> page = Page(c.page);
        data.MergeSearchResults(page, c.resultsPerPage, c.pageNumber);
        EXPECT_EQ(Positions(data, c.held), c.appended);
        for (int i = 0; i < c.held; ++i)
            EXPECT_EQ(data.m_arrResults[i].m_nPosition, 1000 + i);
        for (size_t i = 0; i < c.appended.size(); ++i) {
            EXPECT_TRUE(data.m_arrResults[c.held + static_cast<int>(i)].m_strUrl == page[static_cast<int>(i)].m_strUrl);
            EXPECT_TRUE(data.m_arrResults[c.held + static_cast<int>(i)].m_strTitle ==
                        page[static_cast<int>(i)].m_strTitle);
        }
    }
}

TEST(KeywordStatData, AdsAreDeduplicatedOnlyAgainstThoseHeldBeforeThePage) {
    struct Expected {
        const char* displayUrl;
        int order;
        int page;
        int indexOnPage;
    };
    struct Case {
        const char* name;
        std::vector<std::vector<const char*>> pages;
        std::vector<Expected> ads;
    };
    const Case cases[] = {
        {"duplicates within one page are kept; a later page skips held URLs",
         {{"a", "b", "a"}, {"a", "c"}},
         {{"a", 1, 1, 0}, {"b", 2, 1, 1}, {"a", 3, 1, 2}, {"c", 4, 2, 1}}},
        {"letter case makes a different ad",
         {{"shop.com"}, {"Shop.com", "shop.com"}},
         {{"shop.com", 1, 1, 0}, {"Shop.com", 2, 2, 0}}},
        {"order numbers run on across pages",
         {{"a"}, {"b"}, {"c", "a", "d"}},
         {{"a", 1, 1, 0}, {"b", 2, 2, 0}, {"c", 3, 3, 0}, {"d", 4, 3, 2}}},
        {"an empty page adds nothing", {{"a"}, {}}, {{"a", 1, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKeywordResultData data;
        for (size_t p = 0; p < c.pages.size(); ++p) {
            CArray<CAdwordItem> page;
            for (size_t i = 0; i < c.pages[p].size(); ++i)
                page.Add(Ad(c.pages[p][i], static_cast<int>(i)));
            data.MergeAds(page, static_cast<int>(p) + 1);
        }
        ASSERT_EQ(data.m_arrAds.GetSize(), static_cast<int>(c.ads.size()));
        for (size_t i = 0; i < c.ads.size(); ++i) {
            const CAdwordItem& ad = data.m_arrAds[static_cast<int>(i)];
            SCOPED_TRACE(i);
            EXPECT_TRUE(ad.m_strDisplayUrl == CString::FromAscii(c.ads[i].displayUrl));
            EXPECT_EQ(ad.m_nOrder, c.ads[i].order);
            EXPECT_EQ(ad.m_nPage, c.ads[i].page);
            EXPECT_EQ(ad.m_nIndexOnPage, c.ads[i].indexOnPage);
            EXPECT_EQ(ad.m_bTopSpot, c.ads[i].indexOnPage == 0);
            EXPECT_TRUE(ad.m_strTitle == CString::FromAscii(std::string("title of ") + c.ads[i].displayUrl));
            EXPECT_TRUE(ad.m_strDescription == CString::FromAscii(std::string("about ") + c.ads[i].displayUrl));
        }
    }
}

TEST(KeywordStatData, AdsStillMergeWhenResultsAreFull) {
    SearchDepthScope depth(10);
    CKeywordResultData data;
    data.MergeSearchResults(Page(Range(1, 10)), 10, 1);
    data.MergeSearchResults(Page(Range(11, 20)), 10, 2);
    CArray<CAdwordItem> page;
    page.Add(Ad("late.example", 0));
    data.MergeAds(page, 2);
    EXPECT_EQ(data.m_arrResults.GetSize(), 10);
    ASSERT_EQ(data.m_arrAds.GetSize(), 1);
    EXPECT_EQ(data.m_arrAds[0].m_nPage, 2);
    EXPECT_EQ(data.m_arrAds[0].m_nOrder, 1);
}

TEST(KeywordStatData, ClearEmptiesEverything) {
    CKeywordStatData stat;
    stat.m_nVersion = 2;
    stat.m_strInfo3 = u"x";
    stat.m_mapKeywords[u"k"].m_nTotalResults = 5;
    stat.m_mapDomains[u"d"].m_fSumMetricD = 1;
    stat.Clear();
    EXPECT_EQ(stat.m_nVersion, 0);
    EXPECT_TRUE(stat.m_strInfo3.IsEmpty());
    EXPECT_EQ(stat.m_mapKeywords.GetCount(), 0);
    EXPECT_EQ(stat.m_mapDomains.GetCount(), 0);
}
