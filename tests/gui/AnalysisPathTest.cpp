// A new user's path through the real windows against the fixture search server on loopback: a
// project made in the wizard, analysed from Start Search, its lists on screen after the run and
// after a switch of project, Back and Next on the competitor tab, and where the keyboard focus
// stays when a keyword is clicked.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include "FixtureSearchServer.h"
#include "engine/ADThreadManager.h"
#include "engine/GoogleHostData.h"
#include "engine/QuillaryDataManager.h"
#include "gui/support/GuiHarness.h"
#include "gui/support/MainWindowSteps.h"
#include "gui/support/TestProjects.h"
#include "platform/Utf.h"
#include "support/EngineRunSettings.h"
#include "support/ErrorLogSwitch.h"
#include "support/MessageBoxAnswers.h"
#include "ui/AnalyzeProgressWnd.h"
#include "ui/DialogRunner.h"
#include "ui/MainFrame.h"
#include "ui/PrjDataListView.h"
#include "ui/ProjectSheet.h"
#include "ui/ProjectView.h"
#include "ui/QuillaryApp.h"
#include "ui/SelectionDlgs.h"
#include "ui/SubListView.h"
#include "ui/model/MainFrameCommands.h"

namespace {

std::string U8(const CString& s) { return Utf16ToUtf8(s.str()); }

// The frame's key handling sees Alt+Left and Alt+Right before any child, as it does for a user.
void PressFrameKey(wxWindow* frame, int key, bool alt) {
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = key;
    event.m_altDown = alt;
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
}

// Saves what the window shows once its pending paints are done, as
// <test binary folder>/screenshots/<name>.png, read from the X server's screen (a screen DC of
// GTK 3 gives back the first picture it read).
void SaveWindowShot(wxWindow* window, const std::string& name) {
    window->Refresh();
    window->Update();
    EXPECT_TRUE(RunUntilIdle());
    const std::string folder = std::string(VARNOLT_TEST_EXE_DIR) + "/screenshots";
    ::mkdir(folder.c_str(), 0755);
    const wxRect r = window->GetScreenRect();
    const std::string command = "import -window root -crop " + std::to_string(r.width) + "x" +
                                std::to_string(r.height) + "+" + std::to_string(r.x) + "+" + std::to_string(r.y) +
                                " +repage '" + folder + "/" + name + ".png'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

bool IsInside(wxWindow* window, wxWindow* ancestor) {
    for (wxWindow* w = window; w; w = w->GetParent())
        if (w == ancestor)
            return true;
    return false;
}

class AnalysisPath : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CQuillaryApp::SetUpProfile());
        CQuillaryDataManager::GetInstance().ResetToDefaults();
        m_frame = StartSearchingWindow(m_site, m_options);
        ASSERT_NE(m_frame, nullptr);
    }
    void TearDown() override {
        CloseMainWindow();
        m_site.reset();
        CQuillaryDataManager::GetInstance().ResetToDefaults();
    }

    // The wizard makes the project, the question to analyse it now is answered No, and Start
    // Search runs it with the selection dialog's OK.
    void CreateAndAnalyse(const wchar_t* name, const wchar_t* keywords) {
        MessageBoxAnswers answers({IDNO});
        DialogScript script;
        script.onDialog = [&](wxDialog& dialog) {
            if (auto* sheet = dynamic_cast<CQuillaryProjectSheet*>(&dialog)) {
                dynamic_cast<wxTextCtrl*>(sheet->m_pageGeneral->FindWindow(IDC_PROJECT_NAME))->SetValue(name);
                dynamic_cast<wxTextCtrl*>(sheet->m_pageKeywords->FindWindow(IDC_KEYWORDS))->SetValue(keywords);
                Click(sheet, wxID_OK);
            } else if (dynamic_cast<CPrjSelDlg*>(&dialog)) {
                Click(&dialog, wxID_OK);
            } else {
                dialog.EndModal(wxID_CANCEL);
            }
        };
        m_frame->GetCommands().OnNewProject();
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_TRUE(RunUntilIdle());
        // Not analysed yet: the view shows its message, no tabs.
        ASSERT_FALSE(View()->m_tabCtrl->IsShown());
        wxCommandEvent search(wxEVT_MENU, ID_START_SEARCH);
        m_frame->GetEventHandler()->ProcessEvent(search);
        ASSERT_FALSE(m_frame->GetCommands().IsAnalyzing());
        ASSERT_EQ(answers.texts.size(), 1u) << answers.texts.back();
    }
    uint32_t AddUnanalysedProject(const char16_t* name) {
        return ::AddUnanalysedProject(*m_frame->m_wndProjectView, name);
    }

    CPrjDataListView* View() const { return m_frame->m_wndView; }
    CListCtrlModel& MainList(int i) const { return *View()->GetList(i); }
    CListCtrlModel& LowerList(int i) const { return *m_frame->m_wndSubListView->GetList(i); }
    bool LowerPaneShown() const { return m_frame->GetDockingManager().GetPane("lower").IsShown(); }
    // The tabs and the selected tab's list are on screen, and that list holds rows.
    bool SelectedListOnScreen() const {
        const int tab = View()->GetActiveTab();
        return View()->m_tabCtrl->IsShownOnScreen() && (tab == 0 || tab == 1) &&
               View()->GetListCtrl(tab)->IsShownOnScreen() && View()->GetListCtrl(tab)->GetGrid()->IsShownOnScreen() &&
               View()->GetListCtrl(tab)->GetGrid()->GetNumberRows() == MainList(tab).GetItemCount() &&
               MainList(tab).GetItemCount() > 0;
    }
    // Each tab in turn is selected and its list is on screen with its rows.
    void ExpectBothListsOnScreen(const std::string& when) {
        SCOPED_TRACE(when);
        for (int tab : {1, 0}) {
            SCOPED_TRACE(tab);
            View()->m_tabCtrl->SetSelection(static_cast<size_t>(tab));
            EXPECT_TRUE(RunUntil([this] { return SelectedListOnScreen(); }));
            EXPECT_EQ(View()->GetActiveTab(), tab);
            EXPECT_FALSE(View()->GetListCtrl(1 - tab)->IsShownOnScreen()) << "only the selected tab's list shows";
        }
    }

    GuiFolders m_folders;
    ErrorLogSwitch m_log{false};
    CFixtureOptions m_options;
    std::unique_ptr<FixtureSearchSite> m_site;
    CMainFrame* m_frame = nullptr;
};

