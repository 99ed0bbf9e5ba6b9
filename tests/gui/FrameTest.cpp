// The main window's frame as a user meets it: Ctrl+Q, a close the desktop cannot let it refuse
// during a run, whole column captions, a restored window inside the screen, and the layout file
// that survives kills and failed writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/modalhook.h>
#include <wx/renderer.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "FixtureSearchServer.h"
#include "engine/ADThreadManager.h"
#include "engine/GoogleHostData.h"
#include "engine/QuillaryDataManager.h"
#include "gui/support/GuiHarness.h"
#include "gui/support/MainWindowSteps.h"
#include "platform/Utf.h"
#include "support/CrashLoop.h"
#include "support/EngineRunSettings.h"
#include "support/ErrorLogSwitch.h"
#include "support/MessageBoxAnswers.h"
#include "ui/DialogRunner.h"
#include "ui/LayoutConfig.h"
#include "ui/MainFrame.h"
#include "ui/PrjDataListView.h"
#include "ui/ProjectView.h"
#include "ui/QuillaryApp.h"
#include "ui/SubListView.h"
#include "ui/TListCtrl.h"
#include "ui/WxText.h"
#include "ui/model/MainFrameCommands.h"

namespace {

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What the program prints on stderr meanwhile: GTK's criticals and pixman's bug reports go there.
class StderrCapture {
public:
    StderrCapture() : m_path(m_dir.path() + "/stderr") {
        std::fflush(stderr);
        m_saved = ::dup(2);
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrCapture() { Stop(); }
    std::string Stop() {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, 2);
            ::close(m_saved);
            m_saved = -1;
            m_text = ReadFileBytes(m_path);
        }
        return m_text;
    }

private:
    TempDir m_dir;
    std::string m_path;
    std::string m_text;
    int m_saved = -1;
};

// Ends each modal dialog a moment after it is on screen, once GTK has laid it out.
class CloseDialogsWhenShown : public wxModalDialogHook {
public:
    CloseDialogsWhenShown() { Register(); }
    ~CloseDialogsWhenShown() override { Unregister(); }
    int shown = 0;

protected:
    int Enter(wxDialog* dialog) override {
        dialog->CallAfter([this, dialog] {
            RunUntil([dialog] { return dialog->IsShownOnScreen(); });
            RunUntilShownOnScreen(dialog);
            ++shown;
            dialog->EndModal(wxID_CANCEL);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

class Frame : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CQuillaryApp::SetUpProfile());
        CQuillaryDataManager::GetInstance().ResetToDefaults();
    }
    void TearDown() override {
        CloseMainWindow();
        m_site.reset();
        CQuillaryDataManager::GetInstance().ResetToDefaults();
    }
    void StartServer() {
        m_options.silentKeywords = {"never answered"};
        m_site = std::make_unique<FixtureSearchSite>(m_options);
        ASSERT_TRUE(m_site->Started());
    }
    // The window on the data folder as it stands; a wizard of an empty folder is cancelled.
    CMainFrame* StartWindow() { return StartMainWindow(); }
    uint32_t AddProject(CMainFrame* frame, const char16_t* name, const std::vector<const char16_t*>& keywords) {
        CQuillaryDataManager& data = CQuillaryDataManager::GetInstance();
        CQLProject project;
        project.SetId(data.m_arrProjects.GetSize() + 1);
        project.m_strName = name;
        project.m_strCountry = u"US";
        project.m_strGoogleDomain = u"google.com";
        project.m_strLanguage = u"en";
        for (const char16_t* k : keywords)
            project.m_arrKeywords.Add(k);
        EXPECT_TRUE(project.CreateFolder());
        frame->m_wndProjectView->InsertProjectItem(data.m_arrProjects.Add(project));
        frame->SaveConfigNow();
        return static_cast<uint32_t>(project.GetId());
    }
    std::string Conf() const { return ReadFileBytes(m_folders.ConfigFolder() + "varnolt.conf"); }

    GuiFolders m_folders;
    ErrorLogSwitch m_log{false};
    CFixtureOptions m_options;
    std::unique_ptr<FixtureSearchSite> m_site;
};

TEST_F(Frame, CtrlQClosesTheWindowThroughTheClosePath) {
    CMainFrame* frame = StartWindow();
    ASSERT_TRUE(frame->IsShownOnScreen());
    EXPECT_EQ(Conf().find("MainFrame/"), std::string::npos) << "nothing saved before the close";
    // Keys reach the window once the pointer is over it.
    wxUIActionSimulator sim;
    const wxRect r = frame->m_wndProjectView->GetScreenRect();
    sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    frame->m_wndProjectView->GetTree()->SetFocus();
    EXPECT_TRUE(RunUntil([&] { return wxGetMousePosition() == r.GetPosition() + r.GetSize() / 2; }));
    sim.Char('q', wxMOD_CONTROL);
    ASSERT_TRUE(RunUntil([] { return g_pMainFrame == nullptr; }, 5000)) << "Ctrl+Q closed the window";
    const std::string conf = Conf();
    EXPECT_NE(conf.find("Width="), std::string::npos) << "the close path saved the layout:\n" << conf;
    EXPECT_TRUE(PathExists(m_folders.DataFolder() + "config.ml")) << "and config.ml";
}

TEST_F(Frame, ACloseThatCannotBeRefusedDuringASilentRunWaitsForTheWorkers) {
    StartServer();
    CMainFrame* frame = StartWindow();
    UseOneQuickWorker();
    const uint32_t id = AddProject(frame, u"Silent", {u"never answered"});
    CADThreadManager& engine = CADThreadManager::GetInstance();

    bool runReturned = false;
    bool closedAfterTheRun = false;
    int workersAtDestroy = -1;
    frame->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == frame) {
            closedAfterTheRun = runReturned;
            workersAtDestroy = engine.GetRunningThreadCount();
        }
        e.Skip();
    });
    bool workersWereRunning = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        workersWereRunning = engine.GetRunningThreadCount() > 0;
        // As the desktop session's end closes it: the event cannot be vetoed.
        frame->Close(true);
    });
    timer.StartOnce(400);
    frame->GetCommands().StartAnalysis({id});
    runReturned = true;
    EXPECT_TRUE(workersWereRunning) << "the close came while the silent search was waiting";
    EXPECT_EQ(g_pMainFrame, frame) << "the window outlived the run that still showed the project on it";
    EXPECT_EQ(engine.GetRunningThreadCount(), 0);

    ASSERT_TRUE(RunUntil([] { return g_pMainFrame == nullptr; }, 5000)) << "then it closed";
    EXPECT_TRUE(closedAfterTheRun);
    EXPECT_EQ(workersAtDestroy, 0);
    EXPECT_NE(Conf().find("Width="), std::string::npos) << "through the close path, which saves the layout";
}

