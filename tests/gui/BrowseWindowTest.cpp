// Browsing in the real windows under a virtual X server, over a data folder with analysed
// projects: the first project shown, a keyword's ads in the lower pane, a competitor link,
// Back and Next, and the tree's neighbour rule when items are deleted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/grid.h>
#include <wx/treectrl.h>

#include "engine/PrjStatData.h"
#include "engine/QuillaryDataManager.h"
#include "gui/support/GuiHarness.h"
#include "gui/support/MainWindowSteps.h"
#include "lib/src/Tovan/FolderUtil.h"
#include "lib/src/Tovan/IDObj.h"
#include "lib/src/Tovan/PathUtil.h"
#include "platform/Folders.h"
#include "platform/Utf.h"
#include "support/ErrorLogSwitch.h"
#include "support/MessageBoxRecorder.h"
#include "support/StatShapes.h"
#include "ui/DialogRunner.h"
#include "ui/MainFrame.h"
#include "ui/PrjDataListView.h"
#include "ui/ProjectView.h"
#include "ui/QuillaryApp.h"
#include "ui/SubListView.h"
#include "ui/TListCtrl.h"

namespace {

std::string U8(const CString& s) { return Utf16ToUtf8(s.str()); }
std::string U8(const wxString& s) { return std::string(s.utf8_str()); }

std::vector<KeywordShape> ShoeAndGreenKeywords() {
    std::vector<KeywordShape> keywords = ShoeKeywords();
    keywords.push_back({u"green shoes", 880, {{u"Green", u"greenfeet.org", u"Eco", false}}, {}});
    return keywords;
}

std::vector<KeywordShape> HatKeywords() {
    return {{u"straw hat", 10, {{u"Hats", u"hats.com", u"hats", false}}, {{u"Hat Wiki", u"http://wiki.org/hat"}}}};
}

class BrowseWindow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CQuillaryApp::SetUpProfile());
        CQuillaryDataManager::GetInstance().ResetToDefaults();
        m_oldDialogs = SetDialogRunnerHook([](wxDialog&) { return wxID_CANCEL; });
    }
    void TearDown() override {
        CloseMainWindow();
        SetDialogRunnerHook(m_oldDialogs);
        CQuillaryDataManager::GetInstance().ResetToDefaults();
    }
    // config.ml and each project's statistics files, written as the program writes them.
    void WriteDataFolder(const std::vector<std::pair<std::u16string, std::vector<KeywordShape>>>& projects) {
        int error = 0;
        ASSERT_TRUE(MakeFolders(m_folders.DataFolder(), 0700, error));
        CQuillaryDataManager& data = CQuillaryDataManager::GetInstance();
        data.ResetToDefaults();
        for (size_t i = 0; i < projects.size(); ++i) {
            CQLProject p;
            p.m_strName = CString(projects[i].first);
            p.SetId(static_cast<int>(i) + 1);
            p.m_strCountry = u"US";
            p.m_strGoogleDomain = u"google.com";
            p.m_strLanguage = u"en";
            p.m_strDbPath = FromNativePath(m_folders.DataFolder() + "prj" + std::to_string(i));
            for (const KeywordShape& k : projects[i].second)
                p.m_arrKeywords.Add(CString(k.keyword));
            CQLProject& added = data.m_arrProjects[data.m_arrProjects.Add(p)];
            ASSERT_TRUE(CreateDirectoryTree(added.m_strDbPath));
            CKeywordStatData stat = BuildKeywordStat(projects[i].second);
            ASSERT_TRUE(SaveKeywordStatFile(stat, added.GetKeywordStatPath(), added.m_PrjStat));
            added.m_PrjStat.m_tLastUpdate = 1267798029;
            ASSERT_TRUE(added.SaveProjectStats());
        }
        g_nIdCount = static_cast<int>(projects.size());
        ASSERT_TRUE(data.SaveConfigFile(FromNativePath(m_folders.DataFolder() + "config.ml")));
        data.ResetToDefaults();
    }
    CMainFrame* Start() {
        CMainFrame* frame = theApp.CreateMainWindow();
        EXPECT_TRUE(RunUntilShownOnScreen(frame));
        return frame;
    }
    static CListCtrlModel& MainList(int i) { return *g_pMainFrame->m_wndView->GetList(i); }
    static CListCtrlModel& LowerList(int i) { return *g_pMainFrame->m_wndSubListView->GetList(i); }
    static int RowOf(const CListCtrlModel& list, const char16_t* text) {
        for (int r = 0; r < list.GetItemCount(); ++r)
            if (list.GetItemText(r, 0) == text)
                return r;
        return -1;
    }
    static std::string PaneCaption() { return U8(g_pMainFrame->GetDockingManager().GetPane("lower").caption); }
    static bool PaneShown() { return g_pMainFrame->GetDockingManager().GetPane("lower").IsShown(); }

    GuiFolders m_folders;
    MessageBoxRecorder boxes;
    ErrorLogSwitch m_log{false};

