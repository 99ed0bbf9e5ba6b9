// The project tree pane: one item per project, its id kept with the item.
#pragma once

#include <cstdint>

#include <wx/panel.h>
#include <wx/treectrl.h>

#include "ui/model/BrowseRecords.h"

class CProjectView : public wxPanel {
public:
    explicit CProjectView(wxWindow* parent);

    void FillProjectTree();
    void SelectProjectById(uint32_t id);
    // The data manager's index of the selected project, -1 without a valid selection.
    int GetSelectedProjectIndex() const;

    wxTreeCtrl* GetTree() const { return m_pTree; }
    CBrowseLocation m_location; // mode 2 and the selected project's id

private:
    void OnSelChanged(wxTreeEvent& event);
    wxTreeCtrl* m_pTree = nullptr;
};