TEST_F(Frame, ColumnCaptionsAreShownWhole) {
    StartServer();
    CMainFrame* frame = StartWindow();
    UseOneQuickWorker();
    const uint32_t id = AddProject(frame, u"Shoes", {u"red shoes", u"blue shoes"});
    frame->GetCommands().StartAnalysis({id});
    ASSERT_EQ(CQuillaryDataManager::GetInstance().m_arrProjects[0].m_PrjStat.m_mapKeywords.GetCount(), 2)
        << "searched: " << CFixtureSearchServer::FormatStats(m_site->Server().Stats());
    // A bigger data folder: enough projects for the tree to scroll, thousands of keywords each.
    std::vector<std::u16string> keywords;
    for (int k = 0; k < 2000; ++k)
        keywords.push_back(u"keyword " + Utf8ToUtf16(std::to_string(k)));
    std::vector<const char16_t*> keywordTexts;
    for (const std::u16string& k : keywords)
        keywordTexts.push_back(k.c_str());
    for (int p = 0; p < 60; ++p)
        AddProject(frame, Utf8ToUtf16("Big " + std::to_string(p)).c_str(), keywordTexts);
    // The next start shows the analysed project with its lists, and GTK has nothing to complain of.
    frame->Close();
    ASSERT_TRUE(RunUntil([] { return g_pMainFrame == nullptr; }));
    StderrCapture printed;
    frame = StartWindow();
    ASSERT_TRUE(RunUntil([frame] { return frame->m_wndView->GetListCtrl(0)->IsShownOnScreen(); }));
    EXPECT_TRUE(RunUntilIdle());
    frame->ShowKeyword(u"red shoes");
    EXPECT_TRUE(RunUntilIdle());
    const auto checkList = [](CTListCtrl* list, const char* name) {
        SCOPED_TRACE(name);
        ASSERT_NE(list, nullptr);
        wxGrid* grid = list->GetGrid();
        wxWindow* header = grid->GetGridColLabelWindow();
        // wx's header draws a label 5 pixels in from each side and keeps 12 for the sort arrow;
        // a narrower column cuts the caption with an ellipsis.
        const int margin = std::max(wxRendererNative::Get().GetHeaderButtonMargin(header), 5);
        const int arrow = 12;
        ASSERT_GT(grid->GetNumberCols(), 0);
        for (int c = 0; c < grid->GetNumberCols(); ++c) {
            const wxString caption = ToWx(list->GetColumnHeading(c));
            SCOPED_TRACE(std::string(caption.utf8_str()));
            int width = 0, height = 0;
            const wxFont font = grid->GetLabelFont();
            header->GetTextExtent(caption, &width, &height, nullptr, nullptr, &font);
            EXPECT_GE(grid->GetColSize(c), width + 2 * margin + arrow) << "the whole caption fits";
            EXPECT_GE(grid->GetColSize(c), grid->FromDIP(list->GetColumns()[static_cast<size_t>(c)].nWidth))
                << "never narrower than the column table says";
        }
    };
    checkList(frame->m_wndView->GetListCtrl(0), "keywords");
    checkList(frame->m_wndView->GetListCtrl(1), "competitors");
    checkList(frame->m_wndSubListView->GetListCtrl(0), "keyword ads");
    checkList(frame->m_wndSubListView->GetListCtrl(1), "keyword results");

    // A width the user dragged stays while the same columns are shown.
    wxGrid* grid = frame->m_wndView->GetListCtrl(0)->GetGrid();
    ASSERT_GT(grid->GetNumberCols(), 0);
    grid->SetColSize(0, 333);
    frame->ShowProjectAgain();
    EXPECT_TRUE(RunUntilIdle());
    EXPECT_EQ(grid->GetColSize(0), 333);

    frame->Update();
    frame->Refresh();
    EXPECT_TRUE(RunUntilIdle());
    SaveScreenshot("frame-whole-captions", frame);

    // So does a project's Properties sheet with thousands of keywords.
    std::fprintf(stderr, "(opening Properties)\n");
    {
        CloseDialogsWhenShown closer;
        frame->m_wndProjectView->SelectProjectById(2);
        EXPECT_TRUE(RunUntilIdle());
        frame->GetCommands().EditProject(CString());
        EXPECT_EQ(closer.shown, 1);
    }
    const std::string output = printed.Stop();
    EXPECT_EQ(output.find("CRITICAL"), std::string::npos) << output;
    EXPECT_EQ(output.find("pixman"), std::string::npos) << output;
}

