#include "lib/src/Tovan/ReportTemplate.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "lib/src/Tovan/Utf8.h"
#include "platform/LogSink.h"
#include "support/ErrorLogSwitch.h"
#include "support/TempDir.h"

namespace {

std::string Fixture(const std::string& name) {
    return ReadFileBytes(std::string(VARNOLT_FIXTURES) + "/template/" + name);
}

std::vector<CString> Strings(std::initializer_list<const char16_t*> items) {
    std::vector<CString> out;
    for (const char16_t* s : items)
        out.emplace_back(s);
    return out;
}

struct Loaded {
    bool ok = false;
    std::string log;
};

// Loads a template from dir holding main.xml, with the error log on so the reasons are seen.
Loaded LoadFrom(const TempDir& dir, CReportTemplate& t) {
    ErrorLogSwitch on(true);
    CLogCapture capture;
    t.m_strFolder = dir.WPath();
    Loaded r;
    r.ok = t.Load(dir.WFile("main.xml"));
    r.log = capture.Text();
    return r;
}

// A "SERIOUS ERROR" line whose message is exactly text.
bool HasSeriousLine(const std::string& log, const std::string& text) {
    size_t start = 0;
    for (size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = log.substr(start, end - start);
        if (line.find(" : SERIOUS ERROR! ") != std::string::npos && line.size() >= text.size() + 2 &&
            line.compare(line.size() - text.size() - 2, std::string::npos, ": " + text) == 0)
            return true;
    }
    return false;
}

struct Case {
    const char* fixture;
    // The text of the exception that fails the load; null when the load succeeds.
    const char* thrown;
    std::function<void(const CReportTemplate&)> check;
};

} // namespace

