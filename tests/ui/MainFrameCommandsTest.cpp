#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/ADThreadManager.h"
#include "engine/AnalyzeProgressDlg.h"
#include "engine/GoogleHostData.h"
#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/IDObj.h"
#include "lib/src/Tovan/WebWorld.h"
#include "platform/Clock.h"
#include "platform/LogSink.h"
#include "platform/Utf.h"
#include "support/DataFolder.h"
#include "support/EngineRunSettings.h"
#include "support/ErrorLogSwitch.h"
#include "support/FakeAddressResolver.h"
#include "support/LocalTime.h"
#include "support/MessageBoxAnswers.h"
#include "support/ScopedEnv.h"
#include "support/StopNotifyRecorder.h"
#include "support/TempDir.h"
#include "support/TestProject.h"
#include "ui/model/MainFrameCommands.h"
#include "ui/model/OptionPagesModel.h"
#include "ui/model/ProjectSheetModel.h"

namespace {

std::string N(const CString& text) { return Utf16ToUtf8(text.str()); }

// The tree pane: one item per project id, a selection and the last right-click.
class FakeTree : public ICommandTree {
public:
    explicit FakeTree(CQuillaryDataManager& data) : m_data(data) {}
    int GetSelectedProjectIndex() const override {
        return selected ? m_data.FindProjectById(static_cast<int>(selected)) : -1;
    }
    int GetContextProject() const override { return context ? m_data.FindProjectById(static_cast<int>(context)) : -1; }
    void FillProjectTree() override {
        ++fills;
        items.clear();
        for (int i = 0; i < m_data.m_arrProjects.GetSize(); ++i)
            items.push_back(
                {static_cast<uint32_t>(m_data.m_arrProjects[i].GetId()), m_data.m_arrProjects[i].m_strName});
    }
    void InsertProjectItem(int index) override {
        items.push_back(
            {static_cast<uint32_t>(m_data.m_arrProjects[index].GetId()), m_data.m_arrProjects[index].m_strName});
    }
    void SelectProjectById(uint32_t id) override {
        selected = id;
        selections.push_back(id);
    }
    void RemoveSelectedProjectItem() override {
        std::erase_if(items, [this](const Item& item) { return item.id == selected; });
        selected = 0;
    }
    void RenameProjectItem(uint32_t id, const CString& name) override {
        renames.push_back(id);
        for (Item& item : items)
            if (item.id == id)
                item.name = name;
    }

    struct Item {
        uint32_t id;
        CString name;
    };
    std::vector<Item> items;
    uint32_t selected = 0;
    uint32_t context = 0;
    int fills = 0;
    std::vector<uint32_t> selections;
    std::vector<uint32_t> renames;

private:
    CQuillaryDataManager& m_data;
};

// The rest of the main window: the dialogs answer through functions, everything else is logged.
class FakeWindow : public ICommandWindow {
public:
    FakeWindow(CQuillaryDataManager& data, CString configPath) : m_data(data), m_configPath(std::move(configPath)) {}

