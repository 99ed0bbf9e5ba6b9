#include <gtest/gtest.h>

#include <boost/regex.hpp>

#include <algorithm>
#include <climits>
#include <cwctype>
#include <random>
#include <string>
#include <vector>

#include "engine/QLProject.h"
#include "engine/SearchPageParser.h"
#include "lib/src/Tovan/TextUtil.h"
#include "lib/src/Tovan/Utf8.h"
#include "platform/Utf.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

CString Page(const std::string& name) {
    return FromUtf8String(ReadFileBytes(std::string(VARNOLT_FIXTURES) + "/serp/" + name));
}

CString Replaced(CString text, std::u16string_view from, std::u16string_view to) {
    text.Replace(from, to);
    return text;
}

CSearchPageResult Parse(const CString& html) {
    CSearchPageResult page;
    EXPECT_EQ(ParseSearchPage(page, html), 0);
    return page;
}

std::vector<int> Positions(const CSearchPageResult& page) {
    std::vector<int> out;
    for (const auto& r : page.m_arrResults)
        out.push_back(r.m_nPosition);
    return out;
}

std::vector<std::string> Titles(const CSearchPageResult& page) {
    std::vector<std::string> out;
    for (const auto& r : page.m_arrResults)
        out.push_back(ToUtf8String(r.m_strTitle));
    return out;
}

// --- URL ---

class SearchUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_project.m_strLanguage = u"en";
        m_project.m_strGoogleDomain = u"google.co.uk";
        m_project.m_strCountry = u"US";
        m_project.m_strRegionParam = u"US-CA";
        m_project.m_strCity = u"1014221";
    }
    void TearDown() override { SetSearchPort(80); }

    ScopedEnv m_noPort{"VARNOLT_SEARCH_PORT", nullptr};
    CQLProject m_project;
};

TEST_F(SearchUrlTest, UrlPiecesFollowKeywordPageSizeAndLocation) {
    const std::string base = "http://192.0.2.7/search?ie=UTF-8&oe=UTF-8&hl=en&host=google.co.uk&q=";
    const std::string location = "&adtest=on&gl=US&gr=US-CA&gcs=1014221";
    struct Case {
        const char* keyword;
        int page;
        int perPage;
        const char16_t* metro;
        std::string expected;
    } cases[] = {
        {"a b", 1, 10, u"", base + "a%20b" + location},
        {"t-shirt~x", 1, 10, u"", base + "t%2Dshirt%7Ex" + location},
        {"a.b_c+d", 1, 10, u"", base + "a%2Eb%5Fc%2Bd" + location},
        {"\xD0\xBE\xD0\xB1\xD1\x83\xD0\xB2\xD1\x8C", 1, 10, u"", base + "%D0%BE%D0%B1%D1%83%D0%B2%D1%8C" + location},
        {"Shoes2", 3, 10, u"", base + "Shoes2" + location + "&start=20&sa=N"},
        {"shoes", 1, 100, u"", base + "shoes&num=100" + location},
        {"shoes", 2, 100, u"", base + "shoes&num=100" + location + "&start=100&sa=N"},
        {"shoes", 2, 10, u"807", base + "shoes&adtest=on&gl=US&gm=807&gr=US-CA&gcs=1014221&start=10&sa=N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " page " + std::to_string(c.page) + " per page " +
                     std::to_string(c.perPage));
        m_project.m_strMetroParam = c.metro;
        EXPECT_EQ(ToUtf8String(BuildSearchUrl(FromUtf8String(c.keyword), c.page, m_project, c.perPage, u"192.0.2.7")),
                  c.expected);
    }
}

TEST_F(SearchUrlTest, EmptyRegionAndCityStillSendTheirPieces) {
    m_project.m_strRegionParam.Empty();
    m_project.m_strCity.Empty();
    EXPECT_EQ(ToUtf8String(BuildSearchUrl(u"x", 1, m_project, 10, u"10.0.0.1")),
              "http://10.0.0.1/search?ie=UTF-8&oe=UTF-8&hl=en&host=google.co.uk&q=x&adtest=on&gl=US&gr=&gcs=");
}

