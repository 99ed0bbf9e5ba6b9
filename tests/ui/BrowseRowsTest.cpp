// The rows of the six browse lists, the order they enter their list in, and what a URL cell
// opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Utf.h"
#include "ui/model/BrowseRows.h"

namespace {

std::vector<std::string> U8(const CListRowCells& row) {
    std::vector<std::string> out;
    for (const CString& cell : row)
        out.push_back(Utf16ToUtf8(cell.str()));
    return out;
}

using Cells = std::vector<std::string>;

TEST(BrowseRows, CompetitorsWithoutAdsAreLeftOutAndCellsFourAndFiveNeedResults) {
    CPrjStatData summary;
    CPrjDomainData& both = summary.m_mapDomains[u"both.com"];
    both.m_nAdKeywords = 1234;
    both.m_fAvgAdPosition = 2.5f;
    both.m_fAdRank = 0.125f;
    both.m_nResultKeywords = 3;
    both.m_fAvgSearchPosition = 4.0f;
    CPrjDomainData& adsOnly = summary.m_mapDomains[u"ads.com"];
    adsOnly.m_nAdKeywords = 1;
    summary.m_mapDomains[u"organic.org"].m_nResultKeywords = 5;
    std::vector<CListRowCells> rows = BuildCompetitorListRows(summary);
    OrderRowsAsInserted(rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(U8(rows[0]), (Cells{"ads.com", "1", "0.00", "0.00", "", ""}));
    EXPECT_EQ(U8(rows[1]), (Cells{"both.com", "1,234", "2.50", "0.13", "3", "4.00"}));
}

TEST(BrowseRows, KeywordRowsCarryTheirNumbersAndDetailRowsTheirHosts) {
    CPrjStatData summary;
    summary.m_mapKeywords[u"shoes"].m_nTotalResults = 1234567;
    summary.m_mapKeywords[u"shoes"].m_nAdCount = 12;
    EXPECT_EQ(U8(BuildKeywordListRows(summary).at(0)), (Cells{"shoes", "1,234,567", "12"}));

    CKeywordResultData detail;
    CAdwordItem ad;
    ad.m_strTitle = u"Title";
    ad.m_strDisplayUrl = u"WWW.Shop.com/x";
    ad.m_strDescription = u"Text";
    ad.m_nPage = 2;
    ad.m_nOrder = 1234;
    ad.m_bTopSpot = true;
    detail.m_arrAds.Add(ad);
    ad.m_bTopSpot = false;
    detail.m_arrAds.Add(ad);
    CSearchResultItem result;
    result.m_strTitle = u"Result";
    result.m_strUrl = u"http://Wiki.org/a";
    result.m_nPosition = 7;
    detail.m_arrResults.Add(result);
    const auto ads = BuildKeywordAdRows(detail);
    ASSERT_EQ(ads.size(), 2u);
    EXPECT_EQ(U8(ads[0]), (Cells{"www.shop.com", "Title", "WWW.Shop.com/x", "Text", "2", "1,234", "Y"}));
    EXPECT_EQ(U8(ads[1])[6], "N");
    EXPECT_EQ(U8(BuildKeywordResultRows(detail).at(0)), (Cells{"wiki.org", "Result", "http://Wiki.org/a", "7"}));
}

TEST(BrowseRows, CompetitorDetailRowsSkipKeywordsMissingFromTheSummary) {
    CPrjStatData summary;
    summary.m_mapKeywords[u"kept"].m_nTotalResults = 1000;
    summary.m_mapKeywords[u"kept"].m_nAdCount = 3;
    CDomainResultData detail;
    CAdwordItem ad;
    ad.m_strTitle = u"T";
    ad.m_strDisplayUrl = u"d.com";
    ad.m_strDescription = u"D";
    ad.m_nPage = 1;
    ad.m_nOrder = 2;
    detail.m_mapAds[u"kept"] = ad;
    detail.m_mapAds[u"removed"] = ad;
    CSearchResultItem result;
    result.m_strTitle = u"R";
    result.m_strUrl = u"http://d.com/";
    result.m_nPosition = 4;
    detail.m_mapResults[u"removed"] = result;
    detail.m_mapResults[u"kept"] = result;
    const auto ads = BuildCompetitorAdRows(detail, summary);
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(U8(ads[0]), (Cells{"kept", "T", "d.com", "D", "1", "2", "N", "1,000", "3"}));
    const auto results = BuildCompetitorResultRows(detail, summary);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(U8(results[0]), (Cells{"kept", "R", "http://d.com/", "4", "1,000", "3"}));
}

TEST(BrowseRows, RowsEnterInFoldedFirstCellOrderWithEqualTextsInFillOrder) {
    std::vector<CListRowCells> rows = {{u"b", u"1"}, {u"_x"}, {u"B", u"2"}, {u"a"}, {u"b", u"3"}, {u"Z"}};
    OrderRowsAsInserted(rows);
    std::vector<std::string> order;
    for (const auto& row : rows)
        order.push_back(Utf16ToUtf8(row[0].str()) + (row.size() > 1 ? Utf16ToUtf8(row[1].str()) : ""));
    // Only A-Z fold: "_" (0x5F) sorts after the folded letters' upper-case range but before "a".
    EXPECT_EQ(order, (std::vector<std::string>{"_x", "a", "b1", "B2", "b3", "Z"}));
}

TEST(BrowseRows, UrlCellsOpenOnlyAsHttpOrHttps) {
    struct Case {
        const char16_t* text;
        bool opens;
        const char* target;
    };
    const Case cases[] = {
        {u"shop.com/x", true, "http://shop.com/x"},
        {u"http://shop.com", true, "http://shop.com"},
        {u"://shop.com", true, "http://://shop.com"},
        {u"HTTPS://x", true, "HTTPS://x"},
        {u"ftp://x", false, ""},
        {u"file:///etc/passwd", false, ""},
        {u"javascript://x", false, ""},
        {u"", true, "http://"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(Utf16ToUtf8(k.text));
        CString target;
        EXPECT_EQ(GetUrlCellTarget(k.text, target), k.opens);
        if (k.opens) {
            EXPECT_EQ(Utf16ToUtf8(target.str()), k.target);
        }
    }
}

} // namespace
