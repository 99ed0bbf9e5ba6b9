#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/Hooks.h"
#include "platform/Utf.h"
#include "support/ErrorLogSwitch.h"
#include "support/MessageBoxRecorder.h"
#include "ui/model/ListCtrlModel.h"

namespace {

std::string U8(const CString& s) { return Utf16ToUtf8(s.str()); }

// Columns: 0 left text, 1 right number, 2 left keyword link, 3 range, 4 bar.
const CListColInitParam kColumns[] = {
    {113, LVCFMT_LEFT, 200, eColumnText},        {114, LVCFMT_RIGHT, 100, eColumnText},
    {113, LVCFMT_LEFT, 100, eColumnKeywordLink}, {111, LVCFMT_RIGHT, 100, eColumnRange},
    {111, LVCFMT_LEFT, 100, eColumnBar},         {0, 0, 0, 0},
};

struct FakeView : IListView {
    int horz = 0, vert = 0, top = -1, perPage = 10;
    std::vector<int> visible;
    std::vector<int> posted;
    bool header = true;
    bool HasHeader() const override { return header; }
    int GetHorzScroll() const override { return horz; }
    int GetVertScroll() const override { return vert; }
    int GetTopRow() const override { return top; }
    int GetRowsPerPage() const override { return perPage; }
    void SetScroll(int h, int v) override {
        horz = h;
        vert = v;
    }
    void EnsureVisible(int row) override { visible.push_back(row); }
    bool PostToOwner(int id) override {
        posted.push_back(id);
        return true;
    }
};

struct FakeClipboard : IListClipboard {
    bool opens = true;
    std::string text = "before";
    bool SetText(const CString& t) override {
        if (!opens)
            return false;
        text = U8(t);
        return true;
    }
};

// A list of one column (given alignment and type) holding the texts; the row's data is its index.
void Fill(CListCtrlModel& list, int column, const std::vector<std::string>& texts) {
    list.DeleteAllItems();
    for (size_t i = 0; i < texts.size(); ++i) {
        int row = list.InsertItem(static_cast<int>(i), u"");
        list.SetItemText(row, column, FromNativePath(texts[i]));
        list.SetItemData(row, static_cast<intptr_t>(i));
    }
}

std::vector<std::string> Column(const CListCtrlModel& list, int column) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetItemCount(); ++i)
        out.push_back(U8(list.GetItemText(i, column)));
    return out;
}

std::vector<intptr_t> Order(const CListCtrlModel& list) {
    std::vector<intptr_t> out;
    for (int i = 0; i < list.GetItemCount(); ++i)
        out.push_back(list.GetItemData(i));
    return out;
}

// A list of kColumns with a fake view and clipboard.
class ListCtrlModel : public testing::Test {
protected:
    ListCtrlModel() {
        list.SetView(&view);
        list.SetClipboard(&clipboard);
        list.InitColumns(kColumns);
    }
    FakeView view;
    FakeClipboard clipboard;
    CListCtrlModel list;
};

} // namespace

