#include "report/ReportGenerator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/src/Tovan/ReportOption.h"
#include "lib/src/Tovan/ReportTemplate.h"
#include "lib/src/Tovan/TFile.h"
#include "report/CsvExport.h"
#include "report/MainFrameLink.h"
#include "report/ReportEntries.h"
#include "support/ReportFixture.h"

#include <map>

namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(VARNOLT_FIXTURES) + "/report";

std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(e.path(), folder).string());
    return names;
}

class ReportGeneratorTest : public ReportFixture {
protected:
    bool Generate(int rowLimit = 0, const char16_t* templateName = u"general") {
        CReportGenerator generator{m_dm};
        const bool ok = generator.GenerateHtmlReport(WOut(), rowLimit, templateName, u"index", u"html");
        m_indexPath = generator.GetIndexPath();
        return ok;
    }
    std::string Page(const std::string& name) const { return ReadFileBytes(Out(name)); }
    CString m_indexPath;
};

TEST_F(ReportGeneratorTest, GoldenPageOfOneProject) {
    AddProject(u"Shoes", ShoeKeywords(), kAllSections);
    ASSERT_TRUE(Generate());
    EXPECT_EQ(Page("index.html"), Crlf(ReadFileBytes(kFixtures + "/one-project.html")));
    EXPECT_EQ(m_indexPath, WOut("index.html"));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(ReportGeneratorTest, FilesWrittenForEachLayout) {
    struct Case {
        const char* name;
        std::vector<unsigned> flags; // one project per entry
        const char16_t* templateName;
        std::set<std::string> files;
        bool textModeIndex; // the index path holds a lone project's page
    };
    const std::set<std::string> copied = {"style.css", "dot.gif"};
    auto with = [&](std::set<std::string> extra) {
        extra.insert(copied.begin(), copied.end());
        return extra;
    };
    const Case cases[] = {
        {"nothing exported", {0, 0}, u"general", copied, false},
        {"one project", {0, kKeywordList}, u"general", with({"index.html"}), true},
        {"first and third of three",
         {kAllSections, 0, kCompetitorList},
         u"general",
         with({"prj0.html", "prj2.html", "menu.js", "index.html", "left.html"}),
         false},
        {"template without a left-menu page",
         {kKeywordList, kKeywordList},
         u"noleftmenu",
         with({"prj0.html", "prj1.html", "menu.js", "index.html"}),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        m_dm.m_arrProjects.RemoveAll();
        for (unsigned flags : c.flags)
            AddProject(u"P", ShoeKeywords(), flags);
        CReportGenerator generator{m_dm};
        ASSERT_TRUE(generator.GenerateHtmlReport(out.WPath(), 0, c.templateName, u"index", u"html"));
        EXPECT_EQ(FilesIn(out.path()), c.files);
        EXPECT_TRUE(m_messages.empty());
        if (c.files.count("index.html")) {
            // A lone project's page is written in text mode; the index page of several in binary.
            EXPECT_EQ(ReadFileBytes(out.File("index.html")).find('\r') != std::string::npos, c.textModeIndex);
        }
    }
}

TEST_F(ReportGeneratorTest, MenuScriptIndexAndLeftMenuOfTwoExportedProjects) {
    AddProject(u"Shoes", ShoeKeywords(), kKeywordList);
    AddProject(u"Hidden", ShoeKeywords(), 0);
    AddProject(u"Boots", ShoeKeywords(), kCompetitorAds);
    ASSERT_TRUE(Generate());
    EXPECT_EQ(Page("menu.js"), Crlf("rightframe = \"basefrm\"\n"
                                    "AutoClose = 1\n"
                                    "USETEXTLINKS = 1\n"
                                    "STARTALLOPEN = 0\n"
                                    "ICONPATH = ''\n"
                                    "foldersTree = gFld(\"<p>Table of Contents</p>\")\n"
                                    "insDoc(foldersTree, gLnk(\"R\", \"Shoes\", \"prj0.html\"))\n"
                                    "insDoc(foldersTree, gLnk(\"R\", \"Boots\", \"prj2.html\"))\n"));
    const std::string root =
        "        <div id=\"domRoot\">\n"
        "<div style=\"display: block;\">\n"
        "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\">\n"
        "<tbody>\n"
        "<tr>\n"
        "<td valign=\"top\"><a><img src=\"ftv2folderopen.gif\" height=\"0\" width=\"0\"></a></td>\n"
        "<td nowrap=\"nowrap\" valign=\"middle\" width=\"100%\"></td>\n"
        "</tr>\n"
        "</tbody>\n"
        "</table>\n"
        "</div>\n";
    EXPECT_EQ(root.size(), 301u);
    auto node = [](const std::string& image, const std::string& page, const std::string& name) {
        return "                    <div style=\"display: block;\">\n"
               "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\">\n"
               "<tbody>\n"
               "<tr>\n"
               "<td valign=\"top\"><img src=\"ftv2blank.gif\" height=\"22\" width=\"16\"></td>\n"
               "<td valign=\"top\"><img src=\"" +
               image +
               "\" height=\"22\" width=\"16\"></td>\n"
               "<td valign=\"top\"><a href=\"" +
               page +
               "\" target=\"basefrm\"><img src=\"ftv2doc.gif\" border=\"0\"></a></td>\n"
               "<td nowrap=\"nowrap\" valign=\"middle\" width=\"100%\"><a href=\"" +
               page + "\" target=\"basefrm\">" + name +
               "</a></td>\n"
               "</tr>\n"
               "</tbody>\n"
               "</table>\n"
               "</div>\n";
    };
    const std::string menu =
        root + node("ftv2node.gif", "prj0.html", "Shoes") + node("ftv2lastnode.gif", "prj2.html", "Boots") + "</div>";
    // The index and left-menu pages see the report title and the last exported project, but no
    // section name.
    EXPECT_EQ(Page("index.html"), "<index>Varnolt report|Boots||.png|prj0.html\n" + menu + "</index>\n");
    EXPECT_EQ(Page("left.html"), "<menu>Varnolt report\n" + menu + "</menu>\n");
}

TEST_F(ReportGeneratorTest, ProjectNameWithAQuoteIsEscapedInTheMenus) {
    AddProject(u"Say \"hi\"", ShoeKeywords(), kKeywordList);
    AddProject(u"B", ShoeKeywords(), kKeywordList);
    ASSERT_TRUE(Generate());
    EXPECT_NE(Page("menu.js").find("gLnk(\"R\", \"Say &quot;hi&quot;\", \"prj0.html\")"), std::string::npos);
    EXPECT_NE(Page("index.html").find("target=\"basefrm\">Say &quot;hi&quot;</a>"), std::string::npos);
}

TEST_F(ReportGeneratorTest, RowLimitCutsListsAndTables) {
    struct Case {
        const char* name;
        int limit;
        unsigned flags;
        size_t sections;     // keyword sections (return lines)
        size_t firstListRow; // the ad count the keyword list starts with, 0 without a list
        size_t largestTable; // most rows of any keyword ad table
    };
    const Case cases[] = {
        {"no limit", 0, kKeywordList | kKeywordAds, 12, 12, 12},
        {"5 with the keyword list", 5, kKeywordList | kKeywordAds, 5, 12, 5},
        {"5 without the keyword list", 5, kKeywordAds, 12, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        m_dm.m_arrProjects.RemoveAll();
        AddProject(u"P", CountedKeywords(12), c.flags);
        CReportGenerator generator{m_dm};
        ASSERT_TRUE(generator.GenerateHtmlReport(out.WPath(), c.limit, u"general", u"index", u"html"));
        const std::string page = ReadFileBytes(out.File("index.html"));
        EXPECT_EQ(Count(page, "Return to Keyword list"), c.sections);
        if (c.firstListRow) {
            // Greatest ad count first.
            EXPECT_NE(page.find("<a href=\"#k" + std::to_string(c.firstListRow) + "\">"), std::string::npos);
            const size_t listEnd = page.find("<p>end Keywords</p>");
            ASSERT_NE(listEnd, std::string::npos);
            const size_t listed = Count(page.substr(0, listEnd), "<a href=\"#k");
            EXPECT_EQ(listed, c.limit ? size_t(c.limit) : 12u);
        }
        // Only the listed keywords (the ones with the most ads) get sections when the list is cut.
        EXPECT_EQ(page.find("name=\"k1\"") != std::string::npos, c.sections == 12);
        EXPECT_NE(page.find("name=\"k12\""), std::string::npos);
        size_t largest = 0;
        for (size_t at = page.find("AdWords Report\r\n|"); at != std::string::npos;
             at = page.find("AdWords Report\r\n|", at + 1)) {
            const size_t end = page.find("</table>", at);
            largest = std::max(largest, Count(page.substr(at, end - at), "<tr class=\"") - 1);
        }
        EXPECT_EQ(largest, c.largestTable);
    }
}

TEST_F(ReportGeneratorTest, OnlyTheKeywordListStillWritesEveryAnchorAndReturnLine) {
    AddProject(u"Shoes", ShoeKeywords(), kKeywordList);
    ASSERT_TRUE(Generate());
    const std::string page = Page("index.html");
    for (const char* anchor : {"red_shoes", "blue_shoes", "shoeshop_com", "bargains_net"})
        EXPECT_NE(page.find(std::string("<a name=\"") + anchor + "\""), std::string::npos) << anchor;
    EXPECT_EQ(page.find("name=\"wiki_org\""), std::string::npos);
    EXPECT_EQ(Count(page, "Return to Keyword list"), 2u);
    EXPECT_EQ(Count(page, "Return to Competitor list"), 2u);
    // Keyword sections have no header or footer without a keyword table; competitor ones do.
    EXPECT_EQ(page.find("<h2>Keyword: ["), std::string::npos);
    EXPECT_EQ(Count(page, "<h2>Competitor: ["), 2u);
    EXPECT_EQ(page.find("<table><caption>Keyword: ["), std::string::npos);
}

TEST_F(ReportGeneratorTest, ExportLeavesTheSummariesAsTheyWere) {
    const int i = AddProject(u"Shoes", ShoeKeywords(), kAllSections);
    CPrjStatData& stat = m_dm.m_arrProjects[i].m_PrjStat;
    // bargains.net advertises on "red shoes", which the summaries no longer hold.
    ASSERT_TRUE(stat.m_mapKeywords.RemoveKey(u"red shoes"));
    auto snapshot = [&] {
        std::map<std::u16string, std::pair<int64_t, int32_t>> out;
        for (POSITION pos = stat.m_mapKeywords.GetStartPosition(); pos;) {
            auto* e = stat.m_mapKeywords.GetNextAssoc(pos);
            out[e->key.str()] = {e->value.m_nOffset, e->value.m_nAdCount};
        }
        for (POSITION pos = stat.m_mapDomains.GetStartPosition(); pos;) {
            auto* e = stat.m_mapDomains.GetNextAssoc(pos);
            out[u"domain " + e->key.str()] = {e->value.m_nOffset, e->value.m_nAdKeywords};
        }
        return out;
    };
    const auto before = snapshot();
    ASSERT_TRUE(Generate());
    EXPECT_EQ(snapshot(), before);
    // The ad row of a keyword without a summary ends after its top-of-page cell.
    const std::string page = Page("index.html");
    const size_t row = page.find("Cheap Reds", page.find("name=\"bargains_net\""));
    ASSERT_NE(row, std::string::npos);
    const std::string rest = page.substr(row, page.find("</tr>", row) - row);
    EXPECT_NE(rest.find("&nbsp;N&nbsp;</p></td>\r\n<td nowrap><p align=\"right\">&nbsp;&nbsp;</p></td>"),
              std::string::npos);
}

TEST_F(ReportGeneratorTest, ExportsLeaveTheRecordsTheLowerListsShow) {
    AddProject(u"Counted", CountedKeywords(3), kAllSections);
    const int i = AddProject(u"Shoes", ShoeKeywords(), kAllSections);
    CPrjStatData& stat = m_dm.m_arrProjects[i].m_PrjStat;
    const std::function<bool()> exports[] = {
        [&] { return Generate(); },
        [&] { return ExportProjectsCsv(m_dm, WOut("out.csv"), 0); },
    };
    for (const auto& exportAll : exports) {
        // The lower lists show blue shoes, then bargains.net, as the user left them.
        ASSERT_TRUE(m_dm.LoadKeywordDetail(i, FindSummary(stat.m_mapKeywords, u"blue shoes")->m_nOffset));
        ASSERT_TRUE(exportAll());
        EXPECT_EQ(m_dm.m_nDetailProject, i);
        ASSERT_EQ(m_dm.m_KeywordDetail.m_arrAds.GetSize(), 1);
        EXPECT_EQ(m_dm.m_KeywordDetail.m_arrAds[0].m_strTitle, u"Blue Shoes");
        EXPECT_EQ(m_dm.m_DomainDetail.m_mapAds.GetCount(), 0);

        ASSERT_TRUE(m_dm.LoadDomainDetail(i, FindSummary(stat.m_mapDomains, u"bargains.net")->m_nOffset));
        ASSERT_TRUE(exportAll());
        EXPECT_EQ(m_dm.m_nDetailProject, i);
        EXPECT_EQ(m_dm.m_KeywordDetail.m_arrAds.GetSize(), 0);
        ASSERT_EQ(m_dm.m_DomainDetail.m_mapAds.GetCount(), 1);
        EXPECT_NE(FindSummary(m_dm.m_DomainDetail.m_mapAds, u"red shoes"), nullptr);
    }
}

TEST_F(ReportGeneratorTest, PageDataAppearsAsTextInCellsAndTitles) {
    const std::u16string evil = u"<img src=x onerror=alert(1)>";
    AddProject(u"Shoes",
               {{std::u16string(u"a\0b", 3),
                 10,
                 {{evil, u"http://" + evil, evil, false}},
                 {{evil, u"http://" + evil + u"/r"}}}},
               kAllSections);
    ASSERT_TRUE(Generate());
    const std::string page = Page("index.html");
    EXPECT_EQ(page.find("<img src=x"), std::string::npos);
    EXPECT_NE(page.find("<h2>Competitor: [&lt;img src=x onerror=alert(1)&gt;]\r\n</h2>"), std::string::npos);
    // Ad title, ad description, result title, and the plain competitor cell of the result.
    EXPECT_GE(Count(page, "&nbsp;&lt;img src=x onerror=alert(1)&gt;&nbsp;"), 4u);
    // A zero in a keyword is left out of the titles.
    EXPECT_NE(page.find("<h2>Keyword: [ab]\r\n</h2>"), std::string::npos);
    EXPECT_EQ(page.find('\0'), std::string::npos);
}

TEST_F(ReportGeneratorTest, TheMainWindowsProjectIsCurrentUntilAPageSetsItsOwn) {
    struct Frame : IMainFrameLink {
        bool GetCurrentProjectId(int& id) const override {
            id = 2;
            return true;
        }
    } frame;
    AddProject(u"First", ShoeKeywords(), kKeywordList);
    AddProject(u"Second", ShoeKeywords(), 0);
    CReportGenerator generator{m_dm};
    generator.SelectCurrentProject();
    EXPECT_EQ(generator.m_pCurProject, nullptr);
    IMainFrameLink* previous = SetMainFrameLink(&frame);
    generator.SelectCurrentProject();
    SetMainFrameLink(previous);
    EXPECT_EQ(generator.m_pCurProject, &m_dm.m_arrProjects[1]);
}

TEST_F(ReportGeneratorTest, FailuresShowTheirMessageAndStop) {
    struct Case {
        const char* name;
        int projects;
        std::string blocked; // a folder stands there
        std::string message;
    };
    const Case cases[] = {
        {"project page", 2, "prj1.html", "Failed in creating %s"},
        {"lone project page", 1, "index.html", "Failed in creating %s"},
        {"menu script", 2, "menu.js", "Failed in creating %s"},
        {"index page", 2, "index.html", "Failed in creating %s"},
        {"left-menu page", 2, "left.html", "Failed in creating %s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        m_dm.m_arrProjects.RemoveAll();
        for (int p = 0; p < c.projects; ++p)
            AddProject(u"P", ShoeKeywords(), kKeywordList);
        ASSERT_TRUE(fs::create_directory(out.File(c.blocked)));
        CReportGenerator generator{m_dm};
        EXPECT_FALSE(generator.GenerateHtmlReport(out.WPath(), 0, u"general", u"index", u"html"));
        ExpectOneMessage("Failed in creating " + out.File(c.blocked));
    }
}

TEST_F(ReportGeneratorTest, APageThatCannotBeWrittenIsReported) {
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no writable /dev/full";
    AddProject(u"A", ShoeKeywords(), kAllSections);
    AddProject(u"B", ShoeKeywords(), kAllSections);
    ASSERT_EQ(symlink("/dev/full", Out("prj0.html").c_str()), 0);
    EXPECT_FALSE(Generate());
    ExpectOneMessage("Failed in creating " + Out("prj0.html"));
    EXPECT_FALSE(fs::exists(Out("prj1.html")));
}

TEST_F(ReportGeneratorTest, ReadOnlyFilesOfAnEarlierExportAreReplacedButNotItsPages) {
    AddProject(u"A", ShoeKeywords(), kKeywordList);
    AddProject(u"B", ShoeKeywords(), kKeywordList);
    auto mode = [&](const char* name) {
        struct stat st {};
        EXPECT_EQ(stat(Out(name).c_str(), &st), 0) << name;
        return st.st_mode & 0777;
    };
    for (const char* name : {"menu.js", "index.html", "left.html", "style.css", "prj0.html"}) {
        WriteFileBytes(Out(name), "old");
        chmod(Out(name).c_str(), 0444);
    }
    const bool asRoot = geteuid() == 0; // root opens a read-only file all the same
    EXPECT_EQ(Generate(), asRoot);
    if (!asRoot) {
        ExpectOneMessage("Failed in creating " + Out("prj0.html"));
        chmod(Out("prj0.html").c_str(), 0644);
        ASSERT_TRUE(Generate());
    }
    for (const char* name : {"menu.js", "index.html", "left.html", "style.css"}) {
        EXPECT_EQ(mode(name), 0644u) << name;
        EXPECT_NE(Page(name), "old") << name;
    }
    EXPECT_EQ(mode("prj0.html"), asRoot ? 0444u : 0644u);
}

TEST_F(ReportGeneratorTest, BadTemplateFilesFailTheCopy) {
    TempDir templates;
    const std::string folder = templates.File("t");
    fs::create_directory(folder);
    WriteFileBytes(folder + "/main.xml",
                   "<template><name>t</name><copyfiles><file><name>a.css</name></file><file><name>pipe</name></file>"
                   "</copyfiles></template>");
    WriteFileBytes(folder + "/a.css", "css");
    LoadTemplates(templates.path());
    AddProject(u"A", ShoeKeywords(), kKeywordList);

    // The FIFO is not there yet: a missing file.
    EXPECT_FALSE(Generate(0, u"t"));
    ExpectOneMessage("Failed in copying " + folder + "/pipe to " + Out("pipe"));

    ASSERT_EQ(mkfifo((folder + "/pipe").c_str(), 0600), 0);
    EXPECT_FALSE(Generate(0, u"t")); // returns at once: a FIFO is not copied
    ExpectOneMessage("Failed in copying " + folder + "/pipe to " + Out("pipe"));
    EXPECT_EQ(ReadFileBytes(Out("a.css")), "css"); // copied before the failure, it stays

    // Into the template's own folder: the copy would truncate its source.
    CReportGenerator generator{m_dm};
    EXPECT_FALSE(generator.GenerateHtmlReport(FromNativePath(folder), 0, u"t", u"index", u"html"));
    ExpectOneMessage("Failed in copying " + folder + "/a.css to " + folder + "/a.css");
    EXPECT_EQ(ReadFileBytes(folder + "/a.css"), "css");
}

TEST_F(ReportGeneratorTest, NamesThatClimbOutOfTheirFolderAreRefused) {
    AddProject(u"A", ShoeKeywords(), kKeywordList);
    AddProject(u"B", ShoeKeywords(), kKeywordList);
    TempDir parent;
    const std::string out = parent.File("out");

    CReportGenerator copy{m_dm};
    EXPECT_FALSE(copy.GenerateHtmlReport(FromNativePath(out), 0, u"dotdotcopy", u"index", u"html"));
    ExpectOneMessage("Failed in copying " + kFixtures + "/dotdotcopy/../general/style.css to " + out + "/style.css");
    EXPECT_TRUE(FilesIn(out).empty());

    // The left-menu page is a piece of the template too: a name that leaves the template folder
    // fails the template's load, so it is never offered.
    EXPECT_NE(CReportTemplateManager::GetInstance().FindTemplate("dotdotmenu")->GetName(), "dotdotmenu");
    // Should such a name reach an export, the page is still not written outside its folder.
    CReportTemplate* climbing = CReportTemplateManager::GetInstance().FindTemplate("general");
    climbing->m_strLeftMenuFile = "../escaped.html";
    CReportGenerator menu{m_dm};
    menu.m_pTemplate = climbing;
    menu.m_strOutputFolder = FromNativePath(out);
    EXPECT_FALSE(menu.WriteLeftMenuPage());
    ExpectOneMessage("Failed in creating " + out + "/../escaped.html");
    EXPECT_FALSE(fs::exists(parent.File("escaped.html")));
}

TEST_F(ReportGeneratorTest, CopyFilesFromOutsideTheTemplateFolderAreRefused) {
    TempDir outside;
    WriteFileBytes(outside.File("hostname"), "private");
    TempDir templates;
    const std::string folder = templates.File("t");
    fs::create_directory(folder);
    AddProject(u"A", ShoeKeywords(), kKeywordList);
    // "//" + an absolute path names that file itself; two backslashes (doubled in main.xml) are
    // read as the same.
    for (const std::string& name : {"/" + outside.File("hostname"), "\\\\\\\\" + outside.File("hostname").substr(1)}) {
        SCOPED_TRACE(name);
        WriteFileBytes(folder + "/main.xml", "<template><name>t</name><copyfiles><file><name>" + name +
                                                 "</name></file></copyfiles></template>");
        LoadTemplates(templates.path());
        EXPECT_FALSE(Generate(0, u"t"));
        ExpectOneMessage("Failed in copying /" + outside.File("hostname") + " to " + Out("hostname"));
        EXPECT_FALSE(fs::exists(Out("hostname")));
    }
}

TEST_F(ReportGeneratorTest, ADamagedRecordFailsWithoutAMessage) {
    const int i = AddProject(u"A", ShoeKeywords(), kAllSections);
    AddProject(u"B", ShoeKeywords(), kAllSections);
    const std::string ostat = NativePath(m_dm.m_arrProjects[i].GetKeywordStatPath());
    fs::resize_file(ostat, fs::file_size(ostat) / 2);
    WriteFileBytes(Out("prj0.html"), "earlier export");
    EXPECT_FALSE(Generate());
    EXPECT_TRUE(m_messages.empty());
    // The page stopped part-way is dropped, the earlier one stays whole; nothing after it is
    // written and no temporary file is left.
    EXPECT_EQ(Page("prj0.html"), "earlier export");
    EXPECT_FALSE(fs::exists(Out("prj1.html")));
    EXPECT_FALSE(fs::exists(Out("menu.js")));
    for (const std::string& name : FilesIn(m_out.path()))
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(ReportGeneratorTest, NoTemplateLoadedFailsBeforeWritingAnything) {
    CReportTemplateManager::GetInstance().Clear();
    AddProject(u"A", ShoeKeywords(), kKeywordList);
    EXPECT_FALSE(Generate());
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(FilesIn(m_out.path()).empty());
}

TEST(ExpandTemplate, Placeholders) {
    struct Case {
        std::string piece;
        std::string expected;
    };
    const Case cases[] = {
        {"%ReportTitle%/%REPORTTITLE%", "T&lt;1&gt;/T&lt;1&gt;"},
        {"a%%b", "ab"},
        {"width: 100%;", "width: 100%;"},
        {"50% and 60%", "50% and 60%"},
        {"%foo% %pagetitle%", " T&lt;1&gt;"},
        {"%page-title%", "%page-title%"},
        {"%x-%tabletitle%", "%x-T&lt;1&gt;"},
        {"no signs", "no signs"},
        {"%sectionname%|%chartfile%|%chartwidth%x%chartheight%", "Opt_x|Opt_x.png|7x9"},
        {"%rightframe%%leftrame%%leftframe%%categorytitle%", "basefrmtreeframe"},
        {"%projectname%%timerrangesubtitle%", ""},
        {"%", "%"},
    };
    CReportGenerator generator{CQuillaryDataManager::GetInstance()};
    generator.m_strTitle = CString(std::u16string(u"T<1\0>", 5));
    CReportOption option(u"Name", u"Opt x");
    option.m_nChartWidth = 7;
    option.m_nChartHeight = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        std::string out = "stale";
        EXPECT_TRUE(CReportGenerator::ExpandTemplate(option, c.piece, generator, out));
        EXPECT_EQ(out, c.expected);
    }
}

TEST(ExpandTemplate, WritersNeedATemplateAndStopAtAZeroByte) {
    TempDir dir;
    CTFile file;
    ASSERT_TRUE(file.Open(dir.WFile("page.html"), u"wb"));
    CReportGenerator generator{CQuillaryDataManager::GetInstance()};
    CReportOption option;
    EXPECT_FALSE(CReportGenerator::WritePageHeader(option, file, generator));
    CReportTemplate t;
    t.m_PageStyle.m_strHeaderText = std::string("head\0tail", 9);
    t.m_SectionStyle.m_strFooterText = "%generationtime%";
    generator.m_pTemplate = &t;
    ScopedEnv tz("TZ", "UTC");
    tzset();
    CTestClock clock(0, 1267798029);
    CClockOverride override(clock);
    EXPECT_TRUE(CReportGenerator::WritePageHeader(option, file, generator));
    EXPECT_TRUE(CReportGenerator::WriteSectionFooter(option, file, generator));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadFileBytes(dir.File("page.html")), "headFri, Mar-05-2010 14:07:09");
}

TEST(ReportSortOrders, CompareByCountOrderAndPosition) {
    CPrjKeywordData k1, k2;
    k1.m_nAdCount = -5;
    k2.m_nAdCount = 3;
    EXPECT_EQ(CompareSummaryEntries(k1, k2), -1);
    EXPECT_EQ(CompareSummaryEntries(k2, k1), 1);
    EXPECT_EQ(CompareSummaryEntries(k1, k1), 0);
    CPrjDomainData d1, d2;
    d1.m_nAdKeywords = INT32_MAX;
    d2.m_nAdKeywords = INT32_MIN;
    EXPECT_EQ(CompareSummaryEntries(d1, d2), 1);
    CAdwordItem a1, a2;
    a1.m_nOrder = 2;
    a2.m_nOrder = 10;
    EXPECT_EQ(CompareAdEntries(a1, a2), -1);
    CSearchResultItem r1, r2;
    r1.m_nPosition = 4;
    r2.m_nPosition = 4;
    EXPECT_EQ(CompareResultEntries(r1, r2), 0);
}

} // namespace
