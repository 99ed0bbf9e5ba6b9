#include "lib/src/Tovan/GridGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "lib/src/Tovan/HtmlText.h"
#include "lib/src/Tovan/NumberFormat.h"
#include "lib/src/Tovan/TFile.h"
#include "lib/src/Tovan/Utf8.h"
#include "support/TempDir.h"

namespace {

// Writes the heading row and the rows through a text-mode file and returns its bytes.
std::string WriteTable(const CGridGenerator& g, bool header = true) {
    TempDir dir;
    CTFile file;
    EXPECT_TRUE(file.Open(dir.WFile("table.html"), u"wt"));
    if (header) {
        EXPECT_TRUE(g.WriteHeaderRow(file));
    }
    EXPECT_TRUE(g.WriteRows(file));
    file.Close();
    return ReadFileBytes(dir.File("table.html"));
}

} // namespace

TEST(GridGenerator, OnlyAnUntitledUnalignedFirstColumnIsCentredAndMayWrap) {
    CGridGenerator g;
    g.AddColumn("", "", "", true, false);
    g.AddColumn("", "", "", true, false);
    g.AddColumn("Keyword", "40%", "left", false, true);
    ASSERT_EQ(g.GetColumnCount(), 3);
    EXPECT_EQ(g.m_arrCols[0].m_strAlign, "center");
    EXPECT_FALSE(g.m_arrCols[0].m_bCellNoWrap);
    EXPECT_FALSE(g.m_arrCols[0].m_bHeaderNoWrap);
    EXPECT_EQ(g.m_arrCols[1].m_strAlign, "right");
    EXPECT_TRUE(g.m_arrCols[1].m_bCellNoWrap);
    EXPECT_FALSE(g.m_arrCols[1].m_bHeaderNoWrap);
    EXPECT_EQ(g.m_arrCols[2].m_strTitle, "Keyword");
    EXPECT_EQ(g.m_arrCols[2].m_strWidth, "40%");
    EXPECT_EQ(g.m_arrCols[2].m_strAlign, "left");

    g.Reset();
    g.AddColumn("No", "", "", true, true);
    EXPECT_EQ(g.m_arrCols[0].m_strAlign, "right");
    EXPECT_TRUE(g.m_arrCols[0].m_bCellNoWrap);
}

TEST(GridGenerator, CellsOutsideTheTableChangeNothing) {
    CGridGenerator g;
    for (int i = 0; i < 3; ++i)
        g.AddColumn("c", "", "", true, true);
    g.SetCell(0, 0, "a");
    ASSERT_EQ(g.GetRowCount(), 1);
    EXPECT_GE(g.m_arrRows.capacity(), 10000u);
    EXPECT_EQ(g.m_arrRows[0], CGridRow({"a", "", ""}));
    g.SetCell(1, 2, "b");
    ASSERT_EQ(g.GetRowCount(), 2);

    struct {
        int row;
        int column;
    } const outside[] = {{5, 0}, {3, 0}, {-1, 0}, {0, 9}, {0, 3}, {0, -1}};
    for (const auto& c : outside) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        g.SetCell(c.row, c.column, "x");
        EXPECT_EQ(g.GetRowCount(), 2);
        EXPECT_EQ(g.m_arrRows[0], CGridRow({"a", "", ""}));
        EXPECT_EQ(g.m_arrRows[1], CGridRow({"", "", "b"}));
    }
    // The row is appended even when the column is outside it.
    g.SetCell(2, 7, "x");
    EXPECT_EQ(g.GetRowCount(), 3);
    EXPECT_EQ(g.m_arrRows[2], CGridRow({"", "", ""}));
}

TEST(GridGenerator, SetRowCountResizesRowsAndKeepsCellTexts) {
    CGridGenerator g;
    g.AddColumn("a", "", "", true, true);
    g.SetCell(0, 0, "kept");
    g.AddColumn("b", "", "", true, true);
    g.SetRowCount(3);
    ASSERT_EQ(g.GetRowCount(), 3);
    EXPECT_EQ(g.m_arrRows[0], CGridRow({"kept", ""}));
    EXPECT_EQ(g.m_arrRows[2], CGridRow({"", ""}));
    g.SetRowCount(1);
    EXPECT_EQ(g.GetRowCount(), 1);
    g.SetRowCount(-4);
    EXPECT_EQ(g.GetRowCount(), 0);
}

TEST(GridGenerator, ValueOverloadsFormatTheirTexts) {
    CGridGenerator g;
    for (int i = 0; i < 8; ++i)
        g.AddColumn("c", "", "", true, true);
    g.SetCell(0, 0, 2.5);
    g.SetCell(0, 1, 1234567.891);
    g.SetCell(0, 2, int64_t{1234567});
    g.SetCell(0, 3, 5);
    g.SetCell(0, 4, "narrow");
    g.SetCell(0, 5, CString(u"wide \u00e9"));
    g.SetCell(0, 6, std::string("text"));
    g.SetCell(0, 7, -0.004);
    EXPECT_EQ(g.m_arrRows[0],
              CGridRow({"2.50", "1234567.89", "1,234,567", "5", "narrow", "wide \xC3\xA9", "text", "-0.00"}));
}

