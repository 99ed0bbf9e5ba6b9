// Browsing over fake views and real statistics files: notifications by code, showing a project,
// keyword or competitor, the history with Back and Next, and the project commands' calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/PrjStatData.h"
#include "lib/src/Tovan/IDObj.h"
#include "lib/src/Tovan/PathUtil.h"
#include "lib/src/Tovan/FolderUtil.h"
#include "platform/Hooks.h"
#include "platform/Utf.h"
#include "support/BrowseFakes.h"
#include "support/ErrorLogSwitch.h"
#include "support/StatShapes.h"
#include "support/TempDir.h"
#include "support/TestProject.h"

namespace {

std::string U8(const CString& s) { return Utf16ToUtf8(s.str()); }

// The shared shoe keywords, with "B" and "b" beside each other.
std::vector<KeywordShape> ShoeAndBKeywords() {
    std::vector<KeywordShape> keywords = ShoeKeywords();
    keywords.push_back({u"B", 5, {{u"Big B", u"b.com", u"b", false}}, {}});
    keywords.push_back({u"b", 6, {{u"Small b", u"b.com", u"b", false}, {u"C", u"c.com", u"c", false}}, {}});
    return keywords;
}

std::vector<KeywordShape> HatKeywords() {
    return {{u"hat", 10, {{u"Hats", u"hats.com", u"hats", false}}, {{u"Hat Wiki", u"http://wiki.org/hat"}}}};
}

class BrowseController : public testing::Test {
protected:
    void SetUp() override {
        ResetProjects();
        m_oldShell = SetShellOpenHook([this](const std::string& target) {
            opened.push_back(target);
            return true;
        });
    }
    void TearDown() override {
        SetShellOpenHook(m_oldShell);
        m_dm.m_arrProjects.RemoveAll();
        m_dm.ClearLoadedDetails();
    }
    void ResetProjects() {
        m_dm.m_arrProjects.RemoveAll();
        m_dm.ClearLoadedDetails();
        AddProject(7, u"Shoes", ShoeAndBKeywords());
        AddProject(9, u"Hats", HatKeywords());
    }
    int AddProject(int id, const std::u16string& name, const std::vector<KeywordShape>& keywords) {
        TestProject setup;
        setup.id = id;
        setup.name = name;
        setup.folder = m_folder.WFile("prj" + std::to_string(id));
        for (const KeywordShape& k : keywords)
            setup.keywords.push_back(k.keyword);
        const int index = ::AddProject(m_dm, setup);
        CQLProject& p = m_dm.m_arrProjects[index];
        EXPECT_TRUE(CreateDirectoryTree(p.m_strDbPath));
        CKeywordStatData stat = BuildKeywordStat(keywords);
        EXPECT_TRUE(SaveKeywordStatFile(stat, p.GetKeywordStatPath(), p.m_PrjStat));
        return index;
    }
    // The shoe project shown, then its keyword K picked in the main keyword list.
    void ShowShoesKeyword(const CString& keyword) {
        f.ClickProject(7);
        f.ClickMainRow(0, keyword);
    }
    int RowOf(CListCtrlModel& list, const CString& text) {
        for (int r = 0; r < list.GetItemCount(); ++r)
            if (list.GetItemText(r, 0) == text)
                return r;
        return -1;
    }
    std::vector<std::string> HistoryModes() const {
        std::vector<std::string> out;
        for (const CBrowseHistoryItem& item : f.controller.m_arrHistory)
            out.push_back(
                std::to_string(item.location.nProjectId) + ":" + std::to_string(item.location.nMode) + ":" +
                U8(item.location.nMode == eBrowseCompetitor ? item.location.strCompetitor : item.location.strKeyword));
        return out;
    }