TEST_F(SearchUrlTest, EncoderKeepsOnlyAsciiLettersAndDigits) {
    EXPECT_EQ(UrlEncodeUtf8(u"Az09 -._~%&=/"), u"Az09%20%2D%2E%5F%7E%25%26%3D%2F");
    EXPECT_EQ(UrlEncodeUtf8(u"\U0001F600"), u"%F0%9F%98%80");
    // An unpaired surrogate is invalid text: the keyword still gets a part of its own.
    EXPECT_EQ(UrlEncodeUtf8(CString(std::u16string(1, u'\xD800'))), u"%EF%BF%BD");
    EXPECT_EQ(UrlEncodeUtf8(u""), u"");
    EXPECT_EQ(UrlEncodeUtf8(CString(u"ab\0cd", 5)), u"ab");
}

TEST_F(SearchUrlTest, LocationCodesAreEscapedOnlyWhereAQueryValueCannotHoldThem) {
    m_project.m_strLanguage = kNoLanguageCode;
    m_project.m_strCountry = u"US&gl=FR";
    m_project.m_strRegionParam = u"a b#c";
    m_project.m_strCity = u"Z\u00FCrich,CH";
    m_project.m_strMetroParam = u"m+1%";
    EXPECT_EQ(ToUtf8String(BuildSearchUrl(u"x", 1, m_project, 10, u"10.0.0.1")),
              "http://10.0.0.1/search?ie=UTF-8&oe=UTF-8&hl=------defaultChoice&host=google.co.uk&q=x"
              "&adtest=on&gl=US%26gl%3DFR&gm=m%2B1%25&gr=a%20b%23c&gcs=Z%C3%BCrich,CH");
}

TEST_F(SearchUrlTest, PortAppearsOnlyWhenNotEighty) {
    struct Case {
        int setting;
        const char* env;
        const char* expectedPrefix;
    } cases[] = {
        {80, nullptr, "http://127.0.0.1/search?"},
        {8080, nullptr, "http://127.0.0.1:8080/search?"},
        {80, "18080", "http://127.0.0.1:18080/search?"},
        {8080, "80", "http://127.0.0.1/search?"},
        {8080, "0", "http://127.0.0.1:8080/search?"},
        {8080, "65536", "http://127.0.0.1:8080/search?"},
        {8080, "12ab", "http://127.0.0.1:8080/search?"},
        {0, nullptr, "http://127.0.0.1/search?"}, // an invalid setting is refused, 80 stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.setting) + " / " + (c.env ? c.env : "unset"));
        SetSearchPort(80);
        SetSearchPort(c.setting);
        ScopedEnv env("VARNOLT_SEARCH_PORT", c.env);
        const std::string url = ToUtf8String(BuildSearchUrl(u"x", 1, m_project, 10, u"127.0.0.1"));
        EXPECT_EQ(url.substr(0, std::string(c.expectedPrefix).size()), c.expectedPrefix);
    }
}

// --- Page parse ---