TEST(ReportTemplate, DescriptionVariantsLoadOrFailWithTheirExactReason) {
    const Case cases[] = {
        {"only-name.xml", nullptr,
         [](const CReportTemplate& t) {
             EXPECT_EQ(t.GetName(), "Standard");
             EXPECT_EQ(t.m_strAuthor, "");
             EXPECT_EQ(t.m_strIndexFile, "");
             EXPECT_EQ(t.m_strIndexText, "");
             EXPECT_EQ(t.m_strLeftMenuText, "");
             EXPECT_EQ(t.m_PageStyle.m_strHeaderText, "");
             EXPECT_EQ(t.m_TableStyle.m_strFooterText, "");
             EXPECT_EQ(t.m_TableStyle.m_strWeekendRowClass, "");
             EXPECT_TRUE(t.m_arrCopyFiles.IsEmpty());
             EXPECT_EQ(t.m_ChartStyle.m_nFontSize, 9);
         }},
        {"name-without-text.xml", "name value is missed", nullptr},
        {"copy-file-without-name.xml", "\"name\" node is missed", nullptr},
        {"copy-file-name-without-text.xml", "\"name\" node value is missed", nullptr},
        {"empty-row-class.xml", "class value is missed", nullptr},
        {"font-size-empty.xml", "size value is missed", nullptr},
        // The header's own failure is not the table's, but a throw inside it is.
        {"table-header-without-name.xml", "\"name\" node is missed", nullptr},
        {"three-copy-files.xml", nullptr,
         [](const CReportTemplate& t) {
             EXPECT_EQ(t.m_arrCopyFiles.vec(), Strings({u"style.css", u"img/a.gif", u"menu.js"}));
         }},
        {"enclosing-template.xml", nullptr,
         [](const CReportTemplate& t) {
             EXPECT_EQ(t.GetName(), "Blue");
             EXPECT_EQ(t.m_strIndexFile, "index.html");
             EXPECT_EQ(t.m_strLeftMenuFile, "left.html");
             EXPECT_EQ(t.m_arrCopyFiles.vec(), Strings({u"style.css"}));
         }},
        {"escapes.xml", nullptr,
         [](const CReportTemplate& t) {
             EXPECT_EQ(t.GetName(), "Blue");
             EXPECT_EQ(t.m_strAuthor, "Jo Doe #1");
             EXPECT_EQ(t.m_strVersion, "1.2");
         }},
        {"two-pagestyles.xml", nullptr,
         [](const CReportTemplate& t) { EXPECT_EQ(t.m_PageStyle.m_strHeaderFile, "first.html"); }},
        {"later-node-wins.xml", nullptr,
         [](const CReportTemplate& t) {
             EXPECT_EQ(t.GetName(), "Second");
             EXPECT_EQ(t.m_SectionStyle.m_strFooterFile, "second.html");
         }},
        {"row-classes.xml", nullptr,
         [](const CReportTemplate& t) {
             EXPECT_EQ(t.m_TableStyle.m_strTitleRowClass, "title");
             EXPECT_EQ(t.m_TableStyle.m_strSolidRowClass, "solid");
             EXPECT_EQ(t.m_TableStyle.m_strOddRowClass, "odd");
             EXPECT_EQ(t.m_TableStyle.m_strEvenRowClass, "");
             EXPECT_EQ(t.m_TableStyle.m_strSummaryRowClass, "sum");
             EXPECT_EQ(t.m_TableStyle.m_strWeekendRowClass, "solid");
         }},
        {"weekend-row-class.xml", nullptr,
         [](const CReportTemplate& t) { EXPECT_EQ(t.m_TableStyle.m_strWeekendRowClass, "weekend"); }},
        {"font-size-12pt.xml", nullptr,
         [](const CReportTemplate& t) {
             EXPECT_EQ(t.m_ChartStyle.m_strFontName, "Verdana");
             EXPECT_EQ(t.m_ChartStyle.m_nFontSize, 12);
             EXPECT_EQ(t.m_ChartStyle.m_strHtmlFile, "chart.html");
             EXPECT_EQ(t.m_ChartStyle.m_strHtmlText, "");
         }},
        {"font-size-pt.xml", nullptr, [](const CReportTemplate& t) { EXPECT_EQ(t.m_ChartStyle.m_nFontSize, 0); }},
        {"font-without-size.xml", nullptr, [](const CReportTemplate& t) { EXPECT_EQ(t.m_ChartStyle.m_nFontSize, 9); }},
        {"font-size-huge.xml", nullptr,
         [](const CReportTemplate& t) { EXPECT_EQ(t.m_ChartStyle.m_nFontSize, INT_MAX); }},
        {"font-size-huge-negative.xml", nullptr,
         [](const CReportTemplate& t) { EXPECT_EQ(t.m_ChartStyle.m_nFontSize, INT_MIN); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        TempDir dir;
        WriteFileBytes(dir.File("main.xml"), Fixture(c.fixture));
        CReportTemplate t;
        const Loaded r = LoadFrom(dir, t);
        if (c.thrown) {
            EXPECT_FALSE(r.ok);
            // The serious line and the load's own line both carry the exact text.
            EXPECT_TRUE(HasSeriousLine(r.log, c.thrown)) << r.log;
            EXPECT_NE(r.log.find(std::string("not loaded: ") + c.thrown + "\r\n"), std::string::npos) << r.log;
        } else {
            ASSERT_TRUE(r.ok) << r.log;
            c.check(t);
        }
    }
}

TEST(ReportTemplate, MissingOrUnreadableDescriptionFailsTheLoad) {
    TempDir dir;
    CReportTemplate missing;
    EXPECT_FALSE(LoadFrom(dir, missing).ok);

    // An opening tag that never ends is a plain syntax error, not an exception.
    WriteFileBytes(dir.File("main.xml"), "<name>Blue</name>\n<copyfiles\n");
    CReportTemplate broken;
    EXPECT_FALSE(LoadFrom(dir, broken).ok);

    // A closing tag that does not match throws inside the reader; the load still just fails.
    WriteFileBytes(dir.File("main.xml"), "<name>Blue</author>\n");
    CReportTemplate mismatched;
    EXPECT_FALSE(LoadFrom(dir, mismatched).ok);
}

TEST(ReportTemplate, PiecesThatAreMissingEmptyOrFoldersGiveEmptyTextsAndAZeroByteEndsAText) {
    TempDir dir;
    WriteFileBytes(dir.File("main.xml"), Fixture("pieces.xml"));
    WriteFileBytes(dir.File("empty.html"), "");
    ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0700), 0);
    WriteFileBytes(dir.File("sub/inner.html"), "<p>inner</p>\r\n");
    WriteFileBytes(dir.File("zero.html"), std::string("0123456789\0after", 16));

    CReportTemplate t;
    const Loaded r = LoadFrom(dir, t);
    ASSERT_TRUE(r.ok) << r.log;
    EXPECT_EQ(t.m_strIndexFile, "missing.html");
    EXPECT_EQ(t.m_strIndexText, "");
    EXPECT_EQ(t.m_strLeftMenuText, "");
    EXPECT_EQ(t.m_PageStyle.m_strHeaderFile, "sub");
    EXPECT_EQ(t.m_PageStyle.m_strHeaderText, "");
    // Read as bytes: the CR stays.
    EXPECT_EQ(t.m_PageStyle.m_strFooterFile, "sub/inner.html");
    EXPECT_EQ(t.m_PageStyle.m_strFooterText, "<p>inner</p>\r\n");
    EXPECT_EQ(t.m_TableStyle.m_strHeaderText, "0123456789");
    // No footer named: the path is the template folder itself.
    EXPECT_EQ(t.m_TableStyle.m_strFooterText, "");
    EXPECT_EQ(t.m_SectionStyle.m_strHeaderText, "");
}

