// The list control's wiring on a real grid: link hits by cell, the copy keys caught before the
// grid, header clicks that sort, and the check-box list's header.
#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "gui/support/GuiHarness.h"
#include "gui/support/WxAssertRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "ui/CheckListCtrl.h"
#include "ui/DialogRunner.h"
#include "ui/SelectionDlgs.h"
#include "ui/TListCtrl.h"
#include "ui/WxText.h"

namespace {

class ListWindow : public testing::Test {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, L"list", wxDefaultPosition, wxSize(900, 400));
        m_list = new CTListCtrl(m_frame, 500);
        m_check = new CCheckListCtrl(m_frame, 501);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_list, 1, wxEXPAND);
        sizer->Add(m_check, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        CListCtrlModel& model = m_list->Model();
        model.InitColumns(g_KeywordAdColumns);
        const char16_t* rows[][7] = {
            {u"b.example", u"Title B", u"https://b.example/", u"desc", u"1", u"2", u"1,234"},
            {u"a.example", u"Title A", u"https://a.example/", u"desc", u"1", u"1", u"5"},
            {u"c.example", u"Title C", u"https://c.example/", u"desc", u"2", u"3", u"0"},
        };
        for (int r = 0; r < 3; ++r) {
            model.InsertItem(r, rows[r][0]);
            for (int c = 1; c < 7; ++c)
                model.SetItemText(r, c, rows[r][c]);
        }
        m_frame->Show();
        EXPECT_TRUE(RunUntilShownOnScreen(m_frame));
    }
    void TearDown() override {
        m_frame->Destroy();
        EXPECT_TRUE(RunUntilDeleted(m_frame));
    }
    // A point of the grid window inside cell (row, column), offset from its left edge.
    wxPoint InCell(int row, int column, int dx) const {
        const wxRect cell = m_list->GetGrid()->CellToRect(row, column);
        return m_list->GetGrid()->CalcScrolledPosition(wxPoint(cell.x + dx, cell.y + cell.height / 2));
    }
    // A click as the grid reports it: in its own coordinates, the label areas included.
    void Click(int row, int column, const wxPoint& at) {
        wxGrid* grid = m_list->GetGrid();
        wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, row, column, at.x + grid->GetRowLabelSize(),
                          at.y + grid->GetColLabelSize());
        m_list->GetGrid()->GetEventHandler()->ProcessEvent(click);
    }

    wxFrame* m_frame = nullptr;
    CTListCtrl* m_list = nullptr;
    CCheckListCtrl* m_check = nullptr;
};

TEST_F(ListWindow, ClickOnLinkTextSetsTheHitCell) {
    SaveScreenshot("list-control", m_list);
    CListCtrlModel& model = m_list->Model();
    Click(1, 0, InCell(1, 0, 6));
    EXPECT_EQ(model.m_nHitRow, 1);
    EXPECT_EQ(model.m_nHitColumn, 0);
    // Past the end of the text in a wide cell, and in a plain column, nothing is hit.
    Click(1, 0, InCell(1, 0, 190));
    EXPECT_EQ(model.m_nHitColumn, -1);
    Click(1, 1, InCell(1, 1, 6));
    EXPECT_EQ(model.m_nHitRow, -1);
    Click(2, 2, InCell(2, 2, 6));
    EXPECT_EQ(model.m_nHitColumn, 2);
}

// The context menu opens where the right button went down: a cell event's point counts the
// header, which the grid window does not have.
TEST_F(ListWindow, ACellEventsPointIsTakenBackIntoTheGridWindow) {
    wxGrid* grid = m_list->GetGrid();
    ASSERT_GT(grid->GetColLabelSize(), 0);
    const wxPoint at = InCell(2, 1, 6);
    wxGridEvent rightClick(grid->GetId(), wxEVT_GRID_CELL_RIGHT_CLICK, grid, 2, 1, at.x + grid->GetRowLabelSize(),
                           at.y + grid->GetColLabelSize());
    EXPECT_EQ(m_list->GridWindowPoint(rightClick), at);
    int row = -1, column = -1;
    m_list->HitTestLink(m_list->GridWindowPoint(rightClick), row, column);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 1);
}