private:
    DialogRunnerHook m_oldDialogs;
};

TEST_F(BrowseWindow, KeywordsCompetitorsAndTheirAdsBrowseWithBackAndNext) {
    WriteDataFolder({{u"Shoes", ShoeAndGreenKeywords()}, {u"Hats", HatKeywords()}});
    CMainFrame* frame = Start();
    ASSERT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    CPrjDataListView* view = frame->m_wndView;
    // The first project is shown with its lists.
    EXPECT_EQ(frame->m_curLocation.nMode, eBrowseProject);
    EXPECT_EQ(frame->m_curLocation.nProjectId, 1u);
    EXPECT_TRUE(view->m_tabCtrl->IsShown());
    EXPECT_EQ(U8(view->m_tabCtrl->GetPageText(0)), "Keywords (3)");
    EXPECT_EQ(U8(view->m_tabCtrl->GetPageText(1)), "Competitors (3)");
    EXPECT_EQ(U8(view->m_btnProject->GetLabel()).rfind("Shoes ", 0), 0u);
    EXPECT_FALSE(PaneShown());

    // A keyword row selected in the grid shows its ads, captioned, in the lower pane.
    const int red = RowOf(MainList(0), u"red shoes");
    ASSERT_GE(red, 0);
    wxGrid* grid = view->GetListCtrl(0)->GetGrid();
    grid->SetFocus();
    grid->SelectRow(red);
    ASSERT_TRUE(RunUntil([&] { return frame->m_curLocation.nMode == eBrowseKeyword && PaneShown(); }));
    EXPECT_EQ(frame->m_curLocation.nMode, eBrowseKeyword);
    EXPECT_EQ(U8(frame->m_curLocation.strKeyword), "red shoes");
    EXPECT_TRUE(PaneShown());
    EXPECT_EQ(PaneCaption(), "Keyword: red shoes");
    EXPECT_EQ(LowerList(0).GetItemCount(), 2);
    EXPECT_EQ(U8(frame->m_wndSubListView->m_tabCtrl->GetPageText(0)), "AdWords (2)");
    SaveScreenshot("browse-keyword", frame);

    // The arrow key moves the selection and the lower pane follows.
    grid->SetGridCursor(red, 0);
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = WXK_DOWN;
    grid->GetGridWindow()->GetEventHandler()->ProcessEvent(down);
    ASSERT_TRUE(RunUntil([&] { return frame->m_curLocation.strKeyword == MainList(0).GetItemText(red + 1, 0); }));
    EXPECT_EQ(frame->m_curLocation.strKeyword, MainList(0).GetItemText(red + 1, 0));
    EXPECT_EQ(MainList(0).GetSelectedCount(), 1);
    grid->SelectRow(red);
    ASSERT_TRUE(RunUntil([&] { return frame->m_curLocation.strKeyword == CString(u"red shoes"); }));

    // A competitor link in the ads selects that competitor on the competitor tab.
    CListCtrlModel& ads = LowerList(0);
    const int shop = RowOf(ads, u"shoeshop.com");
    ASSERT_GE(shop, 0);
    ads.m_nHitRow = shop;
    ads.m_nHitColumn = 0;
    PostMainFrameNotify(MFN_SUB_LIST_ACTIVATE, 0);
    ASSERT_TRUE(RunUntil([&] { return frame->m_curLocation.nMode == eBrowseCompetitor; }));
    EXPECT_EQ(frame->m_curLocation.nMode, eBrowseCompetitor);
    EXPECT_EQ(U8(frame->m_curLocation.strCompetitor), "shoeshop.com");
    EXPECT_EQ(view->GetActiveTab(), 1);
    ASSERT_EQ(MainList(1).GetSelectedCount(), 1);
    EXPECT_EQ(U8(MainList(1).GetItemText(MainList(1).GetFirstSelected(), 0)), "shoeshop.com");
    EXPECT_EQ(PaneCaption(), "Competitor: shoeshop.com");

    // Back returns to the keyword with the ad list as it was left; Next goes forward again.
    const size_t entries = frame->m_arrHistory.size();
    frame->OnBack();
    ASSERT_TRUE(RunUntil([&] { return frame->m_curLocation.nMode == eBrowseKeyword; }));
    EXPECT_EQ(frame->m_curLocation.nMode, eBrowseKeyword);
    EXPECT_EQ(U8(frame->m_curLocation.strKeyword), "red shoes");
    EXPECT_EQ(view->GetActiveTab(), 0);
    EXPECT_EQ(PaneCaption(), "Keyword: red shoes");
    EXPECT_EQ(LowerList(0).GetSortMarkColumn(), 5);
    EXPECT_EQ(U8(MainList(0).GetItemText(MainList(0).GetFirstSelected(), 0)), "red shoes");
    frame->OnNext();
    ASSERT_TRUE(RunUntil([&] { return frame->m_curLocation.nMode == eBrowseCompetitor; }));
    EXPECT_EQ(frame->m_curLocation.nMode, eBrowseCompetitor);
    EXPECT_EQ(frame->m_arrHistory.size(), entries);

    // The other project from the drop-down's command; Back then crosses back to this one's
    // competitor and keeps the Next entry.
    PostMainFrameNotify(MFN_SWITCH_PROJECT, 10201);
    ASSERT_TRUE(RunUntil([&] { return frame->m_curLocation.nProjectId == 2u; }));
    EXPECT_EQ(frame->m_curLocation.nProjectId, 2u);
    EXPECT_EQ(frame->m_curLocation.nMode, eBrowseProject);
    EXPECT_FALSE(PaneShown());
    EXPECT_EQ(PaneCaption(), "Competitor: shoeshop.com");
    frame->OnBack();
    ASSERT_TRUE(RunUntil([&] { return frame->m_curLocation.nProjectId == 1u; }));
    EXPECT_EQ(frame->m_curLocation.nProjectId, 1u);
    EXPECT_EQ(frame->m_curLocation.nMode, eBrowseCompetitor);
    EXPECT_TRUE(PaneShown());
    EXPECT_TRUE(frame->OnUpdateNext());

    // Delete in the competitor list asks nothing; in the keyword list it removes the selected
    // keyword (the answer is Yes) and the tab counts follow.
    MainList(0).DeselectAll();
    MainList(0).SetSelected(RowOf(MainList(0), u"green shoes"), true);
    ASSERT_TRUE(RunUntilIdle());
    MainList(1).OnKeyDown(EListKey::Delete, false);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(boxes.texts.empty());
    MainList(0).OnKeyDown(EListKey::Delete, false);
    ASSERT_TRUE(RunUntil([&] { return RowOf(MainList(0), u"green shoes") == -1; }));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Do you really want to delete selected keywords from current project?");
    EXPECT_EQ(RowOf(MainList(0), u"green shoes"), -1);
    EXPECT_EQ(U8(view->m_tabCtrl->GetPageText(0)), "Keywords (2)");
    EXPECT_EQ(CQuillaryDataManager::GetInstance().m_arrProjects[0].m_arrKeywords.GetSize(), 2);
}