    CQuillaryDataManager& m_dm = CQuillaryDataManager::GetInstance();
    TempDir m_folder;
    BrowseFakes f{m_dm};
    std::vector<std::string> opened;
    ErrorLogSwitch m_log{false};
    ShellOpenHook m_oldShell;
};

TEST_F(BrowseController, ShowingAProjectFillsSortsAndRecordsOneEntry) {
    f.ClickProject(7);
    CBrowseController& c = f.controller;
    EXPECT_EQ(c.m_curLocation.nMode, eBrowseProject);
    EXPECT_EQ(c.m_curLocation.nProjectId, 7u);
    EXPECT_TRUE(f.mainView.controlsShown);
    EXPECT_FALSE(f.lowerView.shown);
    ASSERT_EQ(HistoryModes(), (std::vector<std::string>{"7:2:"}));
    EXPECT_EQ(c.m_nHistoryIndex, 0);
    CListCtrlModel& keywords = *f.mainView.GetList(0);
    ASSERT_EQ(keywords.GetItemCount(), 4);
    // By ad count, descending: the tie of "B" and "blue shoes" (1 ad each) in reverse order of
    // their first cells as they entered ("B" < "blue shoes").
    std::vector<std::string> order;
    for (int r = 0; r < 4; ++r)
        order.push_back(U8(keywords.GetItemText(r, 0)));
    EXPECT_EQ(order, (std::vector<std::string>{"red shoes", "b", "blue shoes", "B"}));
    EXPECT_EQ(U8(keywords.GetItemText(2, 1)), "34,567");
    EXPECT_EQ(keywords.GetSortMarkColumn(), 2);
    EXPECT_FALSE(keywords.GetSortMarkAscending());
    CListCtrlModel& competitors = *f.mainView.GetList(1);
    EXPECT_EQ(RowOf(competitors, u"wiki.org"), -1); // organic results only
    EXPECT_EQ(competitors.GetSortColumn(), 1);
    ASSERT_EQ(f.mainView.pair.tabTexts.size(), 2u);
    EXPECT_EQ(U8(f.mainView.pair.tabTexts[0]), "Keywords (4)");
    EXPECT_EQ(U8(f.mainView.pair.tabTexts[1]), "Competitors (4)");
    EXPECT_EQ(f.host.busy, 0);

    // The same project again changes nothing.
    f.controller.OnMainFrameNotify(MFN_PROJECT_SELECTED, 0);
    f.controller.SwitchToProject(10200);
    EXPECT_TRUE(f.tree.posted.empty());
    EXPECT_EQ(c.m_arrHistory.size(), 1u);
}

TEST_F(BrowseController, AProjectWithoutSummaryHidesTheLists) {
    m_dm.m_arrProjects[1].m_PrjStat.Clear();
    f.ClickProject(9);
    EXPECT_FALSE(f.mainView.controlsShown);
    EXPECT_EQ(f.controller.m_curLocation.nProjectId, 9u);
    EXPECT_EQ(f.controller.m_arrHistory.size(), 1u);
}

TEST_F(BrowseController, SelectingAKeywordShowsItsAdsAndResultsInTheLowerPane) {
    ShowShoesKeyword(u"red shoes");
    CBrowseController& c = f.controller;
    EXPECT_EQ(c.m_curLocation.nMode, eBrowseKeyword);
    EXPECT_EQ(U8(c.m_curLocation.strKeyword), "red shoes");
    EXPECT_TRUE(f.lowerView.shown);
    EXPECT_EQ(U8(f.lowerView.caption), "Keyword: red shoes");
    EXPECT_EQ(HistoryModes(), (std::vector<std::string>{"7:2:", "7:3:red shoes"}));
    CListCtrlModel& ads = *f.lowerView.GetList(0);
    ASSERT_EQ(ads.GetItemCount(), 2);
    EXPECT_EQ(U8(ads.GetItemText(0, 0)), "bargains.net"); // by position, ascending
    EXPECT_EQ(U8(ads.GetItemText(1, 6)), "Y");
    EXPECT_EQ(ads.GetSortMarkColumn(), 5);
    EXPECT_EQ(f.lowerView.GetList(1)->GetSortMarkColumn(), 3);
    EXPECT_EQ(U8(f.lowerView.pair.tabTexts[1]), "Search Result (2)");

    // Selecting it again, or the main list telling about a deselection, changes nothing.
    f.ClickMainRow(0, u"red shoes");
    f.mainView.GetList(0)->DeselectAll();
    EXPECT_EQ(c.m_arrHistory.size(), 2u);

    // Showing a project afterwards keeps the pane's caption, and hides the pane.
    f.ClickProject(9);
    EXPECT_FALSE(f.lowerView.shown);
    EXPECT_EQ(U8(f.lowerView.caption), "Keyword: red shoes");
}

TEST_F(BrowseController, AKeywordWithoutARecordEmptiesTheLowerLists) {
    ShowShoesKeyword(u"red shoes");
    ASSERT_GT(f.lowerView.GetList(0)->GetItemCount(), 0);
    struct Case {
        const char* what;
        std::function<void()> breakIt;
    };
    const Case cases[] = {
        {"offset 0", [this] { m_dm.m_arrProjects[0].m_PrjStat.m_mapKeywords[u"blue shoes"].m_nOffset = 0; }},
        {"missing", [this] { m_dm.m_arrProjects[0].m_PrjStat.m_mapKeywords.RemoveKey(u"blue shoes"); }},
        {"unreadable", [this] { m_dm.m_arrProjects[0].m_PrjStat.m_mapKeywords[u"blue shoes"].m_nOffset = 1 << 30; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ShowShoesKeyword(u"red shoes");
        k.breakIt();
        f.controller.ShowKeyword(u"blue shoes");
        EXPECT_EQ(f.controller.m_curLocation.nMode, eBrowseKeyword);
        EXPECT_EQ(U8(f.controller.m_curLocation.strKeyword), "blue shoes");
        EXPECT_EQ(f.lowerView.GetList(0)->GetItemCount(), 0);
        EXPECT_EQ(U8(f.lowerView.caption), "Keyword: blue shoes");
        EXPECT_EQ(U8(f.lowerView.pair.tabTexts[0]), "AdWords (0)");
        ResetProjects();
    }
}

TEST_F(BrowseController, ACompetitorLinkSelectsItsRowOnTheCompetitorTab) {
    ShowShoesKeyword(u"red shoes");
    CListCtrlModel& ads = *f.lowerView.GetList(0);
    const int row = RowOf(ads, u"shoeshop.com");
    ASSERT_GE(row, 0);
    f.ClickLowerCell(0, row, 0);
    CBrowseController& c = f.controller;
    EXPECT_EQ(c.m_curLocation.nMode, eBrowseCompetitor);
    EXPECT_EQ(U8(c.m_curLocation.strCompetitor), "shoeshop.com");
    EXPECT_EQ(U8(f.lowerView.caption), "Competitor: shoeshop.com");
    EXPECT_EQ(f.mainView.GetActiveTab(), 1);
    CListCtrlModel& competitors = *f.mainView.GetList(1);
    ASSERT_EQ(competitors.GetSelectedCount(), 1);
    EXPECT_EQ(U8(competitors.GetItemText(competitors.GetFirstSelected(), 0)), "shoeshop.com");
    EXPECT_EQ(HistoryModes(), (std::vector<std::string>{"7:2:", "7:3:red shoes", "7:4:shoeshop.com"}));
    // Its ads by keyword, sorted by the keywords' ad counts, ascending.
    CListCtrlModel& byKeyword = *f.lowerView.GetList(0);
    ASSERT_EQ(byKeyword.GetItemCount(), 2);
    EXPECT_EQ(U8(byKeyword.GetItemText(0, 0)), "blue shoes");
    EXPECT_EQ(U8(byKeyword.GetItemText(0, 7)), "34,567");
    EXPECT_EQ(byKeyword.GetSortMarkColumn(), 8);
    EXPECT_EQ(f.lowerView.GetList(1)->GetSortMarkColumn(), 4);

    // A keyword link back selects "b" itself, not the "B" above it.
    f.ClickProject(7);
    f.ClickMainRow(1, u"b.com");
    CListCtrlModel& bAds = *f.lowerView.GetList(0);
    f.ClickLowerCell(0, RowOf(bAds, u"b"), 0);
    CListCtrlModel& keywords = *f.mainView.GetList(0);
    EXPECT_EQ(f.mainView.GetActiveTab(), 0);
    ASSERT_EQ(keywords.GetSelectedCount(), 1);
    EXPECT_EQ(U8(keywords.GetItemText(keywords.GetFirstSelected(), 0)), "b");
    EXPECT_EQ(U8(c.m_curLocation.strKeyword), "b");
}

TEST_F(BrowseController, AnotherProjectShownFromTheCompetitorTabRecordsNoStaleCompetitor) {
    f.ClickProject(7);
    f.ClickMainRow(1, u"shoeshop.com");
    f.ClickProject(9);
    // Emptying the lists for the new project toggles no row's selection.
    EXPECT_EQ(HistoryModes(), (std::vector<std::string>{"7:2:", "7:4:shoeshop.com", "9:2:"}));
    EXPECT_EQ(f.controller.m_curLocation.nMode, eBrowseProject);
}

TEST_F(BrowseController, NotificationsActByCodeAndColumnType) {
    ShowShoesKeyword(u"red shoes");
    CBrowseController& c = f.controller;
    const size_t entries = c.m_arrHistory.size();
    // A URL cell of the lower lists opens; a plain cell does nothing.
    f.ClickLowerCell(1, 0, 2);
    f.ClickLowerCell(1, 0, 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("http://", 0), 0u);
    // The main lists have no URL column: a click on a keyword cell does nothing.
    f.mainView.GetList(0)->m_nHitRow = 0;
    f.mainView.GetList(0)->m_nHitColumn = 0;
    c.OnMainFrameNotify(MFN_MAIN_LIST_ACTIVATE, 0);
    // A tab other than 0 or 1 only logs.
    f.mainView.pair.tab = 2;
    c.OnMainFrameNotify(MFN_MAIN_LIST_ACTIVATE, 0);
    c.OnMainFrameNotify(MFN_MAIN_LIST_SELCHANGE, 0);
    f.mainView.pair.tab = 0;
    // Codes without an action, and 103 while a history entry is restored.
    c.OnMainFrameNotify(3, 0);
    c.OnMainFrameNotify(MFN_MAIN_TAB_CHANGED, 0);
    c.m_bNavigating = true;
    f.ClickMainRow(0, u"blue shoes");
    c.m_bNavigating = false;
    EXPECT_EQ(U8(c.m_curLocation.strKeyword), "red shoes");
    EXPECT_EQ(c.m_arrHistory.size(), entries);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(f.host.stops, 0);
    c.OnMainFrameNotify(MFN_STOP_ANALYSIS, 0);
    EXPECT_EQ(f.host.stops, 1);
}

TEST_F(BrowseController, BackAndNextWalkTheHistoryAndANewStepDropsTheLaterEntries) {
    CBrowseController& c = f.controller;
    EXPECT_FALSE(c.OnUpdateBack());
    EXPECT_FALSE(c.OnUpdateNext());
    c.OnBack();
    c.OnNext();
    EXPECT_TRUE(c.m_arrHistory.empty());

    ShowShoesKeyword(u"red shoes");
    ASSERT_EQ(c.m_nHistoryIndex, 1);
    EXPECT_TRUE(c.OnUpdateBack());
    EXPECT_FALSE(c.OnUpdateNext());
    c.OnNext(); // at the end
    EXPECT_EQ(c.m_nHistoryIndex, 1);

    c.OnBack();
    f.Pump();
    EXPECT_EQ(c.m_nHistoryIndex, 0);
    EXPECT_EQ(c.m_curLocation.nMode, eBrowseProject);
    EXPECT_FALSE(f.lowerView.shown);
    EXPECT_TRUE(c.OnUpdateNext());
    c.OnBack(); // at the start
    EXPECT_EQ(c.m_nHistoryIndex, 0);

    c.OnNext();
    f.Pump();
    EXPECT_EQ(c.m_curLocation.nMode, eBrowseKeyword);
    EXPECT_TRUE(f.lowerView.shown);
    EXPECT_EQ(f.lowerView.GetList(0)->GetItemCount(), 2);

    c.OnBack();
    f.Pump();
    f.ClickMainRow(0, u"blue shoes");
    EXPECT_EQ(HistoryModes(), (std::vector<std::string>{"7:2:", "7:3:blue shoes"}));
    EXPECT_EQ(c.m_nHistoryIndex, 1);
    EXPECT_FALSE(c.OnUpdateNext());
}

TEST_F(BrowseController, BackKeepsTheStatesOfTheEntryItLeaves) {
    ShowShoesKeyword(u"red shoes");
    CBrowseController& c = f.controller;
    CListCtrlModel& ads = *f.lowerView.GetList(0);
    ads.OnColumnClick(1); // the user sorts the ads by title
    f.lowerView.pair.views[0].vert = 40;
    c.OnBack();
    f.Pump();
    ASSERT_EQ(c.m_arrHistory[1].arrLowerLists.size(), 2u);
    EXPECT_EQ(c.m_arrHistory[1].arrLowerLists[0].nSortColumn, 1);
    EXPECT_FALSE(c.m_arrHistory[1].arrLowerLists[0].bDescending);
    EXPECT_EQ(c.m_arrHistory[1].arrLowerLists[0].nVertScroll, 40);

    // The keyword row stays selected in the project entry's state, and coming back restores it
    // without recording anything.
    EXPECT_EQ(f.mainView.GetList(0)->GetSelectedCount(), 1);
    c.OnNext();
    f.Pump();
    EXPECT_EQ(ads.GetSortColumn(), 1);
    EXPECT_EQ(ads.GetSortMarkColumn(), 1);
    EXPECT_EQ(f.lowerView.pair.views[0].vert, 40);
    EXPECT_EQ(c.m_arrHistory.size(), 2u);
}

TEST_F(BrowseController, BackAndNextHighlightTheCompetitorTheLowerPaneShows) {
    // Competitors tie on their ad counts (shoeshop.com and b.com on 2, bargains.net and c.com
    // on 1), so each refill's descending sort puts tied rows in one order the restore keeps.
    CBrowseController& c = f.controller;
    f.ClickProject(7);
    const int rows = f.mainView.GetList(1)->GetItemCount();
    ASSERT_EQ(rows, 4);
    for (int row = 0; row < rows; ++row) {
        SCOPED_TRACE(row);
        CListCtrlModel& competitors = *f.mainView.GetList(1);
        const CString picked = competitors.GetItemText(row, 0);
        f.ClickMainRow(1, picked);
        ASSERT_EQ(c.m_curLocation.nMode, eBrowseCompetitor);
        c.OnBack();
        f.Pump();
        c.OnNext();
        f.Pump();
        EXPECT_EQ(U8(c.m_curLocation.strCompetitor), U8(picked));
        EXPECT_EQ(f.mainView.GetActiveTab(), 1);
        ASSERT_EQ(competitors.GetSelectedCount(), 1);
        EXPECT_EQ(U8(competitors.GetItemText(competitors.GetFirstSelected(), 0)), U8(picked));
        EXPECT_EQ(competitors.GetFirstSelected(), row) << "the rows came back in the order they were left";
    }
}

TEST_F(BrowseController, BackAndNextAcrossTwoProjectsKeepTheNextEntries) {
    CBrowseController& c = f.controller;
    ShowShoesKeyword(u"red shoes");
    f.ClickProject(9);
    f.ClickMainRow(0, u"hat");
    ASSERT_EQ(HistoryModes(), (std::vector<std::string>{"7:2:", "7:3:red shoes", "9:2:", "9:3:hat"}));

    c.OnBack();
    c.OnBack();
    // The tree's selection made by the restore arrives after it and is dropped.
    ASSERT_EQ(f.tree.posted, (std::vector<long>{kProjectSelectedByRestore}));
    f.Pump();
    EXPECT_EQ(c.m_nHistoryIndex, 1);
    EXPECT_EQ(HistoryModes().size(), 4u);
    EXPECT_EQ(c.m_curLocation.nProjectId, 7u);
    EXPECT_EQ(c.m_curLocation.nMode, eBrowseKeyword);
    EXPECT_TRUE(f.lowerView.shown);
    EXPECT_EQ(U8(f.lowerView.caption), "Keyword: red shoes");

    c.OnNext();
    c.OnNext();
    f.Pump();
    EXPECT_EQ(c.m_nHistoryIndex, 3);
    EXPECT_EQ(U8(c.m_curLocation.strKeyword), "hat");
    EXPECT_EQ(HistoryModes().size(), 4u);
}

TEST_F(BrowseController, RemovingAProjectsEntriesMovesTheIndexToTheNearestEarlierOne) {
    struct Case {
        std::vector<uint32_t> ids;
        int index;
        std::vector<uint32_t> left;
        int newIndex;
    };
    const Case cases[] = {
        {{1, 2, 1, 3}, 2, {2, 3}, 0}, // at the index, with an earlier entry of the project too
        {{1, 2, 3}, 2, {2, 3}, 1},    // before the index
        {{2, 3, 1}, 0, {2, 3}, 0},    // after the index
        {{2, 1, 3}, 1, {2, 3}, 0},    // only at the index
        {{1, 1}, 1, {}, 0},           // every entry
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "index " << k.index << " of " << k.ids.size());
        CBrowseController& c = f.controller;
        c.m_arrHistory.clear();
        for (uint32_t id : k.ids) {
            CBrowseHistoryItem item;
            item.location.nMode = eBrowseProject;
            item.location.nProjectId = id;
            c.m_arrHistory.push_back(item);
        }
        c.m_nHistoryIndex = k.index;
        c.RemoveProjectHistory(1);
        std::vector<uint32_t> left;
        for (const CBrowseHistoryItem& item : c.m_arrHistory)
            left.push_back(item.location.nProjectId);
        EXPECT_EQ(left, k.left);
        EXPECT_EQ(c.m_nHistoryIndex, k.newIndex);
    }
}

TEST_F(BrowseController, RenumberingCarriesTheHistoryAndLocationToTheNewIds) {
    CBrowseController& c = f.controller;
    ShowShoesKeyword(u"red shoes");
    f.ClickProject(9);
    const int oldCount = g_nIdCount;
    g_nIdCount = 3; // below the stored ids
    TempDir config;
    c.SetConfigPath(config.WFile("config.ml"));
    c.RenumberIfNeeded();
    EXPECT_EQ(m_dm.m_arrProjects[0].GetId(), 1);
    EXPECT_EQ(m_dm.m_arrProjects[1].GetId(), 2);
    EXPECT_EQ(HistoryModes(), (std::vector<std::string>{"1:2:", "1:3:red shoes", "2:2:"}));
    EXPECT_EQ(c.m_curLocation.nProjectId, 2u);
    EXPECT_EQ(f.tree.fills, 1);
    EXPECT_FALSE(ReadFileBytes(config.File("config.ml")).empty());

    // Nothing to do the second time.
    c.RenumberIfNeeded();
    EXPECT_EQ(f.tree.fills, 1);
    g_nIdCount = oldCount;
}

TEST_F(BrowseController, EditKeywordGoesToTheProjectEditor) {
    FakeEditor editor;
    f.controller.EditKeyword(u"none yet"); // without an editor: logged only
    f.controller.SetProjectEditor(&editor);
    f.controller.EditKeyword(u"red shoes");
    ASSERT_EQ(editor.keywords.size(), 1u);
    EXPECT_EQ(U8(editor.keywords[0]), "red shoes");
}

} // namespace