    int RunProjectSheet(CProjectSheetModel& sheet, bool wizard, const CString& title) override {
        log.push_back(wizard ? "wizard" : "sheet " + N(title));
        return sheetRunner ? sheetRunner(sheet) : IDCANCEL;
    }
    bool RunProjectSelection(std::vector<uint32_t>& ids) override {
        log.push_back("selection");
        ticked = ids;
        return selectionRunner ? selectionRunner(ids) : false;
    }
    bool RunOptions(COptionDlgModel& options) override {
        log.push_back("options");
        options.m_general.m_nConnections = 17;
        return optionsAnswer;
    }
    void DrawProjectHeader() override { log.push_back("header"); }
    void RecalcLayout() override { log.push_back("layout"); }
    void HideControls() override { log.push_back("hide controls"); }
    void HideLowerPane() override { log.push_back("hide lower"); }
    void RemoveProjectHistory(uint32_t id) override {
        log.push_back("history " + std::to_string(id) +
                      (m_data.FindProjectById(static_cast<int>(id)) >= 0 ? " (still listed)" : ""));
    }
    bool HasCurrentHistoryEntry() const override { return historyLeft; }
    void NavigateToCurrent() override { log.push_back("navigate"); }
    void RenumberIfNeeded() override { log.push_back("renumber"); }
    uint32_t GetCurrentLocationProjectId() const override { return shownProject; }
    void ShowProjectWithoutHistory() override { log.push_back("show again"); }
    bool SaveConfig() override {
        log.push_back("save");
        return m_data.SaveConfigFile(m_configPath);
    }
    CString GetConfigPath() const override { return m_configPath; }
    bool IsOnline() override { return online; }
    IStopNotifyTarget* GetStopTarget() override { return &mainWindow; }
    void DispatchEvents() override {}
    void WaitForWorkers(CADThreadManager& engine) override {
        log.push_back("wait");
        // Bounded, so that workers that never end fail the test instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (engine.GetRunningThreadCount() > 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the workers did not end within 30 s";
                return;
            }
            engine.RefreshProgressUI();
            GetClock().Sleep(10);
        }
    }
    void OpenUrl(const CString& url) override { log.push_back("open " + N(url)); }

    std::vector<std::string> log;
    std::function<int(CProjectSheetModel&)> sheetRunner;
    std::function<bool(std::vector<uint32_t>&)> selectionRunner;
    std::vector<uint32_t> ticked;
    bool optionsAnswer = false;
    bool historyLeft = false;
    bool online = true;
    uint32_t shownProject = 0;
    CStopNotifyRecorder mainWindow;

private:
    CQuillaryDataManager& m_data;
    CString m_configPath;
};

class MainFrameCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tzset();
        ResetEngineRunSettings(10);
        g_nIdCount = 0;
        m_previousProbe = SetHostResolver([](const std::string&) { return true; });
    }
    void TearDown() override {
        SetHostResolver(m_previousProbe);
        m_data.ResetToDefaults();
        g_AnalyzeProgressDlg.m_bCancel = 0;
        g_AnalyzeProgressDlg.m_pDisabledWnd = nullptr;
        g_nIdCount = 0;
    }

    int AddProject(int id, const char16_t* name, std::vector<std::u16string> keywords = {u"k"}) {
        const int index = ::AddProject(m_data, UsProject(id, name, std::move(keywords)));
        EXPECT_TRUE(m_data.m_arrProjects[index].CreateFolder());
        if (id > g_nIdCount)
            g_nIdCount = id;
        m_tree.InsertProjectItem(index);
        return index;
    }
    CQLProject& Project(int index) { return m_data.m_arrProjects[index]; }
    void ExpectDisabledForTheRun() {
        const std::vector<bool>& enables = m_window.mainWindow.m_enables;
        ASSERT_FALSE(enables.empty());
        EXPECT_FALSE(enables.front()) << "the progress window disabled the main window";
        EXPECT_TRUE(enables.back()) << "enabled again at the end";
    }
    std::string ConfigBytes() const { return ReadFileBytes(NativePath(m_configPath)); }

    ScopedEnv m_tz{"TZ", "America/New_York"};
    DataFolder m_folder;
    CQuillaryDataManager& m_data = CQuillaryDataManager::GetInstance();
    CString m_configPath = CQuillaryDataManager::GetConfigPath();
    CADThreadManager m_engine;
    FakeTree m_tree{m_data};
    FakeWindow m_window{m_data, m_configPath};
    CMainFrameCommands m_commands{m_data, m_engine, m_tree, m_window};
    HostResolver m_previousProbe;
};

