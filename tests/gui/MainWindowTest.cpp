// The main window under a virtual X server: start, show, the start-up load's outcomes, the
// layout and config.ml written at close and restored at the next start.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <sys/stat.h>

#include <gtk/gtk.h>

#include <wx/bmpbuttn.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/page.h>
#include <wx/treectrl.h>

#include "engine/QuillaryDataManager.h"
#include "platform/Folders.h"
#include "gui/support/GuiHarness.h"
#include "gui/support/MainWindowSteps.h"
#include "platform/Utf.h"
#include "support/ErrorLogSwitch.h"
#include "support/MessageBoxRecorder.h"
#include "ui/AboutDlg.h"
#include "ui/ControlVariants.h"
#include "ui/HyperLink.h"
#include "ui/DialogRunner.h"
#include "ui/MainFrame.h"
#include "ui/PrjDataListView.h"
#include "ui/ProjectView.h"
#include "ui/QuillaryApp.h"

namespace {

bool Enabled(wxWindow* window, int id) {
    wxUpdateUIEvent event(id);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
    return event.GetEnabled();
}

class MainWindow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CQuillaryApp::SetUpProfile());
        CQuillaryDataManager::GetInstance().ResetToDefaults();
        m_oldDialogs = SetDialogRunnerHook([this](wxDialog& dialog) {
            dialogs.push_back(std::string(wxString(dialog.GetClassInfo()->GetClassName()).utf8_str()));
            return wxID_CANCEL;
        });
    }
    void TearDown() override {
        CloseMainWindow();
        SetDialogRunnerHook(m_oldDialogs);
    }
    // Starts the window and lets the event loop run its posted start-up work.
    CMainFrame* Start() {
        CMainFrame* frame = theApp.CreateMainWindow();
        frame->Bind(
            wxEVT_MENU,
            [this](wxCommandEvent& e) {
                ++newPosted;
                e.Skip();
            },
            ID_PROJECT_NEW);
        EXPECT_TRUE(RunUntilShownOnScreen(frame));
        return frame;
    }
    void CloseWindow() {
        ASSERT_NE(g_pMainFrame, nullptr);
        g_pMainFrame->Close();
        ASSERT_TRUE(RunUntil([] { return g_pMainFrame == nullptr; }));
    }
    std::string Conf() const { return ReadFileBytes(m_folders.ConfigFolder() + "varnolt.conf"); }

    GuiFolders m_folders;
    MessageBoxRecorder boxes;
    std::vector<std::string> dialogs;
    int newPosted = 0;
    ErrorLogSwitch m_log{false};

private:
    DialogRunnerHook m_oldDialogs;
};