TEST(ListCtrlModelSort, AscendingSortFollowsTheColumnsAlignmentAndType) {
    struct Case {
        const char* name;
        int column;
        std::vector<std::string> input;
        std::vector<std::string> expected;
    };
    const std::string huge = "99999999999999999999";
    const Case cases[] = {
        {"right-aligned numbers by length first", 1, {"10", "9", "100"}, {"9", "10", "100"}},
        {"right-aligned equal lengths case-sensitive", 1, {"b", "B", "a", "A"}, {"A", "B", "a", "b"}},
        {"right-aligned thousands separators count as characters", 1, {"1,000", "999", "12"}, {"12", "999", "1,000"}},
        {"left-aligned folds ASCII case, ties keep order", 0, {"b", "A", "a"}, {"A", "a", "b"}},
        {"left-aligned underscore before letters", 0, {"b", "A", "_x"}, {"_x", "A", "b"}},
        {"left-aligned long texts fold case past a shared start",
         0,
         {"buy shoes 10", "Buy Shoes 9", "buy shoes", "BUY SHOES 10 x", "buy shoes 1"},
         {"buy shoes", "buy shoes 1", "buy shoes 10", "BUY SHOES 10 x", "Buy Shoes 9"}},
        {"left-aligned folds only A to Z", 0, {"\xC3\xA4x", "\xC3\x84x", "zz"}, {"zz", "\xC3\x84x", "\xC3\xA4x"}},
        {"right-aligned long numbers by unit",
         1,
         {"123456789", "123456788", "99999999"},
         {"99999999", "123456788", "123456789"}},
        {"range pairs by first then second number", 3, {"2-5", "2-3", "10-1", "1"}, {"1", "2-3", "2-5", "10-1"}},
        {"range keys of huge numbers clamp instead of wrapping",
         3,
         {huge, "5", "-" + huge, "0"},
         {"0", "-" + huge, "5", huge}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CListCtrlModel list;
        list.InitColumns(kColumns);
        Fill(list, c.column, c.input);
        ASSERT_TRUE(list.SortByColumn(c.column, true));
        EXPECT_EQ(Column(list, c.column), c.expected);
    }
}

TEST_F(ListCtrlModel, EqualKeysKeepTheirOrderAscendingAndReverseItDescending) {
    Fill(list, 0, {"same", "x", "Same", "same"});
    ASSERT_TRUE(list.SortByColumn(0, true));
    EXPECT_EQ(Order(list), (std::vector<intptr_t>{0, 2, 3, 1}));

    CListCtrlModel down;
    down.InitColumns(kColumns);
    Fill(down, 1, {"5", "7", "5", "5"});
    ASSERT_TRUE(down.SortByColumn(1, false));
    EXPECT_EQ(Order(down), (std::vector<intptr_t>{1, 3, 2, 0}));
}

TEST_F(ListCtrlModel, ClickingAColumnThriceSortsThenReversesExactlyTwice) {
    Fill(list, 0, {"b", "a", "B", "c", "A"});
    list.OnColumnClick(0);
    const std::vector<intptr_t> ascending = Order(list);
    EXPECT_EQ(ascending, (std::vector<intptr_t>{1, 4, 0, 2, 3}));
    EXPECT_TRUE(list.IsAscending());
    EXPECT_EQ(list.GetSortMarkColumn(), 0);
    EXPECT_TRUE(list.GetSortMarkAscending());

    list.OnColumnClick(0);
    EXPECT_EQ(Order(list), (std::vector<intptr_t>{3, 2, 0, 4, 1}));
    EXPECT_FALSE(list.IsAscending());
    EXPECT_FALSE(list.GetSortMarkAscending());

    list.OnColumnClick(0);
    EXPECT_EQ(Order(list), ascending);
    EXPECT_TRUE(list.IsAscending());
}

TEST_F(ListCtrlModel, SameColumnReversesWhateverDirectionAndKeepsNumericFlag) {
    Fill(list, 1, {"3", "1", "2"});
    ASSERT_TRUE(list.SortByColumn(1, true));
    EXPECT_TRUE(list.m_bNumericSort);
    // Asking for ascending again on the same column still reverses the current order.
    ASSERT_TRUE(list.SortByColumn(1, true));
    EXPECT_TRUE(list.m_bSameColumn);
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"3", "2", "1"}));
    ASSERT_TRUE(list.SortByColumn(0, true));
    EXPECT_FALSE(list.m_bNumericSort);
    EXPECT_FALSE(list.m_bSameColumn);
}

TEST_F(ListCtrlModel, BadSortColumnChangesNothing) {
    ErrorLogSwitch log(false);
    Fill(list, 0, {"b", "a"});
    list.OnColumnClick(0);
    for (int bad : {-1, 5, 6, INT_MAX}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(list.SortByColumn(bad, false));
        list.OnColumnClick(bad);
        EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(list.GetSortColumn(), 0);
        EXPECT_EQ(list.GetSortMarkColumn(), 0);
        EXPECT_TRUE(list.GetSortMarkAscending());
    }
}