TEST(ReportTemplate, APieceThatExistsButCannotBeReadFailsTheLoad) {
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not stop root";
    TempDir dir;
    WriteFileBytes(dir.File("main.xml"),
                   "<name>Blue</name>\n<indexfile><file><name>index.html</name></file></indexfile>\n");
    WriteFileBytes(dir.File("index.html"), "<html></html>");
    ASSERT_EQ(chmod(dir.File("index.html").c_str(), 0), 0);
    CReportTemplate t;
    EXPECT_FALSE(LoadFrom(dir, t).ok);
}

TEST(ReportTemplate, PiecesAreReadFromTheTemplateFolderOnly) {
    TempDir outside;
    WriteFileBytes(outside.File("secret.html"), "secret");
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0700), 0);
    WriteFileBytes(dir.File("sub/inner.html"), "inner");
    const std::string climb = "../" + outside.path().substr(outside.path().rfind('/') + 1) + "/secret.html";
    struct {
        const char* name;
        std::string piece;
        bool ok;
        std::string text;
    } const cases[] = {
        {"a sub-folder", "sub/inner.html", true, "inner"},
        {"an absolute name stays under the folder", "/sub/inner.html", true, "inner"},
        {"a climb out", climb, false, ""},
        {"backslashes are part of the name", "..\\x.html", true, ""},
        {"a climb back in", "sub/../sub/inner.html", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(dir.File("main.xml"),
                       "<name>Blue</name>\n<indexfile><file><name>" + c.piece + "</name></file></indexfile>\n");
        CReportTemplate t;
        const Loaded r = LoadFrom(dir, t);
        EXPECT_EQ(r.ok, c.ok) << r.log;
        EXPECT_EQ(t.m_strIndexText, c.text);
    }
}

TEST(ReportTemplate, CopyFilesInsideTheFolder) {
    CReportTemplate t;
    t.m_strFolder = u"/P/template/blue";
    struct {
        const char16_t* name;
        bool inside;
    } const cases[] = {
        {u"style.css", true},
        {u"\\img\\a.gif", true},
        {u"/img/a.gif", true},
        {u"//etc/hostname", false},
        {u"\\\\srv\\share\\x.css", false},
        {u"../general/style.css", false},
        {u"img\\..\\..\\x.css", false},
        {u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8String(CString(c.name)));
        EXPECT_EQ(t.IsInsideFolder(c.name), c.inside);
    }
}

TEST(ReportTemplate, FullPathOfCopyFiles) {
    CReportTemplate t;
    t.m_strFolder = u"/P/template/blue";
    struct {
        const char16_t* name;
        const char16_t* path;
    } const cases[] = {
        {u"style.css", u"/P/template/blue/style.css"},
        {u"\\img\\a.gif", u"/P/template/blue/img/a.gif"},
        {u"/img/a.gif", u"/P/template/blue/img/a.gif"},
        // No drive letters here: a colon is an ordinary character.
        {u"D:\\x.css", u"/P/template/blue/D:/x.css"},
        {u"\\\\srv\\share\\x.css", u"//srv/share/x.css"},
        {u"//srv/share/x.css", u"//srv/share/x.css"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8String(CString(c.name)));
        EXPECT_EQ(t.GetFullPath(c.name), CString(c.path));
    }
}