TEST_F(BrowseWindow, DeletingTreeItemsSelectsTheNeighbourOrNothing) {
    WriteDataFolder({{u"One", HatKeywords()}, {u"Two", HatKeywords()}, {u"Three", HatKeywords()}});
    CMainFrame* frame = Start();
    CProjectView* projects = frame->m_wndProjectView;
    wxTreeCtrl* tree = projects->GetTree();
    ASSERT_TRUE(projects->SelectProjectById(2));
    ASSERT_TRUE(RunUntil([&] { return frame->m_curLocation.nProjectId == 2u; }));
    ASSERT_EQ(frame->m_curLocation.nProjectId, 2u);

    projects->RemoveSelectedProjectItem(); // the middle one: the next is selected and shown
    ASSERT_TRUE(RunUntil([&] { return frame->m_curLocation.nProjectId == 3u; }));
    EXPECT_EQ(projects->m_location.nProjectId, 3u);
    EXPECT_EQ(frame->m_curLocation.nProjectId, 3u);

    projects->RemoveSelectedProjectItem(); // the bottom one: the one above
    ASSERT_TRUE(RunUntil([&] { return frame->m_curLocation.nProjectId == 1u; }));
    EXPECT_EQ(projects->m_location.nProjectId, 1u);
    EXPECT_EQ(frame->m_curLocation.nProjectId, 1u);
    EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), 1u);

    projects->RemoveSelectedProjectItem(); // the only one: nothing is selected or shown anew
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(projects->m_location.nMode, eBrowseNothing);
    EXPECT_EQ(projects->m_location.nProjectId, 0u);
    EXPECT_EQ(projects->GetSelectedProjectIndex(), -1);
    EXPECT_EQ(frame->m_curLocation.nProjectId, 1u);
    projects->RemoveSelectedProjectItem(); // logged only
}

} // namespace