TEST(GridGenerator, LinkCellsOpenOutsideAddressesInANewWindow) {
    CGridGenerator g;
    g.AddColumn("link", "", "", true, true);
    struct {
        const char16_t* text;
        const char16_t* target;
        const char* cell;
    } const cases[] = {
        {u"Shoes", u"#Shoes", "<a href=\"#Shoes\">Shoes</a>"},
        {u"Shop", u"http://shop.example/", "<a target=_blank href=\"http://shop.example/\">Shop</a>"},
        {u"Odd", u"page.html?u=a://b", "<a target=_blank href=\"page.html?u=a://b\">Odd</a>"},
        {u"<b>", u"#a\"b", "<a href=\"#a%22b\">&lt;b&gt;</a>"},
        {u"Script", u"javascript:alert(1)", "<a href=\"#\">Script</a>"},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        g.SetLinkCell(row, 0, c.text, c.target);
        EXPECT_EQ(g.m_arrRows[static_cast<size_t>(row)][0], c.cell);
        ++row;
    }
}

TEST(GridGenerator, GoldenTableInTextMode) {
    CGridGenerator g;
    g.m_strTitleClass = "t";
    g.m_strOddClass = "o";
    g.m_strEvenClass = "e";
    g.m_strSummaryClass = "s";
    g.AddColumn("", "", "", true, true);
    g.AddColumn("Keyword", "40%", "left", true, false);
    g.AddColumn("Count", "", "", false, true);
    g.SetCell(0, 0, 1);
    g.SetCell(0, 1, "red shoes");
    g.SetCell(0, 2, 12);
    g.SetCell(1, 0, 2);
    g.SetLinkCell(1, 1, u"Shoes", u"#Shoes");
    g.SetCell(1, 2, int64_t{1234567});
    g.SetCell(2, 0, 3);
    g.SetCell(2, 1, std::string("a\nb\0hidden", 10));
    g.SetCell(2, 2, 2.5);

    const std::string expected = "<tr class=\"t\">\r\n"
                                 "<td nowrap><p align=\"center\">&nbsp;&nbsp;</p></td>\r\n"
                                 "<td width=\"40%\"><p align=\"center\">&nbsp;Keyword&nbsp;</p></td>\r\n"
                                 "<td nowrap><p align=\"center\">&nbsp;Count&nbsp;</p></td>\r\n"
                                 "</tr>\r\n"
                                 "<tr class=\"e\">\r\n"
                                 "<td><p align=\"center\">&nbsp;1&nbsp;</p></td>\r\n"
                                 "<td nowrap><p align=\"left\">&nbsp;red shoes&nbsp;</p></td>\r\n"
                                 "<td><p align=\"right\">&nbsp;12&nbsp;</p></td>\r\n"
                                 "</tr>\r\n"
                                 "<tr class=\"o\">\r\n"
                                 "<td><p align=\"center\">&nbsp;2&nbsp;</p></td>\r\n"
                                 "<td nowrap><p align=\"left\">&nbsp;<a href=\"#Shoes\">Shoes</a>&nbsp;</p></td>\r\n"
                                 "<td><p align=\"right\">&nbsp;1,234,567&nbsp;</p></td>\r\n"
                                 "</tr>\r\n"
                                 "<tr class=\"e\">\r\n"
                                 "<td><p align=\"center\">&nbsp;3&nbsp;</p></td>\r\n"
                                 "<td nowrap><p align=\"left\">&nbsp;a\r\nb&nbsp;</p></td>\r\n"
                                 "<td><p align=\"right\">&nbsp;2.50&nbsp;</p></td>\r\n"
                                 "</tr>\r\n";
    EXPECT_EQ(WriteTable(g), expected);
}

TEST(GridGenerator, EmptyTablesAndRowsWithoutCells) {
    CGridGenerator g;
    g.m_strTitleClass = "t";
    g.m_strEvenClass = "e";
    g.m_strOddClass = "o";
    EXPECT_EQ(WriteTable(g, false), "");
    EXPECT_EQ(WriteTable(g), "<tr class=\"t\">\r\n</tr>\r\n");
    g.SetRowCount(2);
    EXPECT_EQ(WriteTable(g, false), "<tr class=\"e\">\r\n</tr>\r\n<tr class=\"o\">\r\n</tr>\r\n");
}

TEST(GridGenerator, ALinkCellLongerThanTheFormatLimitIsWrittenWhole) {
    CGridGenerator g;
    g.AddColumn("Link", "", "left", true, true);
    const CString text(u'<', 4096);
    const CString target = u"http://example.com/" + CString(u'a', 4000);
    g.SetLinkCell(0, 0, text, target);
    const std::string cell = "<a target=_blank href=\"" + ToUtf8String(SanitizeHref(target)) + "\">" +
                             ToUtf8String(MakeBreakableText(text)) + "</a>";
    ASSERT_GT(cell.size(), 16383u);
    EXPECT_EQ(WriteTable(g, false),
              "<tr class=\"\">\r\n<td nowrap><p align=\"left\">&nbsp;" + cell + "&nbsp;</p></td>\r\n</tr>\r\n");
}

TEST(GridGenerator, AFailedWriteIsReported) {
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    CGridGenerator g;
    g.AddColumn("c", "", "", true, true);
    g.SetRowCount(1);
    g.m_arrRows[0][0] = std::string(3 << 20, 'x');
    CTFile file;
    ASSERT_TRUE(file.Open(u"/dev/full", u"wt"));
    EXPECT_FALSE(g.WriteRows(file));
}

TEST(GridGenerator, OneBuilderForTheProcess) {
    EXPECT_EQ(&CGridGenerator::GetInstance(), &CGridGenerator::GetInstance());
}