TEST_F(MainFrameCommandsTest, ProjectsAreDueAfterADayOrOnAnotherLocalDay) {
    const int64_t now = LocalTime(2026, 3, 10, 0, 1);
    struct Case {
        const char* name;
        int64_t lastUpdate;
        bool due;
    };
    const Case cases[] = {
        {"yesterday 23:59", LocalTime(2026, 3, 9, 23, 59), true},
        {"earlier today", LocalTime(2026, 3, 10, 0, 0), false},
        {"25 hours ago", now - 25 * 3600, true},
        {"exactly a day ago, another day", now - 86400, true},
        {"later today", now + 3600, false},
        {"tomorrow", now + 86400 + 60, true},
        {"never analysed", 0, true},
        {"not convertible to local time", INT64_MAX / 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsDueForAnalysis(c.lastUpdate, now), c.due);
    }
}

TEST_F(MainFrameCommandsTest, SelectionTicksByTheClockOrOnlyTheTreesContextProject) {
    CTestClock clock(0, LocalTime(2026, 3, 10, 0, 1));
    CClockOverride useClock(clock);
    const int fresh = AddProject(1, u"fresh");
    AddProject(2, u"old");
    const int today = AddProject(3, u"today");
    Project(fresh).m_PrjStat.m_tLastUpdate = LocalTime(2026, 3, 9, 23, 59);
    Project(today).m_PrjStat.m_tLastUpdate = LocalTime(2026, 3, 10, 0, 0);

    m_commands.OnStartSearch();
    EXPECT_EQ(m_window.ticked, (std::vector<uint32_t>{1, 2}));

    m_tree.selected = 2;
    m_tree.context = 3;
    m_commands.OnAnalyzeFromTree();
    EXPECT_EQ(m_window.ticked, (std::vector<uint32_t>{3})) << "the project under the menu only";
    m_tree.context = 0;
    m_commands.OnAnalyzeFromTree();
    EXPECT_TRUE(m_window.ticked.empty()) << "the menu opened off any item";
    m_tree.selected = 0;
    m_tree.context = 3;
    m_commands.OnAnalyzeFromTree();
    EXPECT_EQ(m_window.ticked, (std::vector<uint32_t>{1, 2})) << "no selection: the clock decides";
    EXPECT_EQ(m_window.log, std::vector<std::string>(4, "selection")) << "Cancel starts nothing";
}

TEST_F(MainFrameCommandsTest, AnalyzeWithoutProjectsOpensTheWizard) {
    m_commands.OnStartSearch();
    EXPECT_EQ(m_window.log, std::vector<std::string>{"wizard"});
}

TEST_F(MainFrameCommandsTest, RenumberingIsSavedBeforeTheSelectionAndCancelChangesNothingMore) {
    AddProject(4, u"a");
    AddProject(4, u"b");
    m_commands.OnStartSearch();
    EXPECT_EQ(m_window.log, (std::vector<std::string>{"save", "selection"}));
    EXPECT_EQ(m_tree.fills, 1);
    EXPECT_NE(Project(0).GetId(), Project(1).GetId());
    const std::string saved = ConfigBytes();
    ASSERT_FALSE(saved.empty());

    // Cancel everywhere, and No to the deletion: config.ml stays as it is, byte for byte.
    const COptionData options = m_data.m_Options;
    MessageBoxAnswers answers({IDNO});
    m_tree.selected = static_cast<uint32_t>(Project(0).GetId());
    m_commands.OnNewProject();
    m_commands.EditProject(CString());
    m_commands.ShowOptions(-1);
    m_commands.OnStartSearch();
    m_commands.OnDeleteProject();
    EXPECT_EQ(ConfigBytes(), saved);
    EXPECT_EQ(m_data.m_arrProjects.GetSize(), 2);
    EXPECT_EQ(m_data.m_Options.m_nThreadLimitCount, options.m_nThreadLimitCount);
    EXPECT_EQ(answers.texts, std::vector<std::string>{"Are you sure to delete the selected project?"});
}