TEST_F(ListCtrlModel, CopyJoinsSelectedRowsAndStripsCommasOnlyInRightAlignedColumns) {
    const CListColInitParam three[] = {{113, LVCFMT_LEFT, 100, eColumnKeywordLink},
                                       {114, LVCFMT_RIGHT, 100, eColumnText},
                                       {111, LVCFMT_LEFT, 100, eColumnText},
                                       {0, 0, 0, 0}};
    list.InitColumns(three);
    EXPECT_EQ(list.m_arrCopyColumns, (std::vector<int32_t>{1, 0, 0}));
    for (int r = 0; r < 4; ++r) {
        list.InsertItem(r, FromNativePath("kw" + std::to_string(r)));
        list.SetItemText(r, 1, u"1,234");
        list.SetItemText(r, 2, u"a,b");
    }
    list.SetSelected(0, true);
    list.SetSelected(2, true);
    list.SetSelected(3, true);
    ASSERT_TRUE(list.CopySelectionToClipboard({1, 1, 1}));
    EXPECT_EQ(clipboard.text, "kw0\t1234\ta,b\nkw2\t1234\ta,b\nkw3\t1234\ta,b");

    CString text;
    ASSERT_TRUE(list.BuildSelectionText({0, 1, 0}, text));
    EXPECT_EQ(U8(text), "1234\n1234\n1234");
}

TEST_F(ListCtrlModel, CopyRefusesWrongFlagsAndAnEmptySelection) {
    ErrorLogSwitch log(false);
    Fill(list, 0, {"a", "b"});
    MessageBoxRecorder boxes;
    for (size_t size : {0u, 4u, 6u}) {
        SCOPED_TRACE(size);
        list.SetSelected(0, true);
        EXPECT_FALSE(list.CopySelectionToClipboard(std::vector<int32_t>(size, 1)));
    }
    EXPECT_TRUE(boxes.texts.empty());

    list.DeselectAll();
    EXPECT_FALSE(list.CopySelectionToClipboard(std::vector<int32_t>(5, 1)));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Please select items which you want copy to clipboard");
    EXPECT_EQ(clipboard.text, "before");

    // Ctrl+C and the menu's Copy only run with a selected row, and then show nothing.
    EXPECT_TRUE(list.OnKeyDown(EListKey::C, true));
    EXPECT_FALSE(list.IsCommandEnabled(ID_LIST_COPY));
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(clipboard.text, "before");
}

TEST_F(ListCtrlModel, ClipboardThatCannotBeOpenedIsAFailure) {
    ErrorLogSwitch log(false);
    clipboard.opens = false;
    Fill(list, 0, {"a"});
    list.SetSelected(0, true);
    EXPECT_FALSE(list.CopySelectionToClipboard(std::vector<int32_t>(5, 1)));
    clipboard.opens = true;
    EXPECT_TRUE(list.OnKeyDown(EListKey::C, true));
    EXPECT_EQ(clipboard.text, "a\t\t\t\t");
}

TEST_F(ListCtrlModel, RestoreSortsAfreshInTheSavedDirection) {
    Fill(list, 0, {"b", "c", "a"});
    list.OnColumnClick(0);
    list.OnColumnClick(0); // descending: c b a
    view.horz = 7;
    view.vert = 3;
    view.top = 1;
    list.SetSelected(1, true);
    CListStatus saved;
    list.SaveListStatus(saved);
    EXPECT_EQ(saved.nSortColumn, 0);
    EXPECT_TRUE(saved.bDescending);
    EXPECT_EQ(saved.nSelectedRow, 1);
    EXPECT_EQ(saved.nTopRow, 1);

    // The rows are refilled (one more) in another order; restoring must not reverse them.
    Fill(list, 0, {"a", "d", "b", "c"});
    view.visible.clear();
    list.RestoreListStatus(saved);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"d", "c", "b", "a"}));
    EXPECT_FALSE(list.IsAscending());
    EXPECT_EQ(list.GetSortMarkColumn(), 0);
    EXPECT_FALSE(list.GetSortMarkAscending());
    EXPECT_EQ(view.horz, 7);
    EXPECT_EQ(view.vert, 3);
    // The top row is brought into view, then the row of the saved selection "b", which moved.
    EXPECT_EQ(view.visible, (std::vector<int>{10, 1, 2}));
    EXPECT_EQ(list.GetFirstSelected(), 2);
    EXPECT_EQ(list.GetSelectedCount(), 1);
}

