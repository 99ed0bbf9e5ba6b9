#include "ui/SubListView.h"

#include <wx/sizer.h>

CSubListView::CSubListView(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_pTabs = new CTTabCtrl(this, wxID_ANY);
    sizer->Add(m_pTabs, 1, wxEXPAND);
    SetSizer(sizer);
}

void CSubListView::SwitchTab() {
    if (!m_pTabs->IsShown() || m_pTabs->GetPageCount() < 2)
        return;
    m_pTabs->SelectTab(m_pTabs->GetSelection() == 0 ? 1 : 0);
}
