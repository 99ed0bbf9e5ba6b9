// The project tree pane: one item per project, its id kept with the item.
#pragma once

#include <cstdint>

#include <wx/panel.h>
#include <wx/treectrl.h>

#include "platform/String.h"
#include "ui/model/BrowseRecords.h"

class CProjectView : public wxPanel {
public:
    explicit CProjectView(wxWindow* parent);

    void FillProjectTree();
    void SelectProjectById(uint32_t id);
    // The data manager's index of the selected project, -1 without a valid selection.
    int GetSelectedProjectIndex() const;
    // The project under the last right-click, kept by id: -1 after a right-click off any item
    // and once that project is gone.
    int GetContextProject() const;
    void InsertProjectItem(int index);
    void RemoveSelectedProjectItem();
    void RenameProjectItem(uint32_t id, const CString& name);

    wxTreeCtrl* GetTree() const { return m_pTree; }
    CBrowseLocation m_location; // mode 2 and the selected project's id

private:
    void OnSelChanged(wxTreeEvent& event);
    void OnContextMenu(const wxPoint& screenPoint);
    wxTreeCtrl* m_pTree = nullptr;
    uint32_t m_nContextProjectId = 0;
};
