// The main project view: a project's keyword and competitor lists on two tabs.
#pragma once

#include <wx/panel.h>

#include "ui/ControlVariants.h"
#include "ui/Views.h"

class CPrjDataListView : public wxPanel, public IMainView {
public:
    explicit CPrjDataListView(wxWindow* parent);
    wxWindow* GetWindow() override { return this; }
    void HideControls() override;
    void SwitchTab() override;

    CTTabCtrl* m_pTabs = nullptr;
};
