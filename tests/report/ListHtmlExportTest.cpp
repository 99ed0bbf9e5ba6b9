#include <gtest/gtest.h>

#include <filesystem>

#include "report/ListSource.h"
#include "report/MainFrameLink.h"
#include "report/ReportGenerator.h"
#include "res/StringTable.h"
#include "support/ReportFixture.h"

namespace {

namespace fs = std::filesystem;

struct FakeList : IListSource {
    std::vector<CListColInitParam> columns{{113, LVCFMT_LEFT, 120, eColumnKeywordLink},
                                           {111, LVCFMT_RIGHT, 80, eColumnText},
                                           {121, LVCFMT_LEFT, 200, eColumnUrl}};
    std::vector<std::vector<CString>> rows;
    EListTitleKind kind = eListKeywords;

    const std::vector<CListColInitParam>& GetColumns() const override { return columns; }
    int GetItemCount() const override { return static_cast<int>(rows.size()); }
    CString GetItemText(int row, int column) const override {
        return rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(column));
    }
    EListTitleKind GetTitleKind() const override { return kind; }
};

struct FakeFrame : IMainFrameLink {
    bool GetCurrentProjectId(int&) const override { return false; }
    CString GetListTitle(int kind) const override {
        return kind == eListKeywords ? CString(u"Shoes - Keywords") : CString(u"other");
    }
};

class ListHtmlExportTest : public ReportFixture {
protected:
    ListHtmlExportTest() { m_previousFrame = SetMainFrameLink(&m_frame); }
    ~ListHtmlExportTest() override { SetMainFrameLink(m_previousFrame); }

    bool Export(const FakeList& list, const char16_t* page = u"index", const char16_t* extension = u"html") {
        return m_generator.ExportListHtml(list, u"general", WOut(), page, extension);
    }
    std::string Page(const std::string& name = "index.html") const { return ReadFileBytes(Out(name)); }

    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    FakeFrame m_frame;
    IMainFrameLink* m_previousFrame;
    CReportGenerator m_generator{m_dm};
};

TEST_F(ListHtmlExportTest, RowsKeepTheDisplayOrderAndAreNumbered) {
    FakeList list;
    list.rows = {{u"zeta", u"1,200", u"z.com"}, {u"alpha", u"7", u"a.com"}, {u"mid", u"30", u"m.com"}};
    ASSERT_TRUE(Export(list));
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(m_generator.GetIndexPath(), WOut("index.html"));
    const std::string page = Page();
    EXPECT_NE(page.find("<html><title>Shoes - Keywords</title>\r\n"), std::string::npos);
    EXPECT_NE(page.find("<h2>Shoes - Keywords</h2>\r\n"), std::string::npos);
    // The copied template files are beside the page.
    EXPECT_TRUE(fs::exists(Out("style.css")));

    // The title row: an empty number column, then the captions with their alignment.
    EXPECT_EQ(Count(page, "<tr class=\"t\">"), 1u);
    EXPECT_NE(page.find("Keyword"), std::string::npos);
    EXPECT_NE(page.find("Adword Count"), std::string::npos);
    size_t at = 0;
    for (const char* expected : {"&nbsp;1&nbsp;", "zeta", "1,200", "&nbsp;2&nbsp;", "alpha", "&nbsp;3&nbsp;", "mid"}) {
        SCOPED_TRACE(expected);
        const size_t next = page.find(expected, at);
        ASSERT_NE(next, std::string::npos);
        at = next;
    }
    // Right-aligned columns do not wrap; the keyword link of the list is plain text here.
    EXPECT_NE(page.find("<td nowrap><p align=\"right\">&nbsp;1,200&nbsp;"), std::string::npos);
    EXPECT_NE(page.find("<td><p align=\"left\">&nbsp;zeta&nbsp;"), std::string::npos);
    EXPECT_EQ(Count(page, "<tr class=\"e\">"), 2u);
    EXPECT_EQ(Count(page, "<tr class=\"o\">"), 1u);
}

TEST_F(ListHtmlExportTest, UrlCellsLinkWithOrWithoutAScheme) {
    FakeList list;
    list.rows = {{u"a", u"1", u"shop.com/a"}, {u"b", u"2", u"https://x.org/b"}};
    ASSERT_TRUE(Export(list));
    const std::string page = Page();
    EXPECT_NE(page.find("href=\"http://shop.com/a\">shop.com/a</a>"), std::string::npos);
    EXPECT_NE(page.find("href=\"https://x.org/b\">https://x.org/b</a>"), std::string::npos);
}

TEST_F(ListHtmlExportTest, PageTextIsShownAsTextNeverAsMarkup) {
    FakeList list;
    list.rows = {{u"<img src=x onerror=alert(1)>", u"&amp; 1", u"<img src=x onerror=alert(1)>"}};
    ASSERT_TRUE(Export(list));
    const std::string page = Page();
    // The template's own no-script menu holds image tags; page data must add none.
    EXPECT_EQ(page.find("<img src=x"), std::string::npos);
    EXPECT_NE(page.find("&nbsp;&lt;img src=x onerror=alert(1)&gt;&nbsp;"), std::string::npos);
    EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt;</a>"), std::string::npos);
    // Entities the page already held stay as they were.
    EXPECT_NE(page.find("&nbsp;&amp; 1&nbsp;"), std::string::npos);
}

TEST_F(ListHtmlExportTest, EmptyListGivesOnlyTheTitleRow) {
    FakeList list;
    ASSERT_TRUE(Export(list, u"default", u"htm"));
    const std::string page = Page("default.htm");
    // Only the list's own table counts: the no-script menu in the footer has rows of its own.
    EXPECT_EQ(Count(page.substr(0, page.find("</table>")), "<tr"), 1u);
    EXPECT_NE(page.find("</table>"), std::string::npos);
}

TEST_F(ListHtmlExportTest, WithoutGeneralTheFirstTemplateIsUsed) {
    CReportTemplateManager::GetInstance().Clear();
    LoadTemplates(std::string(VARNOLT_FIXTURES) + "/listhtml");
    FakeList list;
    list.rows = {{u"a", u"1", u"a.com"}};
    ASSERT_TRUE(Export(list));
    const std::string page = Page();
    EXPECT_EQ(page.rfind("<plain>Shoes - Keywords</plain>\r\n", 0), 0u);
    EXPECT_NE(page.find("<tr class=\"pe\">"), std::string::npos);
}

TEST_F(ListHtmlExportTest, WithoutAnyTemplateNothingIsWritten) {
    CReportTemplateManager::GetInstance().Clear();
    FakeList list;
    EXPECT_FALSE(Export(list));
    EXPECT_TRUE(m_messages.empty());
    EXPECT_FALSE(fs::exists(Out("index.html")));
}

TEST_F(ListHtmlExportTest, PageThatCannotBeCreatedIsReported) {
    fs::create_directories(Out("index.html"));
    FakeList list;
    EXPECT_FALSE(Export(list));
    ExpectOneMessage("Failed in creating " + Out("index.html"));
}

TEST_F(ListHtmlExportTest, WriteFailureIsReported) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    fs::create_symlink("/dev/full", Out("index.html"));
    FakeList list;
    list.rows = {{u"a", u"1", u"a.com"}};
    EXPECT_FALSE(Export(list));
    ExpectOneMessage("Failed in creating " + Out("index.html"));
}

} // namespace
