#include "ui/ProjectView.h"

#include <wx/menu.h>
#include <wx/sizer.h>

#include "engine/QuillaryDataManager.h"
#include "ui/MainFrame.h"
#include "lib/src/Tovan/Log.h"
#include "ui/WxText.h"

namespace {

class ProjectItem : public wxTreeItemData {
public:
    explicit ProjectItem(uint32_t id) : m_id(id) {}
    uint32_t m_id;
};

uint32_t ItemProjectId(const wxTreeCtrl& tree, const wxTreeItemId& item) {
    // The hidden root stands for "no selection".
    if (!item.IsOk() || item == tree.GetRootItem())
        return 0;
    auto* data = dynamic_cast<ProjectItem*>(tree.GetItemData(item));
    return data ? data->m_id : 0;
}

} // namespace

CProjectView::CProjectView(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    m_pTree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTR_HIDE_ROOT | wxTR_NO_LINES | wxTR_FULL_ROW_HIGHLIGHT | wxTR_SINGLE | wxBORDER_NONE);
    m_pTree->AddRoot(wxString());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pTree, 1, wxEXPAND);
    SetSizer(sizer);
    m_location.nMode = eBrowseProject;
    m_pTree->Bind(wxEVT_TREE_SEL_CHANGED, &CProjectView::OnSelChanged, this);
    m_pTree->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) { OnContextMenu(e.GetPosition()); });
}

void CProjectView::FillProjectTree() {
    m_pTree->DeleteAllItems();
    const wxTreeItemId root = m_pTree->AddRoot(wxString());
    const CProjectArray& projects = CQuillaryDataManager::GetInstance().m_arrProjects;
    for (int i = 0; i < projects.GetSize(); ++i)
        m_pTree->AppendItem(root, ToWx(projects[i].m_strName), -1, -1,
                            new ProjectItem(static_cast<uint32_t>(projects[i].GetId())));
}

void CProjectView::SelectProjectById(uint32_t id) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = m_pTree->GetFirstChild(m_pTree->GetRootItem(), cookie); item.IsOk();
         item = m_pTree->GetNextChild(m_pTree->GetRootItem(), cookie)) {
        if (ItemProjectId(*m_pTree, item) == id) {
            m_pTree->SelectItem(item);
            m_pTree->EnsureVisible(item);
            return;
        }
    }
}

int CProjectView::GetSelectedProjectIndex() const {
    const uint32_t id = ItemProjectId(*m_pTree, m_pTree->GetSelection());
    if (id == 0)
        return -1;
    return CQuillaryDataManager::GetInstance().FindProjectById(static_cast<int>(id));
}

void CProjectView::OnSelChanged(wxTreeEvent& event) {
    const uint32_t id = ItemProjectId(*m_pTree, event.GetItem());
    if (id == 0)
        return;
    m_location.nProjectId = id;
    // The selection event comes synchronously from SelectItem; the main window shows the
    // project once the event loop runs.
    CallAfter([] { PostMainFrameNotify(MFN_PROJECT_SELECTED, 0); });
}

int CProjectView::GetContextProject() const {
    if (m_nContextProjectId == 0)
        return -1;
    return CQuillaryDataManager::GetInstance().FindProjectById(static_cast<int>(m_nContextProjectId));
}

void CProjectView::InsertProjectItem(int index) {
    const CProjectArray& projects = CQuillaryDataManager::GetInstance().m_arrProjects;
    if (index < 0 || index >= projects.GetSize())
        return;
    m_pTree->AppendItem(m_pTree->GetRootItem(), ToWx(projects[index].m_strName), -1, -1,
                        new ProjectItem(static_cast<uint32_t>(projects[index].GetId())));
}

void CProjectView::RemoveSelectedProjectItem() {
    const wxTreeItemId item = m_pTree->GetSelection();
    if (!item.IsOk() || item == m_pTree->GetRootItem()) {
        LogError("No project item selected to remove");
        return;
    }
    // Deleting the bottom item would select the hidden root; the previous one is selected first.
    const wxTreeItemId previous = m_pTree->GetPrevSibling(item);
    if (!m_pTree->GetNextSibling(item).IsOk() && previous.IsOk())
        m_pTree->SelectItem(previous);
    m_pTree->Delete(item);
}

void CProjectView::RenameProjectItem(uint32_t id, const CString& name) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = m_pTree->GetFirstChild(m_pTree->GetRootItem(), cookie); item.IsOk();
         item = m_pTree->GetNextChild(m_pTree->GetRootItem(), cookie)) {
        if (ItemProjectId(*m_pTree, item) == id) {
            m_pTree->SetItemText(item, ToWx(name));
            return;
        }
    }
    LogError("No project item carries the edited project's id");
}

void CProjectView::OnContextMenu(const wxPoint& screenPoint) {
    m_nContextProjectId = 0;
    if (screenPoint != wxDefaultPosition) {
        int flags = 0;
        const wxTreeItemId item = m_pTree->HitTest(m_pTree->ScreenToClient(screenPoint), flags);
        if (item.IsOk() && item != m_pTree->GetRootItem()) {
            m_pTree->SelectItem(item);
            m_nContextProjectId = ItemProjectId(*m_pTree, item);
        }
    }
    wxMenu menu;
    menu.Append(ID_PROJECT_NEW, L"New");
    menu.Append(ID_PROJECT_EDIT, L"Edit");
    menu.Append(ID_PROJECT_CLONE, L"Clone");
    menu.Append(ID_PROJECT_DELETE, L"Delete");
    menu.Append(ID_PROJECT_ANALYZE, L"Analyze");
    PopupMenu(&menu);
}
