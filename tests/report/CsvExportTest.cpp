#include "report/CsvExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "lib/src/Tovan/TFile.h"
#include "lib/src/Tovan/Utf8.h"
#include "platform/Utf.h"
#include "report/ListSource.h"
#include "support/ReportFixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kBom = "\xEF\xBB\xBF";

class CsvExportTest : public ReportFixture {
protected:
    std::string Export(int rowLimit = 0) {
        EXPECT_TRUE(ExportProjectsCsv(m_dm, WOut("out.csv"), rowLimit));
        return ReadFileBytes(Out("out.csv"));
    }
};

TEST_F(CsvExportTest, GoldenFileWithRowLimitTwo) {
    AddProject(u"Hidden", {{u"x", 1, {{u"t", u"x.com", u"d"}}, {}}}, 0);
    std::vector<KeywordShape> keywords = ShoeKeywords();
    keywords.insert(keywords.begin(), {u"say \"hi\"",
                                       500,
                                       {{u"Hi One", u"hi.com", u"Hi one text", true},
                                        {u"Hi Two", u"http://bargains.net", u"Line1\r\nLine2", false},
                                        {u"Hi Three", u"shoeshop.com/hi", u"Shop hi", false}},
                                       {{u"Hi Result", u"http://hi.com/r"}}});
    AddProject(u"Shoes", keywords, kAllSections);
    // Competitor-ad descriptions keep their line breaks, so their CR LF is CR CR LF in text mode.
    EXPECT_EQ(Export(2), Crlf(ReadFileBytes(std::string(VARNOLT_FIXTURES) + "/report/projects-limit-2.csv")));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(CsvExportTest, BlockShapes) {
    const std::string keywordHead = "\"Keyword\",\"Search Result\",\"Adword Count\"\n";
    const std::string competitorHead = "\"Competitor\",\"Adword Count\",\"Average Position\",\"Ad Rank\",\"Search "
                                       "Result\",\"Average Search Position\"\n";
    const std::string adHead = "\"Competitor\",\"Title\",\"Link\",\"Description\",\"Page No\",\"Position\",\"Is Top "
                               "Spots\"\n";
    struct Case {
        const char* name;
        std::vector<KeywordShape> keywords;
        unsigned flags;
        std::string block; // after the byte-order mark
    };
    const Case cases[] = {
        {"nothing exported", {{u"k", 1, {}, {}}}, 0, ""},
        {"only the competitor list",
         {{u"k", 7, {{u"t", u"a.com", u"d"}}, {}}},
         kCompetitorList,
         "\"Project: P\"\n\n\n\n\"Competitors\"\n" + competitorHead + "\"a.com\",1,1.00,1.00\n\n\n\n\n\n\n"},
        {"an empty keyword list", {}, kKeywordList, "\"Project: P\"\n\"Keywords\"\n" + keywordHead + "\n\n\n\n\n\n\n"},
        {"a keyword without ads",
         {{u"k", 7, {}, {}}},
         kKeywordAds,
         "\"Project: P\"\n\n\n\n\"Keyword: [k] AdWords Report\"\n" + adHead + "\n\n\n\n\n\n"},
        {"organic results only: no competitor listed",
         {{u"k", 7, {}, {{u"t", u"http://a.com"}}}},
         kCompetitorList | kCompetitorResults,
         "\"Project: P\"\n\n\n\n\"Competitors\"\n" + competitorHead + "\n\n\n\n\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dm.m_arrProjects.RemoveAll();
        AddProject(u"P", c.keywords, c.flags);
        EXPECT_EQ(Export(), kBom + Crlf(c.block));
    }
    m_dm.m_arrProjects.RemoveAll();
    AddProject(std::u16string(u"Say \"hi\"\0!", 10), {}, kCompetitorList);
    // The project line doubles its quotes too, and a zero is left out.
    const std::string line = kBom + "\"Project: Say \"\"hi\"\"!\"\r\n";
    EXPECT_EQ(Export().substr(0, line.size()), line);
}

TEST_F(CsvExportTest, RowLimitTwoOfFiveKeywords) {
    struct Case {
        const char* name;
        unsigned flags;
        size_t sections;
        bool k1HasASection;
    };
    const Case cases[] = {
        {"with the keyword list", kKeywordList | kKeywordAds, 2, false},
        {"without the keyword list", kKeywordAds, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dm.m_arrProjects.RemoveAll();
        AddProject(u"P", CountedKeywords(5), c.flags);
        const std::string csv = Export(2);
        EXPECT_EQ(Count(csv, "AdWords Report\""), c.sections);
        EXPECT_EQ(csv.find("[k1] AdWords") != std::string::npos, c.k1HasASection);
        if (c.flags & kKeywordList) {
            EXPECT_NE(csv.find("\r\n\"k5\",500,5\r\n\"k4\",400,4\r\n\r\n"), std::string::npos);
        }
        // Each section holds at most two ads: k5's first two, on d1 and d2.
        const size_t k5 = csv.find("[k5] AdWords Report\"");
        ASSERT_NE(k5, std::string::npos);
        const std::string section = csv.substr(k5, csv.find("\r\n\r\n\r\n", k5) - k5);
        EXPECT_EQ(Count(section, "\"ad\""), 2u);
        EXPECT_EQ(section.find("d3.com"), std::string::npos);
    }
}

TEST_F(CsvExportTest, CompetitorAdOnAKeywordWithoutSummaryEndsAfterTheTopField) {
    const int i = AddProject(u"P", {{u"k", 7, {{u"t", u"a.com", u"d"}}, {}}}, kCompetitorAds);
    ASSERT_TRUE(m_dm.m_arrProjects[i].m_PrjStat.m_mapKeywords.RemoveKey(u"k"));
    const std::string csv = Export();
    EXPECT_NE(csv.find("\r\n\"k\",\"t\",\"a.com\",\"d\",1,1,N\r\n\r\n\r\n\r\n"), std::string::npos);
    EXPECT_EQ(m_dm.m_arrProjects[i].m_PrjStat.m_mapKeywords.GetCount(), 0);
}

// A field reaches the file as its quoted form in UTF-8, whatever mix of plain runs, quotes,
// zeros, non-ASCII and broken surrogates it holds.
TEST_F(CsvExportTest, FieldsAreTheirQuotedFormInUtf8) {
    const std::u16string titles[] = {
        u"a plain ad title longer than eight units",
        u"\"quoted\" title with \"\"two\"\" and \u00FCml\u00E4uts and \u65E5\u672C \U0001F600!",
        std::u16string(u"zero\0in the middle of a long plain run\0", 39),
        u"lone \xD800 high, lone \xDC00 low, pair \xD83D\xDE00, end \xD83D",
        u"12345678\"",
    };
    for (const std::u16string& title : titles) {
        SCOPED_TRACE(Utf16ToUtf8(title));
        const int i = AddProject(u"P", {{u"k", 7, {{title, u"a.com", u"d"}}, {}}}, kCompetitorAds);
        const std::string csv = Export();
        EXPECT_NE(csv.find("\"k\"," + Utf16ToUtf8(QuoteCsvField(CString(title)).str()) + ",\"a.com\""),
                  std::string::npos);
        m_dm.m_arrProjects.RemoveAt(i);
    }
}

TEST_F(CsvExportTest, ZerosAreLeftOutOfFields) {
    EXPECT_EQ(QuoteCsvField(CString(std::u16string(u"a\0\"b\"", 5))), u"\"a\"\"b\"\"\"");
    EXPECT_EQ(QuoteCsvField(CString()), u"\"\"");
}

// The field as the row writer writes it: the one cell of a one-column list's only row.
std::string WrittenField(const CString& text, const CString& path);

TEST_F(CsvExportTest, TheRowWriterAndQuoteCsvFieldAgree) {
    const struct {
        const char* name;
        std::u16string text;
        std::string utf8;
    } cases[] = {
        {"a zero between the halves of a pair", std::u16string(u"\xD800\0\xDC00", 3), "\"\xF0\x90\x80\x80\""},
        {"zeros around quotes", std::u16string(u"\0\"\0a\"\0", 6), "\"\"\"a\"\"\""},
        {"a lone high surrogate", u"x\xD800y", "\"x\xEF\xBF\xBDy\""},
        {"no zero", u"\u00e9\"", "\"\xC3\xA9\"\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToUtf8String(QuoteCsvField(CString(c.text))), c.utf8);
        EXPECT_EQ(WrittenField(CString(c.text), WOut("one.csv")), c.utf8);
    }
}

TEST_F(CsvExportTest, FailuresShowTheirMessage) {
    AddProject(u"P", CountedKeywords(2), kAllSections);
    fs::create_directory(Out("folder.csv"));
    EXPECT_FALSE(ExportProjectsCsv(m_dm, WOut("folder.csv"), 0));
    ExpectOneMessage("Failed in opening " + Out("folder.csv"));
    if (access("/dev/full", W_OK) == 0) {
        EXPECT_FALSE(ExportProjectsCsv(m_dm, u"/dev/full", 0));
        ExpectOneMessage("Failed in opening /dev/full");
    }
}

TEST_F(CsvExportTest, ADamagedRecordEndsTheExportWithoutAMessage) {
    const int i = AddProject(u"P", CountedKeywords(4), kAllSections);
    const std::string ostat = NativePath(m_dm.m_arrProjects[i].GetKeywordStatPath());
    fs::resize_file(ostat, fs::file_size(ostat) / 2);
    WriteFileBytes(Out("out.csv"), "earlier export");
    EXPECT_FALSE(ExportProjectsCsv(m_dm, WOut("out.csv"), 0));
    EXPECT_TRUE(m_messages.empty());
    // The cut file is dropped: the earlier one stays whole, and nothing else is left.
    EXPECT_EQ(ReadFileBytes(Out("out.csv")), "earlier export");
    EXPECT_EQ(FolderEntries(m_out.path()), std::vector<std::string>{"out.csv"});
}

class FakeList : public IListSource {
public:
    const std::vector<CListColInitParam>& GetColumns() const override { return m_columns; }
    int GetItemCount() const override {
        ++m_nAsked;
        return m_nShrinkAfter >= 0 && m_nAsked > m_nShrinkAfter ? 1 : static_cast<int>(m_rows.size());
    }
    CString GetItemText(int row, int column) const override { return m_rows.at(size_t(row)).at(size_t(column)); }
    EListTitleKind GetTitleKind() const override { return eListKeywords; }

    std::vector<CListColInitParam> m_columns = {{113, LVCFMT_LEFT, 100, eColumnKeywordLink},
                                                {114, LVCFMT_RIGHT, 100, eColumnText}};
    std::vector<std::vector<CString>> m_rows;
    int m_nShrinkAfter = -1;
    mutable int m_nAsked = 0;
};

TEST_F(CsvExportTest, ListFile) {
    struct Case {
        const char* name;
        std::vector<std::vector<CString>> rows;
        int shrinkAfter;
        std::string expected;
    };
    const std::string head = "\"Keyword\",\"Search Result\"\n";
    const Case cases[] = {
        {"empty list", {}, -1, head + "\n"},
        {"rows in display order",
         {{u"b \"x\"", u"1,000"}, {u"a", u"2"}},
         -1,
         head + "\"b \"\"x\"\"\",\"1,000\"\n\"a\",\"2\"\n\n"},
        {"the count shrinks during the export",
         {{u"a", u"1"}, {u"b", u"2"}, {u"c", u"3"}},
         2,
         head + "\"a\",\"1\"\n\"b\",\"2\"\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeList list;
        list.m_rows = c.rows;
        list.m_nShrinkAfter = c.shrinkAfter;
        ASSERT_TRUE(ExportListCsv(list, WOut("list.csv")));
        EXPECT_EQ(ReadFileBytes(Out("list.csv")), Crlf(c.expected)); // no byte-order mark
    }
}

TEST_F(CsvExportTest, ListFileFailuresShowCreatingMessage) {
    FakeList list;
    fs::create_directory(Out("folder.csv"));
    EXPECT_FALSE(ExportListCsv(list, WOut("folder.csv")));
    ExpectOneMessage("Failed in creating " + Out("folder.csv"));
    if (access("/dev/full", W_OK) == 0) {
        EXPECT_FALSE(ExportListCsv(list, u"/dev/full"));
        ExpectOneMessage("Failed in creating /dev/full");
    }
}

TEST_F(CsvExportTest, TitleRowStopsAtTheEndRow) {
    CTFile file;
    ASSERT_TRUE(file.Open(WOut("t.csv"), u"wb"));
    EXPECT_TRUE(WriteCsvTitleRow(g_KeywordResultColumns, file));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadFileBytes(Out("t.csv")), "\"Competitor\",\"Title\",\"URL\",\"Position\"\n");
}

std::string WrittenField(const CString& text, const CString& path) {
    FakeList list;
    list.m_columns.resize(1);
    list.m_rows = {{text}};
    EXPECT_TRUE(ExportListCsv(list, path));
    const std::string file = ReadFileBytes(NativePath(path));
    const size_t line = file.find("\r\n") + 2; // after the heading line
    return file.substr(line, file.find("\r\n", line) - line);
}

} // namespace
