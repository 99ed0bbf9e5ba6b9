#include "ui/SubListView.h"

#include <wx/aui/framemanager.h>
#include <wx/settings.h>

#include "ui/MainFrame.h"
#include "ui/ViewListCtrl.h"
#include "ui/WxText.h"
#include "ui/model/PrjDataListModel.h"

namespace {
constexpr int kTabCtrlId = 10002;
constexpr int kAdListId = 10110;
constexpr int kResultListId = 10111;
} // namespace

CSubListView::CSubListView(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    m_tabCtrl = new CTTabCtrl(this, kTabCtrlId);
    for (int i = 0; i < 2; ++i) {
        // No owner: Delete does nothing and the menus carry only the list's own items.
        auto* list = new CViewListCtrl(m_tabCtrl, i == 0 ? kAdListId : kResultListId);
        list->Hide();
        list->m_onLinkClick = [] { PostMainFrameNotify(MFN_SUB_LIST_ACTIVATE, 0); };
        m_lists[i] = list;
        m_pair.lists[i] = list;
    }
    m_pair.tabs = m_tabCtrl;
    m_tabCtrl->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
        if (e.GetEventObject() == m_tabCtrl)
            LayoutLists();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        RecalcLayout();
    });
}

CTListCtrl* CSubListView::GetListCtrl(int index) const { return index == 0 || index == 1 ? m_lists[index] : nullptr; }

CListCtrlModel* CSubListView::GetList(int index) { return m_pair.GetList(index); }

void CSubListView::SetLocation(const CBrowseLocation& location) {
    const CString caption = GetLowerPaneCaption(location);
    if (caption.IsEmpty())
        return;
    m_location = location;
    if (wxAuiManager* mgr = wxAuiManager::GetManager(this)) {
        mgr->GetPane(this).Caption(ToWx(caption));
        mgr->Update();
    }
    if (location.nMode != m_nShownMode) {
        m_pair.Rebuild(location.nMode);
        LayoutLists();
    }
    ResetLists();
    m_nShownMode = location.nMode;
    Refresh();
    RecalcLayout();
}

void CSubListView::ResetLists() { ResetListPair(m_lists[0]->Model(), m_lists[1]->Model()); }

void CSubListView::SetTabTexts() { m_pair.SetTabTexts(); }

void CSubListView::SaveListStates(CBrowseHistoryItem& item) {
    SaveLowerListStates(item, GetActiveTab(), m_lists[0]->Model(), m_lists[1]->Model());
}

void CSubListView::RestoreListStates(const CBrowseHistoryItem& item) {
    if (item.nLowerTab < 0)
        return;
    m_tabCtrl->SelectTab(item.nLowerTab);
    RestoreListPair(item.arrLowerLists, m_lists[0]->Model(), m_lists[1]->Model());
    LayoutLists();
}

void CSubListView::ShowPane() { ShowPane(true); }

void CSubListView::HidePane() { ShowPane(false); }

void CSubListView::ShowPane(bool show) {
    wxAuiManager* mgr = wxAuiManager::GetManager(this);
    if (!mgr)
        return;
    wxAuiPaneInfo& pane = mgr->GetPane(this);
    if (pane.IsShown() == show)
        return;
    pane.Show(show);
    mgr->Update();
}

void CSubListView::SwitchTab() {
    if (!m_tabCtrl->IsShown() || m_tabCtrl->GetPageCount() < 2)
        return;
    m_tabCtrl->SelectTab(m_tabCtrl->GetSelection() == 0 ? 1 : 0);
    LayoutLists();
}

void CSubListView::RecalcLayout() {
    const wxSize client = GetClientSize();
    const int margin = FromDIP(m_nMargin);
    m_tabCtrl->SetSize(margin, margin, std::max(client.x - 2 * margin, 0), std::max(client.y - 2 * margin, 0));
    LayoutLists();
}

void CSubListView::LayoutLists() { m_tabCtrl->Layout(); }