TEST_F(ListCtrlModel, RestoreAfterTheSameRefillKeepsTiesInOrderAndSelectsTheSavedKey) {
    // The main window refills a list and sorts it by count, descending, before the history's
    // state is restored over it; the keys of rows a, c and d tie.
    const auto refill = [this](const std::vector<std::pair<std::string, std::string>>& rows) {
        list.ResetSort();
        list.DeleteAllItems();
        for (const auto& [key, count] : rows) {
            const int row = list.InsertItem(list.GetItemCount(), FromNativePath(key));
            list.SetItemText(row, 1, FromNativePath(count));
        }
        list.SortByColumn(1, false);
        list.SetSortArrow(1, false);
    };
    const std::vector<std::pair<std::string, std::string>> rows = {{"a", "1"}, {"b", "2"}, {"c", "1"}, {"d", "1"}};
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> refilled;
        std::vector<std::string> order;
        int selected;
    };
    const Case cases[] = {
        {"the same rows", rows, {"b", "d", "c", "a"}, 1},
        {"a row before it is gone", {{"a", "1"}, {"c", "1"}, {"d", "1"}}, {"d", "c", "a"}, 0},
        {"its row is gone", {{"a", "1"}, {"b", "2"}, {"c", "1"}}, {"b", "c", "a"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refill(rows);
        ASSERT_EQ(Column(list, 0), (std::vector<std::string>{"b", "d", "c", "a"}));
        list.SetSelected(1, true);
        CListStatus saved;
        list.SaveListStatus(saved);
        EXPECT_EQ(U8(saved.strSelectedKey), "d");

        refill(c.refilled);
        list.RestoreListStatus(saved);
        EXPECT_EQ(Column(list, 0), c.order);
        EXPECT_EQ(list.GetFirstSelected(), c.selected);
        EXPECT_LE(list.GetSelectedCount(), 1);
        EXPECT_EQ(list.GetSortColumn(), 1);
        EXPECT_FALSE(list.IsAscending());
        EXPECT_EQ(list.GetSortMarkColumn(), 1);
        EXPECT_FALSE(list.GetSortMarkAscending());
        // A click on the same column still reverses the rows exactly.
        list.OnColumnClick(1);
        std::vector<std::string> reversed(c.order.rbegin(), c.order.rend());
        EXPECT_EQ(Column(list, 0), reversed);
    }
}

TEST_F(ListCtrlModel, RestoreOfColumnMinusOneKeepsTheOrderAndClearsTheMark) {
    Fill(list, 0, {"b", "c", "a"});
    list.OnColumnClick(0);
    Fill(list, 0, {"b", "c", "a"});
    list.SetSelected(2, true);
    CListStatus fresh; // sort column -1, selected -1
    list.RestoreListStatus(fresh);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(list.GetSortMarkColumn(), -1);
    EXPECT_EQ(list.GetSortColumn(), -1);
    EXPECT_TRUE(list.IsSelected(2)); // rows already selected stay selected

    view.header = false;
    CListStatus status;
    status.arrIntegers = {1, 2};
    status.nSortColumn = 3;
    list.SaveListStatus(status);
    EXPECT_EQ(status.nSortColumn, -1);
    EXPECT_TRUE(status.arrIntegers.empty());
    EXPECT_EQ(status.nSelectedRow, -1);
}

TEST_F(ListCtrlModel, KeysSelectReverseAndPassDeleteToTheOwner) {
    Fill(list, 0, {"a", "b", "c"});
    list.SetSelected(1, true);
    EXPECT_TRUE(list.OnKeyDown(EListKey::R, true));
    EXPECT_TRUE(list.IsSelected(0));
    EXPECT_FALSE(list.IsSelected(1));
    EXPECT_TRUE(list.IsSelected(2));
    EXPECT_FALSE(list.OnKeyDown(EListKey::A, false));
    EXPECT_TRUE(list.OnKeyDown(EListKey::A, true));
    EXPECT_EQ(list.GetSelectedCount(), 3);
    EXPECT_TRUE(list.OnKeyDown(EListKey::Delete, false));
    EXPECT_TRUE(list.OnCommand(31020));
    EXPECT_FALSE(list.OnCommand(31021));
    EXPECT_EQ(view.posted, (std::vector<int>{31000, 31020}));
}

TEST_F(ListCtrlModel, ContextMenuAndPrintNeedRows) {
    EXPECT_FALSE(list.CanShowContextMenu());
    EXPECT_FALSE(list.IsCommandEnabled(ID_LIST_PRINT));
    Fill(list, 0, {"a"});
    EXPECT_TRUE(list.CanShowContextMenu());
    EXPECT_TRUE(list.IsCommandEnabled(ID_LIST_PRINT));
    EXPECT_FALSE(list.IsCommandEnabled(ID_LIST_COPY));
    list.m_nMenuId = 0;
    EXPECT_FALSE(list.CanShowContextMenu());
}

TEST_F(ListCtrlModel, LinkHitOnlyOverTheTextOfANonPlainCellWithoutCtrl) {
    Fill(list, 0, {"a", "b"});
    struct Case {
        int row, column;
        bool overText, ctrl, hit;
    };
    const Case cases[] = {
        {1, 2, true, false, true},   {1, 2, false, false, false}, {1, 2, true, true, false},
        {1, 0, true, false, false},  {2, 2, true, false, false},  {0, 5, true, false, false},
        {-1, 2, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column << " text " << c.overText << " ctrl " << c.ctrl);
        list.m_nHitRow = list.m_nHitColumn = 9;
        EXPECT_EQ(list.UpdateLinkHit(c.row, c.column, c.overText, c.ctrl), c.hit);
        EXPECT_EQ(list.m_nHitRow, c.hit ? c.row : -1);
        EXPECT_EQ(list.m_nHitColumn, c.hit ? c.column : -1);
    }
    // The text rectangle ends one pixel past the text in a wide cell.
    CListRect r = GetLinkTextRect({10, 20, 200, 18}, 50);
    EXPECT_EQ(r.x, 12);
    EXPECT_EQ(r.width, 51);
    EXPECT_TRUE(RectContains(r, 62, 25));
    EXPECT_FALSE(RectContains(r, 63, 25));
}

TEST_F(ListCtrlModel, BarFillStaysInsideItsCell) {
    struct Case {
        int width;
        const char* text;
        bool bar;
        int fill;
    };
    const Case cases[] = {{6, "40", false, 0}, {46, "20", true, 21}, {46, "40", true, 42},      {46, "400", true, 42},
                          {46, "-5", true, 0}, {46, "x", true, 0},   {46, "10 of 40", true, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CListRect frame, fill;
        EXPECT_EQ(GetBarRects({0, 0, c.width, 20}, FromNativePath(c.text), frame, fill), c.bar);
        if (c.bar) {
            EXPECT_EQ(fill.width, c.fill);
            EXPECT_LE(fill.x + fill.width, c.width);
        }
    }
    EXPECT_EQ(GetColumnTextColour(eColumnUrl), EListTextColour::Url);
    for (int type : {0, 1, 2, 3, 4, 5})
        EXPECT_EQ(GetColumnTextColour(type), EListTextColour::Text);
    EXPECT_FALSE(IsColumnUnderlined(eColumnText));
    EXPECT_TRUE(IsColumnUnderlined(eColumnCompetitorLink));
}

TEST_F(ListCtrlModel, InitColumnsResetsCopyFlagsAndBarButKeepsSortState) {
    EXPECT_TRUE(list.m_bHasBar);
    Fill(list, 0, {"b", "a"});
    list.OnColumnClick(0);
    list.InitColumns(g_KeywordListColumns);
    EXPECT_FALSE(list.m_bHasBar);
    EXPECT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(U8(list.GetColumnCaption(0)), "Keyword");
    EXPECT_EQ(list.m_arrCopyColumns, (std::vector<int32_t>{1, 0, 0}));
    EXPECT_EQ(list.GetSortColumn(), 0);
}

TEST_F(ListCtrlModel, SelectItemByTextIgnoresCaseAndScrollsToTheRow) {
    Fill(list, 0, {"alpha", "Beta", "beta"});
    list.SelectItemByText(u"BETA");
    EXPECT_TRUE(list.IsSelected(1));
    EXPECT_FALSE(list.IsSelected(2));
    EXPECT_EQ(view.visible, (std::vector<int>{1}));
    list.SelectItemByText(u"gamma");
    EXPECT_EQ(list.GetSelectedCount(), 1);
}
