// The check-box list of the selection dialogs: a box on every row and one in the first column's
// header, which is checked exactly while every row is.
#pragma once

#include "ui/TListCtrl.h"
#include "ui/model/CheckListModel.h"

class CCheckListCtrl : public CTListCtrl {
public:
    CCheckListCtrl(wxWindow* parent, wxWindowID id);

    CCheckListModel& CheckModel() { return static_cast<CCheckListModel&>(Model()); }
    // Sets up the header box once.
    bool InitCheckHeader();

protected:
    void OnCellClick(int row, int column, const wxPoint& gridWindowPoint) override;
};