TEST_F(MainWindow, EmptyDataFolderShowsRibbonAndPanesAndKeepsTheLayoutAtClose) {
    CMainFrame* frame = Start();
    SaveScreenshot("main-window-empty", frame);
    ASSERT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(newPosted, 1);

    ASSERT_EQ(frame->m_wndRibbonBar->GetPageCount(), 1u);
    EXPECT_EQ(frame->m_wndRibbonBar->GetPage(0)->GetLabel(), "Home");
    EXPECT_TRUE(frame->m_MainButton->IsShown());
    wxAuiManager& panes = frame->GetDockingManager();
    EXPECT_TRUE(panes.GetPane("projects").IsShown());
    EXPECT_EQ(panes.GetPane("projects").caption, "Projects");
    EXPECT_EQ(panes.GetPane("projects").dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_FALSE(panes.GetPane("lower").IsShown());
    EXPECT_FALSE(frame->m_wndView->m_tabCtrl->IsShown());

    // Commands that need a project or a tree selection are off; Export's drop-down is on.
    for (int id : {ID_START_SEARCH, ID_EXPORT_CSV, ID_EXPORT_HTML, ID_PROJECT_ANALYZE, ID_PROJECT_EDIT,
                   ID_PROJECT_DELETE, ID_PROJECT_CLONE, ID_BROWSE_BACK, ID_BROWSE_NEXT})
        EXPECT_FALSE(Enabled(frame, id)) << id;
    EXPECT_TRUE(Enabled(frame, ID_EXPORT));

    // Ctrl+Tab without tabs and Alt+Left without history are taken and change nothing.
    for (auto [key, ctrl, alt] :
         {std::tuple{WXK_TAB, true, false}, std::tuple{WXK_LEFT, false, true}, std::tuple{WXK_RIGHT, false, true}}) {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = key;
        event.SetControlDown(ctrl);
        event.SetAltDown(alt);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        EXPECT_FALSE(event.GetSkipped()) << key;
    }

    long look = 0;
    EXPECT_TRUE(wxConfigBase::Get()->Read("ApplicationLook", &look));
    EXPECT_EQ(look, 215);

    // The minimum size holds against a program's request too.
    // The server answers a resize later: wait for its answer, not only for the program's idle.
    frame->SetSize(300, 200);
    gdk_display_sync(gdk_display_get_default());
    EXPECT_TRUE(RunUntil(
        [frame] {
            GdkWindow* native = gtk_widget_get_window(frame->GetHandle());
            return gdk_window_get_width(native) == frame->GetSize().x &&
                   gdk_window_get_height(native) == frame->GetSize().y;
        },
        2000));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_GE(frame->GetSize().x, 640);
    EXPECT_GE(frame->GetSize().y, 480);

    frame->SetSize(wxRect(20, 30, 900, 650));
    ASSERT_TRUE(RunUntil([frame] { return frame->GetSize() == wxSize(900, 650); }, 2000));
    wxAuiManager& mgr = frame->GetDockingManager();
    std::string perspective = std::string(mgr.SavePerspective().utf8_str());
    perspective = std::regex_replace(perspective, std::regex(R"(dock_size\(4,0,0\)=\d+)"), "dock_size(4,0,0)=260");
    mgr.LoadPerspective(wxString::FromUTF8(perspective), true);
    mgr.GetPane("lower").Show().Caption("stale");
    mgr.Update();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(frame->GetSize(), wxSize(900, 650)) << "before the close";
    CloseWindow();

    EXPECT_TRUE(PathExists(m_folders.DataFolder() + "config.ml"));
    const std::string conf = Conf();
    EXPECT_NE(conf.find("dock_size(4,0,0)=260"), std::string::npos) << conf;
    EXPECT_NE(conf.find("Width=900"), std::string::npos) << conf;
    EXPECT_NE(conf.find("Maximized=0"), std::string::npos) << conf;

    // The next start brings back the size and pane sizes, and hides the lower pane again.
    frame = Start();
    EXPECT_EQ(frame->GetSize(), wxSize(900, 650));
    EXPECT_FALSE(frame->GetDockingManager().GetPane("lower").IsShown());
    EXPECT_TRUE(frame->GetDockingManager().GetPane("lower").caption.empty());
    EXPECT_EQ(frame->GetDockingManager().GetPane("projects").caption, "Projects");
    // A perspective holds no icons; the panes keep theirs.
    EXPECT_TRUE(frame->GetDockingManager().GetPane("projects").icon.IsOk());
    EXPECT_TRUE(frame->GetDockingManager().GetPane("lower").icon.IsOk());
    EXPECT_GE(frame->m_wndProjectView->GetSize().x, 230);
    EXPECT_EQ(newPosted, 2);

    // A window closed maximised opens maximised.
    frame->Close();
    ASSERT_TRUE(RunUntil([] { return g_pMainFrame == nullptr; }));
    wxConfigBase::Get()->Write("MainFrame/Maximized", true);
    frame = Start();
    // Without a window manager the request cannot take effect, so the test reads what was asked.
    EXPECT_TRUE(frame->m_bStartMaximized);
}

TEST_F(MainWindow, StoredProjectsFillTheTreeAndSelectTheFirst) {
    int error = 0;
    ASSERT_TRUE(MakeFolders(m_folders.DataFolder(), 0700, error));
    std::string config = ReadFileBytes(std::string(VARNOLT_FIXTURES) + "/config/one-project.ml");
    const std::string project =
        config.substr(config.find("\t<project>"), config.find("\t</project>\n") + 12 - config.find("\t<project>"));
    std::string second = std::regex_replace(project, std::regex("id=7"), "id=9");
    second = std::regex_replace(second, std::regex(R"(name="[^\n]*")"), "name=\"Second\" ");
    config.insert(config.find("\t<configuration>"), second);
    config = std::regex_replace(config, std::regex(R"(dbpath="[^"]*")"), "dbpath=\"" + m_folders.DataFolder() + "P\"");
    config = std::regex_replace(config, std::regex("idcount=7"), "idcount=9");
    WriteFileBytes(m_folders.DataFolder() + "config.ml", config);
    // Both projects' statistics files exist.
    CQuillaryDataManager& data = CQuillaryDataManager::GetInstance();
    ASSERT_TRUE(data.LoadConfigFile(FromNativePath(m_folders.DataFolder() + "config.ml")));
    ASSERT_EQ(data.m_arrProjects.GetSize(), 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(data.m_arrProjects[i].CreateFolder());
        ASSERT_TRUE(data.m_arrProjects[i].SaveKeywordStats());
    }
    data.ResetToDefaults();

    CMainFrame* frame = Start();
    SaveScreenshot("main-window-projects", frame);
    ASSERT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    EXPECT_EQ(newPosted, 0);
    wxTreeCtrl* tree = frame->m_wndProjectView->GetTree();
    EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), 2u);
    EXPECT_EQ(frame->m_wndProjectView->GetSelectedProjectIndex(), 0);
    EXPECT_EQ(tree->GetItemText(tree->GetSelection()), "Shoes \"&\" more");
    EXPECT_EQ(frame->m_curLocation.nMode, eBrowseProject);
    EXPECT_EQ(frame->m_curLocation.nProjectId, 7u);
    EXPECT_TRUE(Enabled(frame, ID_START_SEARCH));
    EXPECT_TRUE(Enabled(frame, ID_PROJECT_EDIT));
    EXPECT_EQ(Utf16ToUtf8(frame->GetListTitle(1).str()), "Shoes \"&\" more - Keywords");
    EXPECT_FALSE(frame->GetDockingManager().GetPane("lower").IsShown());
}