TEST(SearchPageParseTest, FixturePagesAndVariants) {
    const CString marked = Page("marked-blocks-with-ads-and-next.html");
    const CString header =
        u"<p id=resultStats>Results <b>11</b> - <b>13</b> of about <b>1,234</b> for <b>running shoes</b></p>";
    struct Case {
        const char* name;
        CString html;
        int64_t total;
        std::vector<int> positions;
        bool lastPage;
        int ads;
    } cases[] = {
        {"marked blocks", marked, 1234, {11, 12, 13}, false, 4},
        {"Next in other letter case only", Replaced(marked, u">Next<", u">NEXT<"), 1234, {11, 12, 13}, true, 4},
        {"no count header", Replaced(marked, header, u""), 0, {0, 1, 2}, false, 4},
        {"count header out of order",
         Replaced(marked, header, u"<p id=resultStats>of <b>900</b>, shown <b>21</b> to <b>30</b></p>"),
         900,
         {21, 22, 23},
         false,
         4},
        {"list blocks, total after a table", Page("list-blocks-table-total.html"), 5430, {0, 1}, false, 0},
        {"marked blocks win over list blocks", Page("marked-and-list-blocks.html"), 20, {1}, false, 0},
        {"total from swrnum, no blocks", Page("swrnum-total-no-results.html"), 98765, {}, true, 0},
        {"no block but a Next link",
         u"<p id=resultStats><b>1</b> - <b>2</b> of <b>3</b></p><a>Next</a>",
         3,
         {},
         true,
         0},
        {"Next only before the last block",
         u"<a>Next</a><!--m--><h3 class=r><a x>T</a></h3><span class=a>u</span><!--n-->",
         0,
         {0},
         true,
         0},
        {"captcha page", Page("captcha.html"), 0, {}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CSearchPageResult page = Parse(c.html);
        EXPECT_EQ(page.m_nTotalResults, c.total);
        EXPECT_EQ(Positions(page), c.positions);
        EXPECT_EQ(page.m_bLastPage, c.lastPage);
        EXPECT_EQ(page.m_arrAds.GetSize(), c.ads);
    }
}

TEST(SearchPageParseTest, OrganicTitlesAndAddressesAreTheStrippedTexts) {
    const CSearchPageResult page = Parse(Page("marked-blocks-with-ads-and-next.html"));
    ASSERT_EQ(page.m_arrResults.GetSize(), 3);
    EXPECT_EQ(page.m_arrResults[0].m_strTitle, u"First running result");
    EXPECT_EQ(page.m_arrResults[0].m_strUrl, u"one.example/shoes"); // the span's text, not the link
    EXPECT_EQ(page.m_arrResults[1].m_strUrl, u"two.example/page");

    const CSearchPageResult list = Parse(Page("list-blocks-table-total.html"));
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(list.m_arrResults[1].m_strUrl, u"beta.example/b");

    EXPECT_EQ(Titles(Parse(Page("marked-and-list-blocks.html"))), (std::vector<std::string>{"From a marked block"}));
}

TEST(SearchPageParseTest, TopAdsThenSideAdsWithTheirFieldsInOrder) {
    const CSearchPageResult page = Parse(Page("marked-blocks-with-ads-and-next.html"));
    struct Expected {
        const char16_t* title;
        const char16_t* displayUrl;
        const char16_t* description;
        bool top;
    } expected[] = {
        {u"Cheap\nRunning Shoes", u"www.shoes-a.example", u"Free deliveryon all orders", true},
        {u"Shoe Outlet", u"outlet.example", u"Half price today", true},
        {u"Running Gear", u"gear.example.net", u"Top brands atlow prices", false},
        {u"Trail Shoes", u"trail.example.org", u"Grip for every trail", false},
    };
    ASSERT_EQ(page.m_arrAds.GetSize(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const CAdwordItem& ad = page.m_arrAds[i];
        EXPECT_EQ(ad.m_strTitle, expected[i].title); // line breaks stay in titles
        EXPECT_EQ(ad.m_strDisplayUrl, expected[i].displayUrl);
        EXPECT_EQ(ad.m_strDescription, expected[i].description);
        EXPECT_EQ(ad.m_bTopSpot, expected[i].top);
        EXPECT_EQ(ad.m_nIndexOnPage, i);
        EXPECT_EQ(ad.m_nOrder, -1);
        EXPECT_EQ(ad.m_nPage, -1);
        EXPECT_TRUE(ad.m_strCompetitor.IsEmpty());
    }
}

TEST(SearchPageParseTest, BlockThatDoesNotParseEndsResultsButKeepsAdsAndMorePages) {
    const CSearchPageResult page = Parse(Page("bad-second-block-with-ads.html"));
    EXPECT_EQ(Titles(page), (std::vector<std::string>{"Good block"}));
    EXPECT_EQ(Positions(page), (std::vector<int>{1}));
    EXPECT_EQ(page.m_nTotalResults, 400);
    EXPECT_FALSE(page.m_bLastPage);
    ASSERT_EQ(page.m_arrAds.GetSize(), 2);
    EXPECT_EQ(page.m_arrAds[0].m_strTitle, u"Top ad");
    EXPECT_EQ(page.m_arrAds[1].m_strTitle, u"Side ad");
    EXPECT_EQ(page.m_arrAds[1].m_strDescription, u"Side text");
    EXPECT_EQ(page.m_arrAds[1].m_nIndexOnPage, 1);
}

TEST(SearchPageParseTest, HugeFirstPositionIsClampedNotWrapped) {
    const CString blocks =
        Replaced(Page("marked-blocks-with-ads-and-next.html"), u"<b>11</b> - <b>13</b> of about <b>1,234</b>",
                 u"<b>%1</b> - <b>%2</b> of about <b>%3</b>");
    struct Case {
        const char16_t* numbers[3];
        std::vector<int> positions;
        int64_t total;
    } cases[] = {
        {{u"99,999,999,999", u"99,999,999,999", u"99,999,999,999"}, {INT32_MAX, INT32_MAX, INT32_MAX}, 99999999999},
        {{u"2147483646", u"2147483647", u"5000000000"}, {INT32_MAX - 1, INT32_MAX, INT32_MAX}, 5000000000},
        {{u"99999999999999999999999", u"1", u"2"}, {1, 2, 3}, INT64_MAX}, // digits saturate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8String(c.numbers[0]));
        CString html = blocks;
        html.Replace(u"%1", c.numbers[0]);
        html.Replace(u"%2", c.numbers[1]);
        html.Replace(u"%3", c.numbers[2]);
        const CSearchPageResult page = Parse(html);
        EXPECT_EQ(Positions(page), c.positions);
        EXPECT_EQ(page.m_nTotalResults, c.total);
    }
}

// The count header's numbers are looked for only near its opening: digits far below it are no
// count, and the other totals are used instead.
TEST(SearchPageParseTest, CountHeaderNumbersAreLookedForNearItsOpeningOnly) {
    const std::u16string numbers = u"<b>1</b> - <b>10</b> of about <b>400</b></p>";
    // Tags and text between them would make groups of their own; a run of '<' makes none.
    const std::u16string far(5000, u'<');
    struct Case {
        const char* name;
        std::u16string html;
        int64_t total;
    } cases[] = {
        {"numbers after a long gap", u"<p id=resultStats>" + std::u16string(3500, u'<') + numbers, 400},
        {"numbers beyond reach", u"<p id=resultStats>" + far + numbers, 0},
        {"swrnum beyond reach of the header", u"<p id=resultStats>" + far + u"<a href=/s?swrnum=42>", 42},
        {"a second opening beyond reach", u"<p id=resultStats>" + far + u"<p id=resultStats>" + numbers, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Parse(CString(c.html)).m_nTotalResults, c.total);
    }
}

TEST(SearchPageParseTest, UnclosedHeadsDoNotHideTheMatchesTheyContain) {
    // The first head's lazy stretch runs to the first closing text, over a second head.
    const CSearchPageResult page = Parse(u"<!--m--><!--m--><h3 class=r><a x>Only</a></h3><span "
                                         u"class=a>only.example</span><!--n--><li><div class=g>open");
    EXPECT_EQ(Titles(page), (std::vector<std::string>{"Only"}));

    // Heads with nothing closing them anywhere: no block, no ad, a last page.
    std::u16string open;
    for (int i = 0; i < 2000; ++i)
        open += u"<!--m--><h3 class=r><a href=x>t</a></h3><span class=a>u<a id=pa1><a id=an1>";
    const CSearchPageResult unclosed = Parse(CString(open));
    EXPECT_TRUE(unclosed.m_arrResults.IsEmpty());
    EXPECT_TRUE(unclosed.m_arrAds.IsEmpty());
    EXPECT_TRUE(unclosed.m_bLastPage);
}

TEST(SearchPageParseTest, BlockOfManyTopAdsClosedOnlyAtItsEnd) {
    // Each ad ends at the next "<li"; the block's one "</ol" lies after all of them.
    constexpr int kAds = 20000;
    std::u16string html = u"<ol><li>";
    for (int i = 1; i <= kAds; ++i)
        html += u"<a id=pa" + Utf8ToUtf16(std::to_string(i)) + u">T" + Utf8ToUtf16(std::to_string(i)) +
                u"</a></h3><cite>c.example</cite>&nbsp; &nbsp; &nbsp; d<li>";
    html += u"</ol>";
    const CSearchPageResult page = Parse(CString(html));
    ASSERT_EQ(page.m_arrAds.GetSize(), kAds);
    EXPECT_EQ(page.m_arrAds[0].m_strTitle, u"T1");
    EXPECT_EQ(page.m_arrAds[kAds - 1].m_strTitle, CString(Utf8ToUtf16("T" + std::to_string(kAds))));
    EXPECT_EQ(page.m_arrAds[kAds - 1].m_nIndexOnPage, kAds - 1);
    EXPECT_EQ(page.m_arrAds[kAds - 1].m_strDescription, u"d");
}

TEST(SearchPageParseTest, EmptyHtmlFailsAndLeavesTheRecord) {
    CSearchPageResult page;
    page.m_nTotalResults = 7;
    page.m_bLastPage = true;
    page.m_arrResults.Add(CSearchResultItem());
    EXPECT_EQ(ParseSearchPage(page, CString()), -3);
    EXPECT_EQ(page.m_nTotalResults, 7);
    EXPECT_TRUE(page.m_bLastPage);
    EXPECT_EQ(page.m_arrResults.GetSize(), 1);

    EXPECT_EQ(ParseSearchPage(page, u" "), 0);
    EXPECT_EQ(page.m_nTotalResults, 0);
    EXPECT_TRUE(page.m_arrResults.IsEmpty());
}

TEST(SearchPageParseTest, BlockAndAdParsersWorkOnTheirOwnTexts) {
    CSearchResultItem item;
    EXPECT_TRUE(ParseOrganicResult(L"<H3 CLASS=R><A HREF=x>T\U0001F600</A></H3> <SPAN CLASS=A>u</SPAN>", item));
    EXPECT_EQ(item.m_strTitle, u"T\U0001F600");
    EXPECT_EQ(item.m_strUrl, u"u");
    CSearchResultItem untouched;
    EXPECT_FALSE(ParseOrganicResult(L"<h3 class=r><a x>T</a></h3><cite>u</cite>", untouched));
    EXPECT_TRUE(untouched.m_strTitle.IsEmpty());

    CSearchPageResult page;
    ParseTopAds(L"", page);
    ParseSideAds(L"", page);
    EXPECT_TRUE(page.m_arrAds.IsEmpty());
    ParseTopAds(L"<a id=pa7 x>A</a></h3><cite>a.example</cite>&nbsp; &nbsp; &nbsp; one\r\n<li>"
                L"<a id=pa8>B</a></h3><cite>b.example</cite>&nbsp; &nbsp; &nbsp; two</ol>",
                page);
    ParseSideAds(L"<a id=an3>C</a></h3>three<br><cite>c.example</cite>", page);
    ASSERT_EQ(page.m_arrAds.GetSize(), 3);
    EXPECT_EQ(page.m_arrAds[0].m_strDescription, u"one");
    EXPECT_EQ(page.m_arrAds[1].m_strDisplayUrl, u"b.example");
    EXPECT_EQ(page.m_arrAds[2].m_strDisplayUrl, u"c.example");
    EXPECT_EQ(page.m_arrAds[2].m_nIndexOnPage, 2);
    EXPECT_FALSE(page.m_arrAds[2].m_bTopSpot);
}

TEST(SearchPageParseTest, TagStripperRemovesTagsOnly) {
    struct Case {
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {u"a <b>b</b> c", u"a b c"},
        {u"&nbsp;<br/>&amp;", u"&nbsp;&amp;"},
        {u"1 < 2", u"1 < 2"},
        {u"<<a>x", u"x"},
        {u"a<b>c<d", u"ac<d"},
        {u"x>y<", u"x>y<"},
        {u"<a\nhref=1>t</a>", u"t"},
        {u"\U0001F600<i>x</i>", u"\U0001F600x"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8String(c.text));
        EXPECT_EQ(StripHtmlTags(CString(c.text)), c.expected);
    }
}

// The parser finds its matches without rescanning unclosed text; whatever it finds must be what
// the patterns, searched as written, find. Texts are drawn from the pieces of the markup.
TEST(SearchPageParseTest, BlockParsersFindWhatThePatternsAsWrittenFind) {
    const auto flags = boost::regex::perl | boost::regex::icase;
    const boost::wregex organic(L"<h3 class=r><a [^>]*>(.*?)</a></h3>.*?<span class=a>(.*?)</span>", flags);
    const boost::wregex topAd(L"<a id=pa\\d+[^>]*>(.*?)</a></h3><cite>(.*?)</cite>&nbsp; &nbsp; &nbsp; (.*?)<(li|/ol)",
                              flags);
    const boost::wregex sideAd(L"<a id=an\\d+[^>]*>(.*?)</a></h3>(.*?)<br><cite>(.*?)</cite>", flags);
    const boost::wregex tag(L"(<[^>]*?>)", flags);
    const std::wstring pieces[] = {L"<h3 class=r><a ",
                                   L"<H3 CLASS=R><A href=x",
                                   L">",
                                   L"</a></h3>",
                                   L"</A></H3>",
                                   L"<span class=a>",
                                   L"</span>",
                                   L"<a id=pa1 ",
                                   L"<a id=pa23>",
                                   L"<a id=an4",
                                   L"<cite>",
                                   L"</cite>&nbsp; &nbsp; &nbsp; ",
                                   L"<li",
                                   L"</ol",
                                   L"<br><cite>",
                                   L"</cite>",
                                   L"<",
                                   L"x",
                                   L"\n",
                                   L"\r",
                                   L"\u00C9",
                                   L"\U0001F600",
                                   L"<b>",
                                   L"9"};
    auto text = [](const boost::wssub_match& group) {
        CString out(WideToUtf16(StripHtmlTags(group.str())));
        return out;
    };
    auto description = [&](const boost::wssub_match& group) {
        CString out = text(group);
        out.Remove(u'\r');
        out.Remove(u'\n');
        return out;
    };
    std::mt19937 rng(2024);
    for (int round = 0; round < 20000; ++round) {
        std::wstring block;
        for (int n = static_cast<int>(rng() % 24); n > 0; --n)
            block += pieces[rng() % std::size(pieces)];
        SCOPED_TRACE(ToUtf8String(CString(WideToUtf16(block))));

        CSearchResultItem item;
        boost::wsmatch m;
        const bool found = boost::regex_search(block, m, organic);
        ASSERT_EQ(ParseOrganicResult(block, item), found);
        if (found) {
            ASSERT_EQ(item.m_strTitle, text(m[1]));
            ASSERT_EQ(item.m_strUrl, text(m[2]));
        }

        CSearchPageResult page;
        ParseTopAds(block, page);
        ParseSideAds(block, page);
        std::vector<CAdwordItem> expected;
        for (const boost::wregex* re : {&topAd, &sideAd}) {
            for (auto it = block.cbegin(); !block.empty() && boost::regex_search(it, block.cend(), m, *re);
                 it = m[0].second) {
                CAdwordItem ad;
                const bool top = re == &topAd;
                ad.m_strTitle = text(m[1]);
                ad.m_strDisplayUrl = text(m[top ? 2 : 3]);
                ad.m_strDescription = description(m[top ? 3 : 2]);
                ad.m_nIndexOnPage = static_cast<int>(expected.size());
                ad.m_bTopSpot = top;
                expected.push_back(ad);
            }
        }
        ASSERT_EQ(page.m_arrAds.vec(), expected);
        ASSERT_EQ(StripHtmlTags(block), boost::regex_replace(block, tag, std::wstring()));
    }
}

// The whole page parse, done as the patterns read when each is searched as written, against
// the parser's own finds, over pages made of the markup's pieces and characters near them.
CSearchPageResult ParseAsWritten(const std::wstring& html) {
    const auto flags = boost::regex::perl | boost::regex::icase;
    static const boost::wregex header(L"<p id=resultStats>[^0-9]*([^<]+)[^0-9]*([^<]+)[^0-9]*([^<]+)", flags);
    static const boost::wregex tableTotal(L"</table><br><div [^>]*>[^0-9<]+([^< ]+)", flags);
    static const boost::wregex swrnum(L"swrnum=([0-9]+)", flags);
    static const boost::wregex marked(L"<!--m-->(.*?)<!--n-->", flags);
    static const boost::wregex list(L"<li>\\s*<div class=g>(.*?)</table></div>", flags);
    static const boost::wregex organic(L"<h3 class=r><a [^>]*>(.*?)</a></h3>.*?<span class=a>(.*?)</span>", flags);
    static const boost::wregex topBlock(L"(<a id=pa1.*?</ol>)", flags);
    static const boost::wregex sideBlock(L"(<a id=an1.*?</ol>)", flags);
    static const boost::wregex topAd(
        L"<a id=pa\\d+[^>]*>(.*?)</a></h3><cite>(.*?)</cite>&nbsp; &nbsp; &nbsp; (.*?)<(li|/ol)", flags);
    static const boost::wregex sideAd(L"<a id=an\\d+[^>]*>(.*?)</a></h3>(.*?)<br><cite>(.*?)</cite>", flags);
    auto field = [](const boost::wssub_match& group) { return CString(WideToUtf16(StripHtmlTags(group.str()))); };
    auto digits = [](const boost::wssub_match& group) -> int64_t {
        return ParseDigits(CString(WideToUtf16(group.str())));
    };

    CSearchPageResult page;
    boost::wsmatch m;
    int64_t first = 0;
    if (boost::regex_search(html, m, header)) {
        first = std::min({digits(m[1]), digits(m[2]), digits(m[3])});
        page.m_nTotalResults = std::max({digits(m[1]), digits(m[2]), digits(m[3])});
    } else if (boost::regex_search(html, m, tableTotal) || boost::regex_search(html, m, swrnum)) {
        page.m_nTotalResults = digits(m[1]);
    }
    const boost::wregex& blocks = boost::regex_search(html, m, marked) ? marked : list;
    size_t offset = 0;
    bool allParsed = true;
    while (boost::regex_search(html.cbegin() + static_cast<std::ptrdiff_t>(offset), html.cend(), m, blocks)) {
        const std::wstring block = m[1].str();
        boost::wsmatch r;
        if (!boost::regex_search(block, r, organic)) {
            allParsed = false;
            break;
        }
        CSearchResultItem item;
        item.m_strTitle = field(r[1]);
        item.m_strUrl = field(r[2]);
        item.m_nPosition = static_cast<int>(std::min<int64_t>(first + page.m_arrResults.GetSize(), INT32_MAX));
        page.m_arrResults.Add(item);
        offset = static_cast<size_t>(m[0].second - html.cbegin());
    }
    if (allParsed)
        page.m_bLastPage = offset == 0 || html.find(L">Next<", offset) == std::wstring::npos;
    for (const bool top : {true, false}) {
        if (!boost::regex_search(html, m, top ? topBlock : sideBlock))
            continue;
        const std::wstring text = m[1].str();
        boost::wsmatch a;
        for (auto it = text.cbegin(); boost::regex_search(it, text.cend(), a, top ? topAd : sideAd); it = a[0].second) {
            CAdwordItem ad;
            ad.m_strTitle = field(a[1]);
            ad.m_strDisplayUrl = field(a[top ? 2 : 3]);
            ad.m_strDescription = field(a[top ? 3 : 2]);
            ad.m_strDescription.Remove(u'\r');
            ad.m_strDescription.Remove(u'\n');
            ad.m_nIndexOnPage = page.m_arrAds.GetSize();
            ad.m_bTopSpot = top;
            page.m_arrAds.Add(ad);
        }
    }
    return page;
}

TEST(SearchPageParseTest, PageParseFindsWhatThePatternsAsWrittenFind) {
    // Whole pieces of the markup, each a run of parts; a part is sometimes left out, doubled,
    // or followed by a character from the noise, so heads, closes and tag ends overlap.
    const std::vector<std::vector<std::wstring>> shapes = {
        {L"<p id=resultStats>", L"Results <b>", L"11", L"</b> - <b>", L"20", L"</b> of <b>", L"1,234", L"</b></p>"},
        {L"</table><br><div ", L"class=x", L">", L"About ", L"5,430", L" results"},
        {L"swrnum=", L"42"},
        {L"<!--m-->", L"<h3 class=r><a ", L"href=x", L">", L"Title", L"</a></h3>", L"snip", L"<span class=a>",
         L"u.example", L"</span>", L"<!--n-->"},
        {L"<li>", L" \n", L"<div class=g>", L"<h3 class=r><a ", L">", L"T", L"</a></h3>", L"<span class=a>", L"v",
         L"</span>", L"</table></div>"},
        {L"<a id=pa1", L" x", L">", L"Ad", L"</a></h3><cite>", L"d.example", L"</cite>&nbsp; &nbsp; &nbsp; ",
         L"text\r\n", L"<li", L"<a id=pa2>", L"B", L"</a></h3><cite>", L"e", L"</cite>&nbsp; &nbsp; &nbsp; ", L"two",
         L"</ol>"},
        {L"<a id=an1", L">", L"S", L"</a></h3>", L"side\n", L"<br><cite>", L"s.example", L"</cite>", L"<a id=an2>",
         L"R", L"</a></h3>", L"<br><cite>", L"r", L"</cite>", L"</ol>"},
        {L">Next<"},
        {L">next<"},
    };
    const std::wstring noise[] = {
        L"<",      L">",      L" ",      L"\n",     L"\t",         L"\u00A0",   L"\u2028",    L"x",
        L"9",      L"<b>",    L"<li",    L"</ol",   L"<!--n-->",   L"<!--m-->", L"</a></h3>", L"<span class=a>",
        L"\u0130", L"\u212A", L"\u017F", L"\u00C9", L"\U0001F600", L"I",        L"K",         L"S"};
    auto describe = [](const CSearchPageResult& page) {
        std::string out = std::to_string(page.m_nTotalResults) + (page.m_bLastPage ? " last" : " more");
        for (const auto& r : page.m_arrResults)
            out += "\nresult " + std::to_string(r.m_nPosition) + " [" + ToUtf8String(r.m_strTitle) + "] [" +
                   ToUtf8String(r.m_strUrl) + "]";
        for (const auto& a : page.m_arrAds)
            out += "\nad " + std::to_string(a.m_nIndexOnPage) + (a.m_bTopSpot ? " top [" : " side [") +
                   ToUtf8String(a.m_strTitle) + "] [" + ToUtf8String(a.m_strDisplayUrl) + "] [" +
                   ToUtf8String(a.m_strDescription) + "]";
        return out;
    };
    std::mt19937 rng(9);
    for (int round = 0; round < 20000; ++round) {
        std::wstring html;
        for (int n = 1 + static_cast<int>(rng() % 8); n > 0; --n) {
            for (const std::wstring& part : shapes[rng() % shapes.size()]) {
                const unsigned roll = rng() % 16;
                if (roll == 0)
                    continue;
                std::wstring piece = part;
                if (roll == 1)
                    for (wchar_t& c : piece)
                        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
                html += piece;
                if (roll == 2)
                    html += piece;
                if (roll == 3)
                    html += noise[rng() % std::size(noise)];
            }
        }
        if (html.empty())
            continue;
        const CString text(WideToUtf16(html));
        SCOPED_TRACE(ToUtf8String(text));
        ASSERT_EQ(describe(Parse(text)), describe(ParseAsWritten(html)));
    }
}

// --- Next page ---

TEST(NextPageRuleTest, RulesApplyInOrder) {
    struct Case {
        const char* name;
        bool lastPage;
        int adsOnPage;
        int page;
        int adsBefore;
        int adsAfter;
        int results;
        int64_t total;
        int depth;
        bool expected;
    } cases[] = {
        {"last page ends even with new ads", true, 8, 1, 0, 8, 0, 1000, 100, false},
        {"eight new ads go on past page 10", false, 8, 12, 20, 21, 100, 0, 100, true},
        {"eight new ads go on past the depth", false, 8, 1, 0, 8, 100, 1000000, 100, true},
        {"seven new ads are not enough on page 10", false, 7, 10, 0, 7, 10, 1000, 100, false},
        {"eight known ads on page 10", false, 8, 10, 8, 8, 10, 1000, 100, false},
        {"depth 100 reached at 100 per page", false, 3, 1, 0, 3, 100, 1000000, 100, false},
        {"depth not reached, many more results", false, 0, 9, 0, 0, 90, 1000, 100, true},
        {"twice the results equal to the total", false, 0, 2, 0, 0, 50, 100, 100, false},
        {"twice the results just below the total", false, 0, 2, 0, 0, 50, 101, 100, true},
        {"64-bit total", false, 0, 1, 0, 0, 1500000000, 4000000000LL, INT32_MAX, true},
        {"nothing found", false, 0, 1, 0, 0, 0, 0, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSearchPageResult page;
        page.m_bLastPage = c.lastPage;
        page.m_arrAds.SetSize(c.adsOnPage);
        EXPECT_EQ(IsNextPageWanted(page, c.page, c.adsBefore, c.adsAfter, c.results, c.total, c.depth), c.expected);
    }
}

} // namespace
