// The lower pane: the ads and search results of one keyword or competitor on two tabs.
#pragma once

#include <wx/panel.h>

#include "ui/ControlVariants.h"
#include "ui/Views.h"

class CSubListView : public wxPanel, public ILowerView {
public:
    explicit CSubListView(wxWindow* parent);
    wxWindow* GetWindow() override { return this; }
    void SwitchTab() override;

    CTTabCtrl* m_pTabs = nullptr;
};
