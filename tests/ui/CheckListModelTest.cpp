#include <gtest/gtest.h>

#include "ui/model/CheckListModel.h"

namespace {
const CListColInitParam kColumns[] = {
    {113, LVCFMT_LEFT, 120, eColumnText}, {114, LVCFMT_LEFT, 120, eColumnText}, {0, 0, 0, 0}};
}

TEST(CheckListModel, HeaderIsCheckedExactlyWhileEveryRowIs) {
    CCheckListModel list;
    list.InitColumns(kColumns);
    EXPECT_EQ(list.m_nMenuId, 0u);
    EXPECT_FALSE(list.CanShowContextMenu());
    for (int i = 0; i < 3; ++i)
        list.InsertItem(i, u"row");
    EXPECT_TRUE(list.InitCheckHeader());
    EXPECT_TRUE(list.InitCheckHeader());
    EXPECT_FALSE(list.IsHeaderChecked());
    list.SetCheck(0, true);
    list.SetCheck(1, true);
    EXPECT_FALSE(list.IsHeaderChecked());
    list.SetCheck(2, true);
    EXPECT_TRUE(list.IsHeaderChecked());
    list.InsertItem(3, u"new");
    EXPECT_FALSE(list.IsHeaderChecked());
    list.DeleteItem(3);
    EXPECT_TRUE(list.IsHeaderChecked());
    list.ToggleCheck(1);
    EXPECT_FALSE(list.IsHeaderChecked());
}

TEST(CheckListModel, HeaderClickOnTheFirstColumnSetsEveryRowAndNeverSorts) {
    CCheckListModel list;
    list.InitColumns(kColumns);
    list.InsertItem(0, u"b");
    list.InsertItem(1, u"a");
    list.InitCheckHeader();
    list.SetCheck(0, true);
    list.OnColumnClick(1);
    EXPECT_FALSE(list.GetCheck(1));
    list.OnColumnClick(0);
    EXPECT_TRUE(list.IsHeaderChecked());
    EXPECT_TRUE(list.GetCheck(0));
    EXPECT_TRUE(list.GetCheck(1));
    list.OnColumnClick(0);
    EXPECT_FALSE(list.GetCheck(0));
    EXPECT_FALSE(list.GetCheck(1));
    EXPECT_EQ(list.GetItemText(0, 0), CString(u"b"));
    EXPECT_EQ(list.GetSortColumn(), -1);
}

TEST(CheckListModel, SpaceTogglesTheSelectedRows) {
    CCheckListModel list;
    list.InitColumns(kColumns);
    for (int i = 0; i < 3; ++i)
        list.InsertItem(i, u"row");
    list.InitCheckHeader();
    list.SetSelected(0, true);
    list.SetSelected(2, true);
    EXPECT_TRUE(list.OnKeyDown(EListKey::Space, false));
    EXPECT_TRUE(list.GetCheck(0));
    EXPECT_FALSE(list.GetCheck(1));
    EXPECT_TRUE(list.GetCheck(2));
}