TEST_F(AnalysisPath, ListsShowAfterTheFirstRunAfterASwitchAndBackAndNextAgreeWithTheLowerPane) {
    CreateAndAnalyse(L"Shoes", L"red shoes\nblue shoes\ngreen shoes\n");
    if (HasFatalFailure())
        return;
    const CProjectArray& projects = CQuillaryDataManager::GetInstance().m_arrProjects;
    ASSERT_EQ(projects.GetSize(), 1);
    ASSERT_EQ(projects[0].m_PrjStat.m_mapKeywords.GetCount(), 3);

    // After the run the project is shown again: its tabs, rows and the keyword list on screen.
    EXPECT_TRUE(RunUntil([this] { return SelectedListOnScreen(); })) << "the main view is blank after the run";
    EXPECT_EQ(View()->GetActiveTab(), 0);
    EXPECT_EQ(MainList(0).GetItemCount(), 3);
    EXPECT_EQ(std::string(View()->m_tabCtrl->GetPageText(0).utf8_str()), "Keywords (3)");
    ASSERT_GT(MainList(1).GetItemCount(), 2) << "the fixture's ads give several competitors";
    SaveWindowShot(m_frame, "main-view-after-run");
    ExpectBothListsOnScreen("after the run");

    // A never-analysed project shows its message; coming back shows the lists again.
    const uint32_t other = AddUnanalysedProject(u"Hats");
    ASSERT_TRUE(m_frame->m_wndProjectView->SelectProjectById(other));
    EXPECT_TRUE(RunUntil([this, other] { return m_frame->m_curLocation.nProjectId == other; }));
    EXPECT_FALSE(View()->m_tabCtrl->IsShown());
    ASSERT_TRUE(m_frame->m_wndProjectView->SelectProjectById(static_cast<uint32_t>(projects[0].GetId())));
    EXPECT_TRUE(RunUntil([this] { return SelectedListOnScreen(); })) << "the main view is blank after a switch";
    EXPECT_EQ(MainList(0).GetItemCount(), 3);
    SaveWindowShot(m_frame, "main-view-after-switch");
    ExpectBothListsOnScreen("after the switch");

    // On the competitor tab row 2 is picked; Back and Next come back to it: the highlighted row
    // is the competitor that the lower pane shows.
    View()->m_tabCtrl->SetSelection(1);
    ASSERT_TRUE(RunUntil([this] { return SelectedListOnScreen(); }));
    wxGrid* grid = View()->GetListCtrl(1)->GetGrid();
    grid->SetFocus();
    grid->SetGridCursor(2, 0);
    grid->SelectRow(2);
    const CString picked = MainList(1).GetItemText(2, 0);
    EXPECT_TRUE(RunUntil([&] { return m_frame->m_curLocation.nMode == eBrowseCompetitor && LowerPaneShown(); }));
    EXPECT_EQ(U8(m_frame->m_curLocation.strCompetitor), U8(picked));
    PressFrameKey(m_frame, WXK_LEFT, true);
    EXPECT_TRUE(RunUntil([this] { return m_frame->m_curLocation.nMode == eBrowseProject && !LowerPaneShown(); }));
    PressFrameKey(m_frame, WXK_RIGHT, true);
    EXPECT_TRUE(RunUntil([this] { return m_frame->m_curLocation.nMode == eBrowseCompetitor && LowerPaneShown(); }));
    EXPECT_TRUE(RunUntilIdle());
    EXPECT_TRUE(IsInside(wxWindow::FindFocus(), View()->GetListCtrl(1))) << "the restored lower pane took the focus";
    EXPECT_TRUE(RunUntil([this] { return SelectedListOnScreen(); }));
    EXPECT_EQ(View()->GetActiveTab(), 1);
    ASSERT_EQ(MainList(1).GetSelectedCount(), 1);
    const int highlighted = MainList(1).GetFirstSelected();
    EXPECT_EQ(U8(MainList(1).GetItemText(highlighted, 0)), U8(m_frame->m_curLocation.strCompetitor));
    EXPECT_EQ(U8(m_frame->m_curLocation.strCompetitor), U8(picked));
    EXPECT_TRUE(RunUntil([&] { return grid->IsInSelection(highlighted, 0) && grid->GetSelectedRows().size() == 1; }))
        << "the grid highlights the model's row";
    EXPECT_TRUE(std::string(m_frame->GetDockingManager().GetPane("lower").caption.utf8_str()).find(U8(picked)) !=
                std::string::npos);
    SaveWindowShot(m_frame, "main-view-back-next");

    // Down goes on from the highlighted row.
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = WXK_DOWN;
    down.SetEventObject(grid->GetGridWindow());
    grid->GetGridWindow()->GetEventHandler()->ProcessEvent(down);
    EXPECT_TRUE(RunUntil([&] { return MainList(1).GetFirstSelected() == highlighted + 1; }))
        << "Down selected row " << MainList(1).GetFirstSelected();
    EXPECT_EQ(U8(m_frame->m_curLocation.strCompetitor), U8(MainList(1).GetItemText(highlighted + 1, 0)));
}

