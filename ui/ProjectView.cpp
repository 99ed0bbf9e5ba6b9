#include "ui/ProjectView.h"

#include <wx/sizer.h>

#include "engine/QuillaryDataManager.h"
#include "ui/MainFrame.h"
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