TEST_F(MainFrameCommandsTest, NewProjectIsNamedPresetSavedThenOfferedForAnalysis) {
    CString firstName, firstCountry;
    m_window.sheetRunner = [&](CProjectSheetModel& sheet) {
        firstName = sheet.General().m_strName;
        firstCountry = sheet.General().m_strCountry;
        sheet.General().m_strGoogleDomain = u"google.de";
        sheet.General().m_strLanguage = u"de";
        sheet.General().m_strRegion = u"BE";
        sheet.Keywords().m_arrKeywords.Add(u"schuhe");
        return ID_WIZFINISH;
    };
    MessageBoxAnswers answers({IDNO, IDNO});
    m_commands.OnNewProject();
    EXPECT_EQ(firstName, CString(u"Project 1"));
    EXPECT_EQ(firstCountry, CString(u"US"));
    ASSERT_EQ(m_data.m_arrProjects.GetSize(), 1);
    EXPECT_EQ(Project(0).GetId(), 1);
    EXPECT_FALSE(Project(0).m_strDbPath.IsEmpty());
    EXPECT_TRUE(std::filesystem::is_directory(NativePath(Project(0).m_strDbPath)));
    EXPECT_EQ(m_tree.selected, 1u);
    EXPECT_EQ(m_window.log, (std::vector<std::string>{"wizard", "save"})) << "saved before the question";
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "Project 1 is created with success. \n Do you want analyze it now?");
    EXPECT_EQ(m_data.m_arrProjects[0].m_PrjStat.m_tLastUpdate, 0) << "No leaves it unanalysed";
    EXPECT_FALSE(g_AnalyzeProgressDlg.IsWindowOpen());
    CQuillaryDataManager::GetInstance().m_arrProjects.RemoveAll();
    ASSERT_TRUE(m_data.LoadConfigFile(m_configPath));
    EXPECT_EQ(m_data.m_arrProjects.GetSize(), 1) << "the saved file holds it";

    // The next one starts from the last project's country, domain and language.
    CString domain, language, region, name;
    m_window.sheetRunner = [&](CProjectSheetModel& sheet) {
        domain = sheet.General().m_strGoogleDomain;
        language = sheet.General().m_strLanguage;
        region = sheet.General().m_strRegion;
        name = sheet.General().m_strName;
        return IDCANCEL;
    };
    m_commands.OnNewProject();
    EXPECT_EQ(domain, CString(u"google.de"));
    EXPECT_EQ(language, CString(u"de"));
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_EQ(name, CString(u"Project 2"));
}

TEST_F(MainFrameCommandsTest, ClonesGetCopyNamesFoldersOfTheirOwnAndNoSelection) {
    const int p = AddProject(5, u"P");
    m_tree.selected = 5;
    m_commands.OnCloneProject();
    m_commands.OnCloneProject();
    ASSERT_EQ(m_data.m_arrProjects.GetSize(), 3);
    EXPECT_EQ(Project(1).m_strName, CString(u"Copy of P"));
    EXPECT_EQ(Project(2).m_strName, CString(u"Copy of P (1)"));
    EXPECT_EQ(Project(1).GetId(), 6);
    EXPECT_EQ(Project(2).GetId(), 7);
    EXPECT_NE(Project(1).m_strDbPath, Project(p).m_strDbPath);
    EXPECT_NE(Project(2).m_strDbPath, Project(1).m_strDbPath);
    EXPECT_EQ(Project(2).m_arrKeywords, Project(p).m_arrKeywords);
    EXPECT_EQ(m_tree.selected, 5u) << "the clone is not selected";
    EXPECT_EQ(m_tree.items.size(), 3u);
    EXPECT_EQ(m_window.log, (std::vector<std::string>{"save", "save"}));
}