TEST_F(AnalysisPath, AClickedKeywordKeepsTheFocusAndDownMovesItsSelection) {
    CreateAndAnalyse(L"Shoes", L"red shoes\nblue shoes\ngreen shoes\n");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(RunUntil([this] { return SelectedListOnScreen(); }));
    ASSERT_FALSE(LowerPaneShown());
    wxGrid* grid = View()->GetListCtrl(0)->GetGrid();
    // The user clicks the first keyword's count cell (the keyword text would be a link).
    wxUIActionSimulator sim;
    const wxRect cell = grid->CellToRect(0, 1);
    const wxPoint at = grid->GetGridWindow()->ClientToScreen(grid->CalcScrolledPosition(cell.GetPosition()) +
                                                             wxPoint(cell.width / 2, cell.height / 2));
    sim.MouseMove(at);
    EXPECT_TRUE(RunUntil([&] { return wxGetMousePosition() == at; }));
    sim.MouseClick();
    EXPECT_TRUE(RunUntil([this] { return m_frame->m_curLocation.nMode == eBrowseKeyword && LowerPaneShown(); }));
    EXPECT_EQ(MainList(0).GetFirstSelected(), 0);
    EXPECT_TRUE(RunUntilIdle());
    EXPECT_TRUE(IsInside(wxWindow::FindFocus(), View()->GetListCtrl(0)))
        << "the focus went to "
        << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName() : L"nothing");
    SaveWindowShot(m_frame, "keyword-clicked-focus");

    sim.Char(WXK_DOWN);
    EXPECT_TRUE(RunUntil([this] { return MainList(0).GetFirstSelected() == 1; }))
        << "Down moved the main list's selection";
    EXPECT_EQ(MainList(0).GetSelectedCount(), 1);
    EXPECT_EQ(U8(m_frame->m_curLocation.strKeyword), U8(MainList(0).GetItemText(1, 0)));
    EXPECT_EQ(LowerList(0).GetSelectedCount(), 0) << "the lower pane's list was not moved";
    EXPECT_TRUE(IsInside(wxWindow::FindFocus(), View()->GetListCtrl(0)));
}

TEST_F(AnalysisPath, ProjectItemsCarryImageZeroAndTheSelectedOneImageOne) {
    AddUnanalysedProject(u"Hats");
    AddUnanalysedProject(u"Caps");
    wxTreeCtrl* tree = m_frame->m_wndProjectView->GetTree();
    ASSERT_EQ(tree->GetImageCount(), 2);
    for (bool refilled : {false, true}) {
        SCOPED_TRACE(refilled ? "refilled" : "inserted");
        if (refilled)
            m_frame->m_wndProjectView->FillProjectTree();
        wxTreeItemIdValue cookie;
        int items = 0;
        for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetRootItem(), cookie)) {
            ++items;
            EXPECT_EQ(tree->GetItemImage(item, wxTreeItemIcon_Normal), 0);
            EXPECT_EQ(tree->GetItemImage(item, wxTreeItemIcon_Selected), 1);
        }
        EXPECT_EQ(items, 2);
    }
    ASSERT_TRUE(m_frame->m_wndProjectView->SelectProjectById(2));
    SaveWindowShot(m_frame->m_wndProjectView, "project-tree-images");
}

} // namespace
