// The menus of the main window as a user opens them with the mouse and picks an item with the
// keyboard: the application menu's Start Search and the project tree's New. Our command numbers
// lie above what wx takes for a menu item, so each case also fails on any wx assertion raised
// while the menu is made, shown or chosen from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/dialog.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include "engine/QuillaryDataManager.h"
#include "gui/support/GuiHarness.h"
#include "gui/support/MainWindowSteps.h"
#include "gui/support/TestProjects.h"
#include "gui/support/WxAssertRecorder.h"
#include "ui/DialogRunner.h"
#include "ui/MainFrame.h"
#include "ui/ProjectView.h"
#include "ui/QuillaryApp.h"
#include "ui/SelectionDlgs.h"

namespace {

class CommandMenu : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CQuillaryApp::SetUpProfile());
        CQuillaryDataManager::GetInstance().ResetToDefaults();
        m_oldDialogs = SetDialogRunnerHook([this](wxDialog& dialog) {
            dialogs.push_back(dynamic_cast<CPrjSelDlg*>(&dialog) ? "CPrjSelDlg" : "another dialog");
            return wxID_CANCEL;
        });
        m_frame = theApp.CreateMainWindow();
        ASSERT_TRUE(RunUntilShownOnScreen(m_frame));
        // Start-up asks for a first project: that question is not these tests'.
        dialogs.clear();
        // Once a menu is up, the keys pick its item as a user would.
        m_frame->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
            event.Skip();
            ++menusOpened;
            m_frame->CallAfter([this] {
                wxUIActionSimulator keys;
                for (int i = 0; i < m_downs; ++i)
                    keys.Char(WXK_DOWN);
                keys.Char(WXK_RETURN);
            });
        });
    }
    void TearDown() override {
        CloseMainWindow();
        SetDialogRunnerHook(m_oldDialogs);
        CQuillaryDataManager::GetInstance().ResetToDefaults();
    }
    void AddProject(const char16_t* name) { AddUnanalysedProject(*m_frame->m_wndProjectView, name, u"garden tools"); }
    // A click of the mouse's button at the middle of window, on the screen.
    static void ClickOn(wxWindow* window, int button) {
        wxUIActionSimulator mouse;
        const wxRect r = window->GetScreenRect();
        mouse.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
        wxYield();
        mouse.MouseClick(button);
    }
    void PickWithKeys(int downs) { m_downs = downs; }

    GuiFolders m_folders;
    WxAssertRecorder asserts;
    CMainFrame* m_frame = nullptr;
    std::vector<std::string> dialogs;
    int menusOpened = 0;

private:
    int m_downs = 1;
    DialogRunnerHook m_oldDialogs;
};

TEST_F(CommandMenu, ApplicationMenuRunsStartSearch) {
    AddProject(u"Garden");
    ASSERT_TRUE(RunUntilIdle());
    // Start Search is the menu's first item; it asks which projects to search.
    PickWithKeys(1);
    ClickOn(m_frame->m_MainButton, wxMOUSE_BTN_LEFT);
    ASSERT_TRUE(RunUntil([this] { return !dialogs.empty(); })) << "menus opened: " << menusOpened;
    EXPECT_EQ(menusOpened, 1);
    EXPECT_EQ(dialogs, std::vector<std::string>{"CPrjSelDlg"});
    EXPECT_TRUE(asserts.failures.empty()) << asserts.First();
    SaveScreenshot("command-menu-after-start-search", m_frame);
}

TEST_F(CommandMenu, ProjectTreeMenuRunsNewProject) {
    AddProject(u"Garden");
    ASSERT_TRUE(RunUntilIdle());
    int newProject = 0;
    m_frame->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { ++newProject; }, ID_PROJECT_NEW);
    // New is the tree menu's first item.
    PickWithKeys(1);
    wxTreeCtrl* tree = m_frame->m_wndProjectView->GetTree();
    ClickOn(tree, wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(RunUntil([&] { return newProject > 0; })) << "menus opened: " << menusOpened;
    EXPECT_EQ(newProject, 1);
    EXPECT_TRUE(asserts.failures.empty()) << asserts.First();
}

} // namespace
