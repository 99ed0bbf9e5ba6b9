// The lower pane: the ads and search results of one keyword or competitor on two tabs, with
// the keyword or competitor as the pane's caption. The main window fills the lists.
#pragma once

#include <wx/panel.h>

#include "ui/ControlVariants.h"
#include "ui/ViewListCtrl.h"
#include "ui/Views.h"
#include "ui/model/BrowseController.h"

class CTListCtrl;

class CSubListView : public wxPanel, public ILowerView, public IBrowseLowerView {
public:
    explicit CSubListView(wxWindow* parent);
    wxWindow* GetWindow() override { return this; }

    // IBrowseLowerView
    void SetLocation(const CBrowseLocation& location) override;
    void SetTabTexts() override;
    void SaveListStates(CBrowseHistoryItem& item) override;
    void RestoreListStates(const CBrowseHistoryItem& item) override;
    CListCtrlModel* GetList(int index) override;
    int GetActiveTab() const override { return m_tabCtrl->GetSelection(); }
    void ShowPane() override;
    void HidePane() override;

    void SwitchTab() override;
    void RecalcLayout();
    void LayoutLists();
    void ResetLists();
    CTListCtrl* GetListCtrl(int index) const;

    CTTabCtrl* m_tabCtrl = nullptr;
    CViewListCtrl* m_lists[2] = {nullptr, nullptr};
    CListPairTabs m_pair;
    CBrowseLocation m_location;
    int32_t m_nShownMode = 0;
    int m_nMargin = 5;

private:
    void ShowPane(bool show);
};