TEST_F(MainFrameCommandsTest, AtTheIdLimitNoProjectIsMadeAndTheUserIsTold) {
    AddProject(INT_MAX, u"P");
    m_tree.selected = static_cast<uint32_t>(INT_MAX);
    m_window.sheetRunner = [](CProjectSheetModel& sheet) {
        sheet.General().m_strName = u"Fresh";
        sheet.Keywords().m_arrKeywords.Add(u"k");
        return ID_WIZFINISH;
    };
    MessageBoxAnswers answers({IDOK, IDOK});
    m_commands.OnNewProject();
    m_commands.OnCloneProject();
    EXPECT_EQ(m_data.m_arrProjects.GetSize(), 1);
    EXPECT_EQ(g_nIdCount, INT_MAX) << "the counter stays at its limit";
    EXPECT_EQ(m_tree.items.size(), 1u);
    EXPECT_EQ(answers.texts, (std::vector<std::string>{"Failed in creating Fresh", "Failed in creating Copy of P"}));
    EXPECT_EQ(m_window.log, (std::vector<std::string>{"wizard"})) << "nothing to save";

    // One below the limit the last id is still handed out.
    m_data.m_arrProjects[0].SetId(INT_MAX - 1);
    g_nIdCount = INT_MAX - 1;
    m_tree.selected = static_cast<uint32_t>(INT_MAX - 1);
    m_commands.OnCloneProject();
    ASSERT_EQ(m_data.m_arrProjects.GetSize(), 2);
    EXPECT_EQ(Project(1).GetId(), INT_MAX);
}

TEST_F(MainFrameCommandsTest, EditTakesTheRightClickedProjectAndRenamesOnlyOnAChangedName) {
    AddProject(1, u"A");
    AddProject(2, u"B", {u"x", u"kw"});
    m_tree.context = 1;
    m_tree.selected = 2;
    int edited = -2;
    CString preset;
    m_window.sheetRunner = [&](CProjectSheetModel& sheet) {
        edited = sheet.m_nProjectIndex;
        preset = sheet.m_strPresetKeyword;
        sheet.General().m_strName = u"a";
        return IDOK;
    };
    m_commands.EditProject(CString());
    EXPECT_EQ(edited, 0) << "the ribbon's Edit edits the right-clicked A";
    EXPECT_EQ(Project(0).m_strName, CString(u"a"));
    EXPECT_EQ(m_tree.renames, std::vector<uint32_t>{1});
    EXPECT_EQ(m_window.log, (std::vector<std::string>{"sheet A Properties", "header", "layout", "renumber", "save"}));

    // "Edit keyword" in B's list edits B at that keyword, whatever the tree remembers.
    m_window.log.clear();
    m_window.shownProject = 2;
    m_window.sheetRunner = [&](CProjectSheetModel& sheet) {
        edited = sheet.m_nProjectIndex;
        preset = sheet.m_strPresetKeyword;
        return IDOK;
    };
    m_commands.EditProject(u"kw");
    EXPECT_EQ(edited, 1);
    EXPECT_EQ(preset, CString(u"kw"));
    EXPECT_EQ(m_window.log, (std::vector<std::string>{"sheet B Properties", "renumber", "save"})) << "same name";
    EXPECT_EQ(m_tree.renames.size(), 1u);

    ErrorLogSwitch quiet(false);
    m_tree.context = 0;
    m_tree.selected = 0;
    m_window.log.clear();
    m_commands.EditProject(CString());
    EXPECT_TRUE(m_window.log.empty()) << "no project to edit";
}

TEST_F(MainFrameCommandsTest, DeleteAsksFirstRemovesHistoryThenSelectsTheNextProject) {
    AddProject(1, u"one");
    AddProject(2, u"two");
    AddProject(3, u"three");
    MessageBoxAnswers answers({IDYES, IDYES, IDYES});
    const CString folder = Project(1).m_strDbPath;
    m_tree.selected = 2;
    {
        // Never analysed, the project has no statistics files to delete: logged, and on it goes.
        ErrorLogSwitch errors(true);
        CLogCapture log;
        m_commands.OnDeleteProject();
        EXPECT_NE(log.Text().find("Failed in deleting every file of a project"), std::string::npos);
    }
    EXPECT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(m_window.log, (std::vector<std::string>{"history 2 (still listed)", "save"}));
    EXPECT_FALSE(std::filesystem::exists(NativePath(folder)));
    EXPECT_EQ(m_tree.selected, 3u) << "the project now at the deleted index";

    m_window.log.clear();
    m_commands.OnDeleteProject();
    EXPECT_EQ(m_tree.selected, 1u) << "the last one when the deleted one was last";

    m_window.log.clear();
    m_commands.OnDeleteProject();
    EXPECT_EQ(m_window.log,
              (std::vector<std::string>{"history 1 (still listed)", "hide controls", "hide lower", "save"}));
    EXPECT_EQ(m_data.m_arrProjects.GetSize(), 0);
    EXPECT_TRUE(m_tree.items.empty());
}

