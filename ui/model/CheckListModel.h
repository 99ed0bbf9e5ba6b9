// The check-box list's rules over the list model: every row has a box, the first column's
// header box is checked exactly while every row is, and a click on it sets every row.
#pragma once

#include "ui/model/ListCtrlModel.h"

class CCheckListModel : public CListCtrlModel {
public:
    CCheckListModel();

    // Sets up the header box once; later calls only return true.
    bool InitCheckHeader();
    bool IsHeaderReady() const { return m_bHeaderReady; }
    bool IsHeaderChecked() const { return m_nHeaderImage == 2; }

    bool GetCheck(int row) const;
    void SetCheck(int row, bool checked);
    void ToggleCheck(int row);

    // A header click: the first column's box toggles and every row follows; a click on any other
    // column does nothing, and no header click sorts a check-box list.
    void OnColumnClick(int column) override;
    // Space toggles the selected rows' boxes.
    bool OnKeyDown(EListKey key, bool ctrlDown) override;

protected:
    void OnRowCheckChanged() override;
    int NewRowCheck() const override { return 1; }

private:
    bool m_bHeaderReady = false;
    int m_nHeaderImage = 1; // 1 unchecked, 2 checked
};
