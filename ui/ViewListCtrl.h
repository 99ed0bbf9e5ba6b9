// A list of the main view or the lower pane: tells its view about link clicks, double-clicks
// and every change of its selection (also one the program makes), and stops redrawing while it
// is refilled.
#pragma once

#include <functional>
#include <memory>

#include "ui/TListCtrl.h"
#include "ui/model/BrowseRecords.h"

class CTTabCtrl;
class wxGridUpdateLocker;

class CViewListCtrl : public CTListCtrl {
public:
    CViewListCtrl(wxWindow* parent, wxWindowID id);
    ~CViewListCtrl() override;

    std::function<void()> m_onLinkClick; // a click on the text of a link or URL cell
    std::function<void()> m_onDoubleClick;
    std::function<void()> m_onSelectionChanged; // a row's selected state toggled

    void OnSelectionChanged() override;
    void SetRedraw(bool on) override;

protected:
    void OnCellClick(int row, int column, const wxPoint& gridWindowPoint) override;

private:
    void SelectCursorRow();
    std::unique_ptr<wxGridUpdateLocker> m_pRedrawLock;
};

// A view's two lists on their tab control.
struct CListPairTabs {
    CTTabCtrl* tabs = nullptr;
    CViewListCtrl* lists[2] = {nullptr, nullptr};
    unsigned tabText[2] = {0, 0};

    // Takes every tab off and hides the lists; then, for a mode with lists, gives them its
    // columns and puts them on two new tabs. False for a mode without lists.
    bool Rebuild(int32_t mode);
    // "Keywords (12)": each tab's caption with its list's row count.
    void SetTabTexts();
    CListCtrlModel* GetList(int index);
};