TEST_F(ListWindow, CtrlCCopiesTheModelsTextNotTheGridsBlock) {
    MessageBoxRecorder boxes;
    CListCtrlModel& model = m_list->Model();
    model.SetSelected(0, true);
    model.SetSelected(2, true);
    m_list->SyncNow();
    EXPECT_EQ(m_list->GetGrid()->GetSelectedRows().size(), 2u);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'C';
    key.SetControlDown(true);
    key.SetEventObject(m_list->GetGrid());
    m_list->GetGrid()->GetEventHandler()->ProcessEvent(key);

    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject data;
    ASSERT_TRUE(wxTheClipboard->GetData(data));
    wxTheClipboard->Close();
    EXPECT_EQ(std::string(data.GetText().utf8_str()), "b.example\tTitle B\thttps://b.example/\tdesc\t1\t2\t1234\n"
                                                      "c.example\tTitle C\thttps://c.example/\tdesc\t2\t3\t0");
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ListWindow, CustomCopyAsksForTheColumnsAndCancelCopiesNothing) {
    MessageBoxRecorder boxes;
    CListCtrlModel& model = m_list->Model();
    model.SetSelected(0, true);
    model.SetSelected(2, true);
    m_list->SyncNow();
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(L"kept"));
    wxTheClipboard->Flush();
    wxTheClipboard->Close();
    auto readClipboard = [] {
        wxTextDataObject data;
        if (!wxTheClipboard->Open())
            return std::string("(closed)");
        wxTheClipboard->GetData(data);
        wxTheClipboard->Close();
        return std::string(data.GetText().utf8_str());
    };

    int asked = 0;
    int answer = wxID_CANCEL;
    DialogRunnerHook old = SetDialogRunnerHook([&](wxDialog& dialog) {
        asked += dynamic_cast<CColSelDlg*>(&dialog) != nullptr;
        return answer;
    });
    wxCommandEvent command(wxEVT_MENU, ID_LIST_CUSTOM_COPY);
    m_list->GetEventHandler()->ProcessEvent(command);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(readClipboard(), "kept");

    // OK with the remembered choice: the first column only.
    answer = wxID_OK;
    m_list->GetEventHandler()->ProcessEvent(command);
    SetDialogRunnerHook(old);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(readClipboard(), "b.example\nc.example");
    EXPECT_TRUE(boxes.texts.empty());
}

// The list's commands are numbered above what wx takes for a menu item: the menu a right click
// opens still runs them, and wx asserts nothing on the way.
TEST_F(ListWindow, RightClickMenuRunsCustomCopy) {
    WxAssertRecorder asserts;
    int asked = 0;
    DialogRunnerHook old = SetDialogRunnerHook([&](wxDialog& dialog) {
        asked += dynamic_cast<CColSelDlg*>(&dialog) != nullptr;
        return wxID_CANCEL;
    });
    // Custom Copy is the menu's second item.
    int menus = 0;
    m_list->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        event.Skip();
        ++menus;
        m_list->CallAfter([] {
            wxUIActionSimulator keys;
            keys.Char(WXK_DOWN);
            keys.Char(WXK_DOWN);
            keys.Char(WXK_RETURN);
        });
    });
    wxUIActionSimulator mouse;
    const wxPoint at = m_list->GetGrid()->GetGridWindow()->ClientToScreen(InCell(1, 0, 20));
    mouse.MouseMove(at);
    wxYield();
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(RunUntil([&] { return asked > 0; })) << "menus opened: " << menus;
    SetDialogRunnerHook(old);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(asserts.failures.empty()) << asserts.First();
}

TEST_F(ListWindow, HeaderClickSortsAndNeverSelectsTheColumn) {
    wxGridEvent click(m_list->GetGrid()->GetId(), wxEVT_GRID_LABEL_LEFT_CLICK, m_list->GetGrid(), -1, 0);
    m_list->GetGrid()->GetEventHandler()->ProcessEvent(click);
    CListCtrlModel& model = m_list->Model();
    EXPECT_EQ(model.GetSortColumn(), 0);
    EXPECT_EQ(FromWx(m_list->GetGrid()->GetCellValue(0, 0)), CString(u"a.example"));
    EXPECT_EQ(m_list->GetGrid()->GetSortingColumn(), 0);
    EXPECT_TRUE(m_list->GetGrid()->IsSortOrderAscending());
    EXPECT_TRUE(m_list->GetGrid()->GetSelectedCols().empty());
}

TEST_F(ListWindow, ARowByRowFillReachesTheGridOnceTheLoopRuns) {
    CListCtrlModel& model = m_list->Model();
    model.DeleteAllItems();
    for (int r = 0; r < 20000; ++r) {
        model.InsertItem(r, u"keyword");
        model.SetItemText(r, 1, u"1");
    }
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'A';
    key.SetControlDown(true);
    m_list->GetGrid()->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(model.GetSelectedCount(), 20000);
    ASSERT_TRUE(RunUntil([&] { return m_list->GetGrid()->GetSelectedRows().size() == 20000u; }));
    EXPECT_EQ(m_list->GetGrid()->GetNumberRows(), 20000);
    EXPECT_EQ(m_list->GetGrid()->GetSelectedRows().size(), 20000u);
}

TEST_F(ListWindow, CheckListHeaderClickChecksEveryRowWithoutSorting) {
    const CListColInitParam columns[] = {{107, LVCFMT_LEFT, 200, eColumnText}, {0, 0, 0, 0}};
    CCheckListModel& model = m_check->CheckModel();
    model.InitColumns(columns);
    model.InsertItem(0, u"b");
    model.InsertItem(1, u"a");
    ASSERT_TRUE(m_check->InitCheckHeader());
    wxGridEvent click(m_check->GetGrid()->GetId(), wxEVT_GRID_LABEL_LEFT_CLICK, m_check->GetGrid(), -1, 0);
    m_check->GetGrid()->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(model.IsHeaderChecked());
    EXPECT_TRUE(model.GetCheck(0));
    EXPECT_TRUE(model.GetCheck(1));
    EXPECT_EQ(model.GetItemText(0, 0), CString(u"b"));
    SaveScreenshot("check-list", m_check);
}

} // namespace
