#include "ui/model/ExportCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "report/ListSource.h"
#include "report/MainFrameLink.h"
#include "support/ReportFixture.h"
#include "ui/model/ExportOptionModel.h"

namespace {

namespace fs = std::filesystem;

struct FakeHost : IExportCommandHost {
    std::function<void(CExportOptionModel&)> fill;
    int optionAnswer = IDOK;
    int resultAnswer = IDOK;
    int optionDialogs = 0;
    int resultDialogs = 0;
    int renumbers = 0;
    CString startLocation;
    int startRadio = -1;
    CString configPath;
    CString csvChosen;
    CString csvStartedAt;
    CString csvNameTyped;
    int csvDialogs = 0;

    void RenumberIfNeeded() override {
        ++renumbers;
        RenumberProjectsIfNeeded(configPath);
    }
    int RunExportOptionDialog(CExportOptionModel& model) override {
        ++optionDialogs;
        model.OnInitDialog();
        startLocation = model.m_strLocationText;
        startRadio = model.m_nRadio;
        if (fill)
            fill(model);
        return optionAnswer == IDOK && model.OnOK() ? IDOK : IDCANCEL;
    }
    int RunExportResultDialog() override {
        ++resultDialogs;
        return resultAnswer;
    }
    bool ChooseListCsvFile(const CString& folder, const CString& name, CString& path) override {
        ++csvDialogs;
        csvStartedAt = folder;
        csvNameTyped = name;
        path = csvChosen;
        return !csvChosen.IsEmpty();
    }
};

struct Frame : IMainFrameLink {
    bool GetCurrentProjectId(int& id) const override {
        id = 1;
        return true;
    }
    CString GetListTitle(int) const override { return u"Shoes - Keywords"; }
};

struct OneRowList : IListSource {
    std::vector<CListColInitParam> columns{{113, LVCFMT_LEFT, 100, eColumnText}};
    const std::vector<CListColInitParam>& GetColumns() const override { return columns; }
    int GetItemCount() const override { return 1; }
    CString GetItemText(int, int) const override { return u"shoes"; }
    EListTitleKind GetTitleKind() const override { return eListKeywords; }
};

class ExportCommandsTest : public ReportFixture {
protected:
    ExportCommandsTest() {
        m_previousFrame = SetMainFrameLink(&m_frame);
        m_previousShell = SetShellOpenHook([this](const std::string& target) {
            m_opened.push_back(target);
            return true;
        });
        m_dm.m_strExportPath.Empty();
        m_host.configPath = m_data.WFile("config.ml");
        AddProject(u"Shoes", {{u"red shoes", 100, {{u"Ad", u"shop.com", u"text"}}, {}}}, 0);
    }
    ~ExportCommandsTest() override {
        SetMainFrameLink(m_previousFrame);
        SetShellOpenHook(m_previousShell);
        m_dm.m_strExportPath.Empty();
    }

    // What the user types; the fixture's first template by name is one that cannot be copied.
    void Type(const CString& location, bool checkAll = false) {
        m_host.fill = [location, checkAll](CExportOptionModel& model) {
            model.m_strLocationText = location;
            model.m_strTemplateText = u"general";
            if (checkAll)
                model.OnTreeButton(IDC_CHECK_ALL);
        };
    }

