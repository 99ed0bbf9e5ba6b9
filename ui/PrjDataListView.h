// The main project view: a header with the project drop-down and the project's summary, and the
// project's keyword and competitor lists on two tabs; a centred message instead while there is
// nothing to list. The main window fills the lists; the view reports what the user does.
#pragma once

#include <wx/font.h>
#include <wx/panel.h>

#include "ui/ControlVariants.h"
#include "ui/TListCtrl.h"
#include "ui/ViewListCtrl.h"
#include "ui/Views.h"
#include "ui/model/BrowseController.h"

class wxStaticText;

class CPrjDataListView : public wxPanel, public IMainView, public IBrowseMainView, public IListOwner {
public:
    explicit CPrjDataListView(wxWindow* parent);

    wxWindow* GetWindow() override { return this; }

    // IBrowseMainView
    void SetLocation(const CBrowseLocation& location) override;
    void ShowControls() override;
    void HideControls() override;
    void SetTabTexts() override;
    void SaveListStates(CBrowseHistoryItem& item) override;
    void RestoreListStates(const CBrowseHistoryItem& item) override;
    CListCtrlModel* GetList(int index) override;
    int GetActiveTab() const override;
    void SelectTab(int tab) override;
    void LayoutLists() override;

    void SwitchTab() override;
    void DrawProjectHeader();
    void RecalcLayout();
    void ResetLists();
    CTListCtrl* GetListCtrl(int index) const;

    // IListOwner: the keyword list's Edit keyword and Remove Keywords.
    void OnListContextMenu(int listId, wxMenu* menu) override;

    // Opens the project drop-down (also from the keyboard).
    void ShowProjectMenu();

    CTTabCtrl* m_tabCtrl = nullptr;
    CViewListCtrl* m_lists[2] = {nullptr, nullptr};
    CListPairTabs m_pair;
    wxButton* m_btnProject = nullptr;
    wxStaticText* m_htmlInfo = nullptr;
    wxRect m_rcHeader;
    int m_nHeaderHeight = 0;
    int m_nMargin = 5;
    wxSize m_sizeName;
    wxFont m_fontHeader;
    CBrowseLocation m_location;
    int32_t m_nShownMode = 0;

private:
    void OnPaint(wxPaintEvent& event);
    void OnListCommand(wxCommandEvent& event);
    void OnRemoveKeywords();
    void OnEditKeyword();
    void OnListDblClk(int index);
    bool m_bInfoAtBottom = true;
};