TEST_F(MainFrameCommandsTest, DeleteShowsTheCurrentHistoryEntryAndAsksBeforeCheckingTheSelection) {
    AddProject(1, u"one");
    AddProject(2, u"two");
    m_window.historyLeft = true;
    m_tree.selected = 1;
    MessageBoxAnswers answers({IDYES, IDYES});
    m_commands.OnDeleteProject();
    EXPECT_EQ(m_window.log, (std::vector<std::string>{"history 1 (still listed)", "navigate", "save"}));

    ErrorLogSwitch quiet(false);
    m_window.log.clear();
    m_commands.OnDeleteProject();
    EXPECT_EQ(answers.texts.size(), 2u) << "asked although nothing is selected";
    EXPECT_TRUE(m_window.log.empty());
}

TEST_F(MainFrameCommandsTest, OptionsReachTheSettingsOnlyOnOkAndHelpOpensItsPage) {
    m_commands.ShowOptions(1);
    EXPECT_NE(m_data.m_Options.m_nThreadLimitCount, 17);
    m_window.optionsAnswer = true;
    m_commands.ShowOptions(-1);
    EXPECT_EQ(m_data.m_Options.m_nThreadLimitCount, 17);
    EXPECT_FALSE(std::filesystem::exists(NativePath(m_configPath))) << "not saved here";
    m_commands.OnHelp();
    EXPECT_EQ(m_window.log.back(), "open https://www.example.com/varnolt/help.html");
}

TEST_F(MainFrameCommandsTest, StartAnalysisWithoutIdsOrOfflineStartsNothing) {
    AddProject(1, u"one");
    CKeywordItem kept;
    kept.m_strKeyword = u"kept";
    m_engine.m_arrQueue.Add(kept);
    m_commands.StartAnalysis({});
    EXPECT_TRUE(m_window.log.empty());

    m_window.online = false;
    MessageBoxAnswers answers;
    m_commands.StartAnalysis({1});
    EXPECT_EQ(answers.texts, std::vector<std::string>{"Please connect to Internet at first"});
    EXPECT_EQ(m_engine.m_arrQueue.GetSize(), 1) << "the engine was not reset";
    EXPECT_TRUE(m_window.mainWindow.m_enables.empty());
    EXPECT_TRUE(m_window.log.empty());
}

TEST_F(MainFrameCommandsTest, FailedServerListEndsTheRunWithTheSummariesReadAndShown) {
    ErrorLogSwitch quiet(false);
    FakeAddressResolver searchHost(false, {});
    const int a = AddProject(1, u"first", {u"a1", u"a2"});
    AddProject(2, u"second", {u"b1"});
    AddProject(3, u"third", {u"c1"});
    Project(a).m_PrjStat.m_tLastUpdate = 1000;
    ASSERT_TRUE(Project(a).SaveProjectStats());
    Project(a).m_PrjStat.m_tLastUpdate = 0;

    m_commands.StartAnalysis({2, 99, 1});
    ASSERT_EQ(m_engine.m_arrQueue.GetSize(), 3);
    // In the list's order, whatever the order of the ids.
    EXPECT_EQ(m_engine.m_arrQueue[0].m_nProjectIndex, 0);
    EXPECT_EQ(m_engine.m_arrQueue[1].m_nProjectIndex, 0);
    EXPECT_EQ(m_engine.m_arrQueue[2].m_nProjectIndex, 1);
    EXPECT_TRUE(m_engine.m_arrThreads.empty());
    EXPECT_EQ(Project(a).m_PrjStat.m_tLastUpdate, 1000) << "re-read after the failed refresh";
    EXPECT_EQ(m_window.log, std::vector<std::string>{"show again"});
    ExpectDisabledForTheRun();
    EXPECT_FALSE(g_AnalyzeProgressDlg.IsWindowOpen());
    EXPECT_FALSE(m_commands.IsAnalyzing());
}