TEST_F(MainWindow, UnreadableInstallationShows193AndQuitsWithoutSaving) {
    TempDir program; // neither regiondata.bin nor template/
    ScopedEnv env("VARNOLT_PROGRAM_DIR", program.path().c_str());
    theApp.CreateMainWindow();
    ASSERT_TRUE(RunUntil([] { return g_pMainFrame == nullptr; }));
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{
                               "Installation is corrupted. \n Please download the latest version and reinstall."}));
    EXPECT_FALSE(PathExists(m_folders.DataFolder() + "config.ml"));
    wxConfigBase::Get()->Flush();
    EXPECT_EQ(Conf().find("Perspective"), std::string::npos);
}

bool Checked(wxWindow* window, int id) {
    wxUpdateUIEvent event(id);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
    return event.GetChecked();
}

TEST_F(MainWindow, LooksRecolourTheRibbonAndAnUnknownLookIsKeptAsItIs) {
    CMainFrame* frame = Start();
    const wxColour blue = frame->m_wndRibbonBar->GetArtProvider()->GetColour(wxRIBBON_ART_TAB_CTRL_BACKGROUND_COLOUR);
    wxCommandEvent black(wxEVT_MENU, 216);
    frame->GetEventHandler()->ProcessEvent(black);
    EXPECT_NE(frame->m_wndRibbonBar->GetArtProvider()->GetColour(wxRIBBON_ART_TAB_CTRL_BACKGROUND_COLOUR), blue);
    long look = 0;
    wxConfigBase::Get()->Read("ApplicationLook", &look);
    EXPECT_EQ(look, 216);
    for (int id = 215; id <= 218; ++id)
        EXPECT_EQ(Checked(frame, id), id == 216) << id;
    CloseWindow();

    wxConfigBase::Get()->Write("ApplicationLook", 999L);
    frame = Start();
    EXPECT_EQ(theApp.m_nAppLook, 999u);
    wxConfigBase::Get()->Read("ApplicationLook", &look);
    EXPECT_EQ(look, 999);
    for (int id = 215; id <= 218; ++id)
        EXPECT_FALSE(Checked(frame, id)) << id;
}

TEST_F(MainWindow, AboutBoxRunsThroughTheDialogRunnerWithItsTwoLinks) {
    CMainFrame* frame = Start();
    std::vector<std::string> links;
    DialogRunnerHook outer = SetDialogRunnerHook([&](wxDialog& dialog) {
        auto* about = dynamic_cast<CAboutDlg*>(&dialog);
        if (!about)
            return wxID_CANCEL;
        links = {std::string(about->m_pHomePage->GetURL().utf8_str()),
                 std::string(about->m_pFeedback->GetURL().utf8_str())};
        dialog.Show();
        SaveScreenshot("about-box", &dialog);
        dialog.Hide();
        return wxID_OK;
    });
    wxRibbonBarEvent help(wxEVT_RIBBONBAR_HELP_CLICK, frame->m_wndRibbonBar->GetId(), nullptr);
    help.SetEventObject(frame->m_wndRibbonBar);
    frame->m_wndRibbonBar->GetEventHandler()->ProcessEvent(help);
    SetDialogRunnerHook(outer);
    EXPECT_EQ(links, (std::vector<std::string>{"https://www.example.com/varnolt/", "mailto:support@example.com"}));
}

} // namespace
