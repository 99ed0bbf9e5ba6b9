#include "ui/PrjDataListView.h"

#include <wx/sizer.h>

CPrjDataListView::CPrjDataListView(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_pTabs = new CTTabCtrl(this, wxID_ANY);
    sizer->Add(m_pTabs, 1, wxEXPAND);
    SetSizer(sizer);
}

void CPrjDataListView::HideControls() { m_pTabs->Hide(); }

void CPrjDataListView::SwitchTab() {
    if (!m_pTabs->IsShown() || m_pTabs->GetPageCount() < 2)
        return;
    const int next = m_pTabs->GetSelection() == 0 ? 1 : 0;
    m_pTabs->SelectTab(next);
    if (wxWindow* page = m_pTabs->GetPage(static_cast<size_t>(next)))
        page->SetFocus();
}