TEST_F(MainFrameCommandsTest, RunWithNothingQueuedStillShowsProgressStartsWorkersAndShowsAgain) {
    FakeAddressResolver searchHost(true, {"127.0.0.1"});
    ScopedEnv service("VARNOLT_SERVICE_URL", nullptr);
    SetServiceUrl(CString());
    m_data.m_Options.m_nThreadLimitCount = 2;
    m_commands.StartAnalysis({42});
    EXPECT_EQ(m_engine.m_arrThreads.size(), 2u);
    EXPECT_EQ(m_window.log, (std::vector<std::string>{"wait", "show again"})) << "no history entry of its own";
    ExpectDisabledForTheRun();
    EXPECT_EQ(g_AnalyzeProgressDlg.m_pDisabledWnd, nullptr);
}

} // namespace

TEST_F(MainFrameCommandsTest, AFailedSaveAfterAProjectChangeIsReportedAtOnce) {
    struct Case {
        const char* name;
        std::function<void(CMainFrameCommands&)> run;
        std::deque<int> answers;
        int projectsAfter;
    } cases[] = {
        {"new", [](CMainFrameCommands& c) { c.OnNewProject(); }, {IDOK, IDNO}, 3},
        {"edit", [](CMainFrameCommands& c) { c.EditProject(CString()); }, {IDOK}, 2},
        {"clone", [](CMainFrameCommands& c) { c.OnCloneProject(); }, {IDOK}, 3},
        {"delete", [](CMainFrameCommands& c) { c.OnDeleteProject(); }, {IDYES, IDOK}, 1},
    };
    const std::string config = NativePath(m_configPath);
    const std::string failed = "Failed in creating " + config;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_data.ResetToDefaults();
        m_tree.items.clear();
        AddProject(1, u"A");
        AddProject(2, u"B");
        m_tree.selected = 2;
        m_window.log.clear();
        m_window.sheetRunner = [](CProjectSheetModel& sheet) {
            sheet.General().m_strName = u"Renamed";
            sheet.Keywords().m_arrKeywords.Add(u"k");
            return sheet.m_nProjectIndex < 0 ? ID_WIZFINISH : IDOK;
        };
        // A folder where config.ml belongs: the save's rename fails, as on a full disk.
        std::filesystem::create_directories(config + "/busy");
        MessageBoxAnswers answers(c.answers);
        c.run(m_commands);
        ASSERT_FALSE(answers.texts.empty());
        const size_t shownAt = c.name == std::string("delete") ? 1 : 0;
        ASSERT_GT(answers.texts.size(), shownAt);
        EXPECT_EQ(answers.texts[shownAt], failed) << "shown at once, before anything else is asked";
        EXPECT_EQ(std::count(answers.texts.begin(), answers.texts.end(), failed), 1);
        EXPECT_EQ(m_data.m_arrProjects.GetSize(), c.projectsAfter) << "the change stays in memory";

        // The next save (the close) writes what the window shows.
        std::filesystem::remove_all(config);
        ASSERT_TRUE(m_data.SaveConfigFile(m_configPath));
        CQuillaryDataManager::GetInstance().m_arrProjects.RemoveAll();
        ASSERT_TRUE(m_data.LoadConfigFile(m_configPath));
        EXPECT_EQ(m_data.m_arrProjects.GetSize(), c.projectsAfter);
        std::filesystem::remove(config);
    }
}
