// Keywords described by their ads and results, turned into statistics the way an analysis
// builds them, so tests can write real ostat.dat and prjstat.dat files and read records back by
// offset.
#pragma once

#include <string>
#include <vector>

#include "engine/KeywordStatData.h"

struct AdSpec {
    std::u16string title;
    std::u16string displayUrl;
    std::u16string description;
    bool top = false;
    int page = 1;
};

struct ResultSpec {
    std::u16string title;
    std::u16string url;
};

struct KeywordShape {
    std::u16string keyword;
    int64_t totalResults = 0;
    std::vector<AdSpec> ads;
    std::vector<ResultSpec> results;
};

// The keywords' records with the competitor statistics built from them.
inline CKeywordStatData BuildKeywordStat(const std::vector<KeywordShape>& keywords) {
    CKeywordStatData stat;
    for (const KeywordShape& k : keywords) {
        CKeywordResultData& data = stat.m_mapKeywords[k.keyword];
        data.m_nTotalResults = k.totalResults;
        for (size_t i = 0; i < k.ads.size(); ++i) {
            CAdwordItem ad;
            ad.m_strTitle = CString(k.ads[i].title);
            ad.m_strDisplayUrl = CString(k.ads[i].displayUrl);
            ad.m_strDescription = CString(k.ads[i].description);
            ad.m_bTopSpot = k.ads[i].top;
            ad.m_nOrder = static_cast<int32_t>(i + 1);
            ad.m_nIndexOnPage = static_cast<int32_t>(i);
            ad.m_nPage = k.ads[i].page;
            data.m_arrAds.Add(ad);
        }
        for (size_t i = 0; i < k.results.size(); ++i) {
            CSearchResultItem result;
            result.m_strTitle = CString(k.results[i].title);
            result.m_strUrl = CString(k.results[i].url);
            result.m_nPosition = static_cast<int32_t>(i + 1);
            data.m_arrResults.Add(result);
        }
    }
    stat.BuildDomainStats();
    return stat;
}

// Two keywords with distinct ad counts; shoeshop.com advertises on both and has an organic
// result, bargains.net advertises on one, wiki.org has organic results only.
inline std::vector<KeywordShape> ShoeKeywords() {
    return {
        {u"red shoes",
         1200,
         {{u"Cheap Reds", u"http://bargains.net", u"Low prices", false},
          {u"Red Shoes Sale", u"shoeshop.com/red", u"Big sale", true}},
         {{u"Shoe Shop", u"http://shoeshop.com"}, {u"Shoe Wiki", u"http://wiki.org/shoes"}}},
        {u"blue shoes",
         34567,
         {{u"Blue Shoes", u"shoeshop.com/blue", u"All blue", true}},
         {{u"Wiki Blue", u"http://wiki.org/blue"}}},
    };
}
