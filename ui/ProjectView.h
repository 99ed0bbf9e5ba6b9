// The project tree pane: one item per project, its id kept with the item; selecting an item
// tells the main window, which shows that project.
#pragma once

#include <cstdint>

#include <wx/panel.h>
#include <wx/treectrl.h>

#include "ui/model/BrowseController.h"
#include "ui/model/PrjDataListModel.h"

// The tree control itself; GTK shows item tooltips above the panes without help.
class CViewTree : public wxTreeCtrl {
public:
    CViewTree(wxWindow* parent, wxWindowID id);
};

class CProjectView : public wxPanel, public IBrowseTree {
public:
    explicit CProjectView(wxWindow* parent);

    // IBrowseTree
    const CBrowseLocation& GetLocation() const override { return m_location; }
    int GetSelectedProjectIndex() const override;
    bool SelectProjectById(uint32_t id) override;
    void FillProjectTree() override;

    void InsertProjectItem(int index);
    void RemoveSelectedProjectItem();
    void RenameSelectedProjectItem();
    // The project under the last right-click, -1 when none or when it is gone.
    int GetContextProject() const;

    wxTreeCtrl* GetTree() const { return m_wndTree; }
    CContextProject m_nContextProject;
    CBrowseLocation m_location; // mode 2 and the selected project's id, or mode 1 and id 0

private:
    void OnTreeSelChanged(wxTreeEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    uint32_t SelectedProjectId() const;
    CViewTree* m_wndTree = nullptr;
};