TEST_F(Frame, ARestoredWindowStaysInsideTheScreen) {
    const wxRect area = wxDisplay(0u).GetClientArea();
    struct Case {
        const char* name;
        long x, y, width, height;
    } cases[] = {
        {"bottom below the edge", area.x + 100, area.y + 115, area.width - 60, area.height - 40},
        {"larger than the screen", area.x, area.y, area.width + 500, area.height + 300},
        {"off to the right", area.x + area.width - 100, area.y, 800, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxConfigBase* config = wxConfigBase::Get();
        config->Write("MainFrame/X", c.x);
        config->Write("MainFrame/Y", c.y);
        config->Write("MainFrame/Width", c.width);
        config->Write("MainFrame/Height", c.height);
        config->Write("MainFrame/Maximized", false);
        config->Flush();
        CMainFrame* frame = StartWindow();
        const wxRect shown = frame->GetRect();
        EXPECT_TRUE(area.Contains(shown))
            << "area " << area.x << "," << area.y << " " << area.width << "x" << area.height << ", window " << shown.x
            << "," << shown.y << " " << shown.width << "x" << shown.height;
        EXPECT_GE(shown.width, std::min<long>(c.width, area.width) - 1);
        if (std::string(c.name) == "larger than the screen") {
            frame->Update();
            SaveScreenshot("frame-restored-inside-screen", frame);
        }
        frame->Close(true);
        ASSERT_TRUE(RunUntil([] { return g_pMainFrame == nullptr; }));
    }
}

// The layout profile is written as one piece: a kill leaves the old or the new file, and the
// next start clears what the killed save left.
TEST_F(Frame, KilledLayoutSavesLeaveTheOldOrTheNewFile) {
    const std::string folder = m_folders.ConfigFolder();
    const std::string path = folder + "varnolt.conf";
    const std::string pad(60000, 'p');
    const auto save = [&](int generation) {
        CLayoutConfig config(wxString::FromUTF8(path));
        config.Write("/A/First", static_cast<long>(generation));
        config.Write("/M/Pad", wxString::FromUTF8(pad + std::to_string(generation)));
        config.Write("/Z/Last", static_cast<long>(generation));
        return config.Flush();
    };
    ASSERT_TRUE(save(0));
    const CrashLoopResult result =
        RunCrashLoop([&](int i) { save(i + 1); },
                     [&] {
                         RemoveStaleLayoutFiles(folder); // what the next start does
                         const std::vector<std::string> entries = FolderEntries(folder);
                         EXPECT_EQ(entries, std::vector<std::string>{"varnolt.conf"});
                         CLayoutConfig config(wxString::FromUTF8(path));
                         long first = -1, last = -2;
                         wxString padding;
                         const bool whole = config.Read("/A/First", &first) && config.Read("/Z/Last", &last) &&
                                            config.Read("/M/Pad", &padding) && first == last &&
                                            padding == wxString::FromUTF8(pad + std::to_string(first));
                         EXPECT_TRUE(whole) << "generations " << first << " and " << last;
                         return whole && entries == std::vector<std::string>{"varnolt.conf"};
                     },
                     40, 30000);
    EXPECT_EQ(result.kills, 40);
    EXPECT_EQ(result.failures, 0);
}

TEST_F(Frame, AFailedLayoutWriteKeepsTheOldFileAndIsTriedAgain) {
    const std::string folder = m_folders.ConfigFolder();
    const std::string path = folder + "varnolt.conf";
    CLayoutConfig config(wxString::FromUTF8(path));
    config.Write("/MainFrame/Width", 800L);
    ASSERT_TRUE(config.Flush());
    const std::string before = ReadFileBytes(path);

    config.Write("/MainFrame/Perspective", wxString(std::string(20000, 'x')));
    {
        // A file-size limit fails the write part-way, as a full disk does.
        struct LimitGuard {
            rlimit old{};
            void (*oldSignal)(int) = nullptr;
            LimitGuard() {
                getrlimit(RLIMIT_FSIZE, &old);
                oldSignal = std::signal(SIGXFSZ, SIG_IGN);
                rlimit small = old;
                small.rlim_cur = 4096;
                setrlimit(RLIMIT_FSIZE, &small);
            }
            ~LimitGuard() {
                setrlimit(RLIMIT_FSIZE, &old);
                std::signal(SIGXFSZ, oldSignal);
            }
        } limit;
        EXPECT_FALSE(config.Flush());
    }
    EXPECT_EQ(ReadFileBytes(path), before) << "the old layout stays";
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"varnolt.conf"}) << "no temporary file left";
    ASSERT_TRUE(config.Flush()) << "the next save writes it";
    EXPECT_NE(ReadFileBytes(path).find("Perspective="), std::string::npos);
}