    Frame m_frame;
    IMainFrameLink* m_previousFrame;
    ShellOpenHook m_previousShell;
    std::vector<std::string> m_opened;
    FakeHost m_host;
    OneRowList m_list;
};

TEST_F(ExportCommandsTest, HtmlReportStoresTheLocationAsTypedAndOpensTheIndexPage) {
    Type(WOut() + u"/r-%yyyy%");
    ASSERT_TRUE(RunExportHtmlCommand(m_host, u"/home/u/Documents"));
    EXPECT_EQ(m_host.startLocation, u"/home/u/Documents");
    EXPECT_EQ(m_host.startRadio, 1);
    EXPECT_TRUE(fs::exists(Out("r-2010/index.html")));
    EXPECT_EQ(m_dm.m_strExportPath, WOut() + u"/r-%yyyy%");
    EXPECT_EQ(m_host.resultDialogs, 1);
    EXPECT_EQ(m_opened, std::vector<std::string>{Out("r-2010/index.html")});
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(ExportCommandsTest, EveryDialogStartsAtTheStoredPath) {
    m_dm.m_strExportPath = u"/stored/%yyyy%";
    m_host.optionAnswer = IDCANCEL;
    for (auto command : {RunExportHtmlCommand, RunExportCsvCommand}) {
        EXPECT_FALSE(command(m_host, u"/home/u/Documents"));
        EXPECT_EQ(m_host.startLocation, u"/stored/%yyyy%");
    }
    EXPECT_FALSE(RunExportListHtmlCommand(m_host, m_list, u"/home/u/Documents"));
    EXPECT_EQ(m_host.startLocation, u"/stored/%yyyy%");
    EXPECT_FALSE(RunExportListCsvCommand(m_host, m_list));
    EXPECT_EQ(m_host.csvStartedAt, u"/stored/%yyyy%");
    EXPECT_EQ(m_host.resultDialogs, 0);
}

TEST_F(ExportCommandsTest, CancelKeepsFlagsAndPath) {
    m_dm.m_strExportPath = u"/stored";
    SetExportFlags(m_dm.m_arrProjects[0], kKeywordResults);
    m_host.fill = [](CExportOptionModel& model) { model.OnTreeButton(IDC_CHECK_ALL); };
    m_host.optionAnswer = IDCANCEL;
    EXPECT_FALSE(RunExportHtmlCommand(m_host, u""));
    EXPECT_EQ(m_dm.m_strExportPath, u"/stored");
    const CQLProject& p = m_dm.m_arrProjects[0];
    EXPECT_TRUE(p.m_bExportKeywordResults);
    EXPECT_FALSE(p.m_bExportKeywordSummary);
    EXPECT_FALSE(p.m_bExportCompetitorAdWords);
}

TEST_F(ExportCommandsTest, ProjectsCsvOpensTheExpandedFile) {
    Type(WOut() + u"/p-%yyyy%.csv");
    m_host.resultAnswer = IDCANCEL;
    ASSERT_TRUE(RunExportCsvCommand(m_host, u""));
    EXPECT_EQ(m_host.startRadio, 0);
    EXPECT_TRUE(fs::exists(Out("p-2010.csv")));
    EXPECT_EQ(m_dm.m_strExportPath, WOut() + u"/p-%yyyy%.csv");
    EXPECT_TRUE(m_opened.empty());

    m_host.resultAnswer = IDOK;
    ASSERT_TRUE(RunExportCsvCommand(m_host, u""));
    EXPECT_EQ(m_opened, std::vector<std::string>{Out("p-2010.csv")});
}

TEST_F(ExportCommandsTest, ListExportsStoreTheirPaths) {
    Type(WOut() + u"/list-%yyyy%");
    ASSERT_TRUE(RunExportListHtmlCommand(m_host, m_list, u""));
    EXPECT_TRUE(fs::exists(Out("list-2010/index.html")));
    EXPECT_EQ(m_dm.m_strExportPath, WOut() + u"/list-%yyyy%");

    // The list's CSV file: a name without extension gets ".csv"; its folder is remembered.
    m_host.csvChosen = WOut("rows");
    ASSERT_TRUE(RunExportListCsvCommand(m_host, m_list));
    EXPECT_TRUE(fs::exists(Out("rows.csv")));
    EXPECT_EQ(m_dm.m_strExportPath, WOut());
    EXPECT_EQ(m_opened, (std::vector<std::string>{Out("list-2010/index.html"), Out("rows.csv")}));
}

// The save dialog asks before replacing only the name as typed; "rows" becomes rows.csv after
// it, so an existing rows.csv is asked about here, and No goes back to the dialog.
TEST_F(ExportCommandsTest, ListCsvAsksBeforeReplacingTheFileItsExtensionNames) {
    const std::string old = "kept\n";
    WriteFileBytes(Out("rows.csv"), old);
    struct Case {
        const char* name;
        std::vector<int> answers;
        bool exported;
        int dialogs;
    };
    const Case cases[] = {
        {"No, then Cancel in the dialog", {IDNO}, false, 2},
        {"Yes", {IDYES}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(Out("rows.csv"), old);
        std::vector<int> answers = c.answers;
        std::vector<std::string> asked;
        MessageBoxHook previous = SetMessageBoxHook([&](const CString& text, const CString&, unsigned style) {
            asked.push_back(Utf16ToUtf8(text.str()));
            EXPECT_EQ(style & MB_TYPEMASK, MB_YESNO);
            const int answer = answers.empty() ? IDNO : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            // Cancel in the dialog that comes back.
            m_host.csvChosen.Empty();
            return answer;
        });
        m_host.csvChosen = WOut("rows");
        m_host.csvDialogs = 0;
        m_host.resultDialogs = 0;
        EXPECT_EQ(RunExportListCsvCommand(m_host, m_list), c.exported);
        SetMessageBoxHook(previous);
        EXPECT_EQ(asked,
                  std::vector<std::string>{"A file named \"rows.csv\" already exists. Do you want to replace it?"});
        EXPECT_EQ(m_host.csvDialogs, c.dialogs);
        if (c.dialogs == 2) {
            // The dialog comes back with the name the file would get.
            EXPECT_EQ(m_host.csvNameTyped, u"rows.csv");
        }
        EXPECT_EQ(ReadFileBytes(Out("rows.csv")) != old, c.exported);
        EXPECT_EQ(m_host.resultDialogs, c.exported ? 1 : 0);
    }
    // A name the dialog itself asked about is not asked again.
    m_host.csvChosen = WOut("rows.csv");
    m_host.csvDialogs = 0;
    ASSERT_TRUE(RunExportListCsvCommand(m_host, m_list));
    EXPECT_EQ(m_host.csvDialogs, 1);
}

TEST_F(ExportCommandsTest, FailedExportStoresNothingAndShowsNoResult) {
    m_dm.m_strExportPath = u"/stored";
    fs::create_directories(Out("taken.csv"));
    struct Case {
        const char* name;
        std::function<bool()> run;
    };
    const Case cases[] = {
        {"projects CSV", [this] { return RunExportCsvCommand(m_host, u""); }},
        {"list CSV", [this] { return RunExportListCsvCommand(m_host, m_list); }},
        {"HTML report without templates",
         [this] {
             CReportTemplateManager::GetInstance().Clear();
             return RunExportHtmlCommand(m_host, u"");
         }},
    };
    Type(WOut("taken.csv"));
    m_host.csvChosen = WOut("taken.csv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.run());
        EXPECT_EQ(m_dm.m_strExportPath, u"/stored");
        EXPECT_EQ(m_host.resultDialogs, 0);
    }
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(ExportCommandsTest, DuplicateIdsAreRenumberedSoBothProjectsExport) {
    AddProject(u"Boots", {{u"boots", 10, {}, {}}}, 0);
    m_dm.m_arrProjects[1].SetId(1);
    Type(WOut() + u"/both", true);
    ASSERT_TRUE(RunExportHtmlCommand(m_host, u""));
    EXPECT_NE(m_dm.m_arrProjects[0].GetId(), m_dm.m_arrProjects[1].GetId());
    EXPECT_TRUE(fs::exists(m_data.File("config.ml")));
    for (const char* page : {"both/prj0.html", "both/prj1.html", "both/index.html"})
        EXPECT_TRUE(fs::exists(Out(page))) << page;
}

TEST_F(ExportCommandsTest, CancelAfterRenumberingLeavesOnlyItsSave) {
    AddProject(u"Boots", {{u"boots", 10, {}, {}}}, kKeywordAds);
    m_dm.m_arrProjects[1].SetId(1);
    m_dm.m_strExportPath = u"/stored";
    m_host.optionAnswer = IDCANCEL;
    EXPECT_FALSE(RunExportHtmlCommand(m_host, u""));
    EXPECT_EQ(m_host.renumbers, 1);
    EXPECT_TRUE(fs::exists(m_data.File("config.ml")));
    EXPECT_EQ(m_dm.m_strExportPath, u"/stored");
    EXPECT_TRUE(m_dm.m_arrProjects[1].m_bExportKeywordAdWords);
    EXPECT_TRUE(fs::is_empty(Out("")));
}

} // namespace