TEST_F(Frame, StartRemovesTheTemporaryFilesOfCutShortLayoutSaves) {
    const std::string folder = m_folders.ConfigFolder();
    for (const char* name : {"varnoltAb12Cd", "varnoltzzzzzz", "varnolt.conf.tmpQ1w2E3", "varnolt.conf", "varnolt12345",
                             "varnolt-notes.txt"})
        WriteFileBytes(folder + name, "[MainFrame]\nWidth=800\n");
    ASSERT_TRUE(CQuillaryApp::SetUpProfile());
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"varnolt-notes.txt", "varnolt.conf", "varnolt12345"}));
}

} // namespace

TEST_F(Frame, AListShrunkByTheLowerPaneStillFitsItsGrid) {
    StartServer();
    CMainFrame* frame = StartWindow();
    UseOneQuickWorker();
    const uint32_t id =
        AddProject(frame, u"Travel", {u"cheap flights", u"hotel deals", u"buy shoes", u"running shoes"});
    frame->GetCommands().StartAnalysis({id});
    ASSERT_EQ(CQuillaryDataManager::GetInstance().m_arrProjects[0].m_PrjStat.m_mapKeywords.GetCount(), 4)
        << "searched: " << CFixtureSearchServer::FormatStats(m_site->Server().Stats());
    frame->m_wndProjectView->SelectProjectById(id);
    ASSERT_TRUE(RunUntil([frame] { return frame->m_wndView->GetListCtrl(0)->IsShownOnScreen(); }));
    ASSERT_TRUE(RunUntilIdle());
    // A keyword's click opens the lower pane, which takes height from the project's lists.
    wxGrid* keywords = frame->m_wndView->GetListCtrl(0)->GetGrid();
    keywords->SetFocus();
    keywords->SelectRow(0);
    ASSERT_TRUE(RunUntil([frame] { return frame->m_wndSubListView->IsShownOnScreen(); }));
    ASSERT_TRUE(RunUntilIdle());
    for (int tab = 0; tab < 2; ++tab) {
        SCOPED_TRACE(tab == 0 ? "keywords" : "competitors");
        frame->m_wndView->SelectTab(tab);
        ASSERT_TRUE(RunUntilIdle());
        CTListCtrl* list = frame->m_wndView->GetListCtrl(tab);
        ASSERT_TRUE(list->IsShownOnScreen());
        // A grid taller than its list is cut off at the bottom: its last rows and its scroll
        // bars lie under the lower pane, out of reach.
        const wxSize client = list->GetClientSize();
        const wxSize grid = list->GetGrid()->GetSize();
        EXPECT_LE(grid.y, client.y) << "grid " << grid.y << " in a list of " << client.y;
        EXPECT_LE(grid.x, client.x) << "grid " << grid.x << " in a list of " << client.x;
    }
    frame->Update();
    ASSERT_TRUE(RunUntilIdle());
    SaveScreenshot("frame-lists-above-the-lower-pane", frame);
}

TEST_F(Frame, ARibbonButtonIsNotLeftLitByTheDialogItOpened) {
    CMainFrame* frame = StartWindow();
    wxRibbonButtonBar* tools = nullptr;
    std::function<void(wxWindow*)> find = [&](wxWindow* w) {
        if (auto* bar = dynamic_cast<wxRibbonButtonBar*>(w); bar && bar->GetItemById(ID_OPTION))
            tools = bar;
        for (wxWindow* child : w->GetChildren())
            find(child);
    };
    find(frame);
    ASSERT_NE(tools, nullptr);
    const wxRect button = tools->GetItemRect(ID_OPTION);
    ASSERT_FALSE(button.IsEmpty());
    // The pointer comes over Option, which lights up...
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(button.GetPosition() + wxPoint(button.width / 2, button.height / 2));
    tools->GetEventHandler()->ProcessEvent(motion);
    ASSERT_NE(tools->GetHoveredItem(), nullptr);
    // ...and the click opens the options, during which the pointer moves off over the tree; the
    // modal dialog holds back the bar's leave event.
    wxUIActionSimulator sim;
    const wxRect tree = frame->m_wndProjectView->GetScreenRect();
    sim.MouseMove(tree.x + tree.width / 2, tree.y + tree.height / 2);
    RunUntil([&] { return !tools->GetScreenRect().Contains(wxGetMousePosition()); }, 2000);
    {
        CloseDialogsWhenShown closer;
        wxRibbonButtonBarEvent click(wxEVT_RIBBONBUTTONBAR_CLICKED, ID_OPTION, tools, tools->GetItemById(ID_OPTION));
        click.SetEventObject(tools);
        tools->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(closer.shown, 1) << "the options opened";
    }
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(tools->GetHoveredItem(), nullptr) << "Option still drawn as under the pointer";
}

TEST_F(Frame, ACutCellTextEndsWithAnEllipsis) {
    wxBitmap bitmap(200, 40);
    wxMemoryDC dc(bitmap);
    dc.SetFont(*wxNORMAL_FONT);
    const wxString whole = "Copy of Project 1";
    const int wholeWidth = dc.GetTextExtent(whole).x;
    struct Case {
        const char* name;
        int width;
        bool cut;
    } cases[] = {{"room to spare", wholeWidth + 10, false},
                 {"exactly wide enough", wholeWidth, false},
                 {"too narrow", wholeWidth / 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString shown = FitCellText(dc, whole, c.width);
        if (!c.cut) {
            EXPECT_EQ(shown, whole);
            continue;
        }
        EXPECT_TRUE(shown.EndsWith("...")) << shown.utf8_str();
        EXPECT_TRUE(whole.StartsWith(shown.Left(shown.length() - 3))) << shown.utf8_str();
        EXPECT_LE(dc.GetTextExtent(shown).x, c.width);
    }
    // An ampersand is a character of the text, not a mnemonic mark.
    EXPECT_EQ(FitCellText(dc, "A&B", 500), "A&B");
}
