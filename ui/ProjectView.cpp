#include "ui/ProjectView.h"

#include <wx/menu.h>
#include <wx/sizer.h>

#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/Log.h"
#include "ui/Art.h"
#include "ui/MainFrame.h"
#include "ui/MenuCommands.h"
#include "ui/WxText.h"

namespace {

constexpr int kTreeId = 100;
constexpr int kItemImage = 0;
constexpr int kSelectedItemImage = 1;
constexpr int kItemImageSize = 16;

class ProjectItem : public wxTreeItemData {
public:
    explicit ProjectItem(uintptr_t data) : m_data(data) {}
    uintptr_t m_data;
};

// The item's data; false for the hidden root, which stands for "no selection".
bool ItemData(const wxTreeCtrl& tree, const wxTreeItemId& item, uintptr_t& data) {
    if (!item.IsOk() || item == tree.GetRootItem())
        return false;
    auto* p = dynamic_cast<ProjectItem*>(tree.GetItemData(item));
    if (!p)
        return false;
    data = p->m_data;
    return true;
}

CProjectArray& Projects() { return CQuillaryDataManager::GetInstance().m_arrProjects; }

} // namespace

CViewTree::CViewTree(wxWindow* parent, wxWindowID id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxTR_HIDE_ROOT | wxTR_NO_LINES | wxTR_FULL_ROW_HIGHLIGHT | wxTR_SINGLE | wxBORDER_NONE) {}

CProjectView::CProjectView(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    m_wndTree = new CViewTree(this, kTreeId);
    m_wndTree->AddRoot(wxString());
    wxVector<wxBitmapBundle> images;
    images.push_back(GetArt(EArt::ProjectItem, kItemImageSize));
    images.push_back(GetArt(EArt::ProjectItemSelected, kItemImageSize));
    m_wndTree->SetImages(images);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_wndTree, 1, wxEXPAND | wxALL, 1);
    SetSizer(sizer);
    m_wndTree->Bind(wxEVT_TREE_SEL_CHANGED, &CProjectView::OnTreeSelChanged, this);
    m_wndTree->Bind(wxEVT_CONTEXT_MENU, &CProjectView::OnContextMenu, this);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { m_wndTree->SetFocus(); });
    for (int id : {ID_PROJECT_EDIT, ID_PROJECT_DELETE})
        Bind(
            wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(GetSelectedProjectIndex() >= 0); }, id);
    FillProjectTree();
}

void CProjectView::FillProjectTree() {
    m_wndTree->DeleteAllItems();
    m_wndTree->AddRoot(wxString());
    for (int i = 0; i < Projects().GetSize(); ++i)
        InsertProjectItem(i);
}

void CProjectView::InsertProjectItem(int index) {
    if (index < 0 || index >= Projects().GetSize())
        return;
    const CQLProject& project = Projects()[index];
    m_wndTree->AppendItem(m_wndTree->GetRootItem(), ToWx(project.m_strName), kItemImage, kSelectedItemImage,
                          new ProjectItem(static_cast<uint32_t>(project.GetId())));
}

wxTreeItemId CProjectView::FindProjectItem(uint32_t id) const {
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = m_wndTree->GetRootItem();
    for (wxTreeItemId item = m_wndTree->GetFirstChild(root, cookie); item.IsOk();
         item = m_wndTree->GetNextChild(root, cookie)) {
        uintptr_t data = 0;
        if (ItemData(*m_wndTree, item, data) && ProjectIdFromItemData(data) == id)
            return item;
    }
    return wxTreeItemId();
}

bool CProjectView::SelectProjectById(uint32_t id) {
    const wxTreeItemId item = FindProjectItem(id);
    if (!item.IsOk())
        return false;
    m_wndTree->SelectItem(item);
    m_wndTree->EnsureVisible(item);
    return true;
}

uint32_t CProjectView::SelectedProjectId() const {
    uintptr_t data = 0;
    return ItemData(*m_wndTree, m_wndTree->GetSelection(), data) ? ProjectIdFromItemData(data) : 0;
}

int CProjectView::GetSelectedProjectIndex() const {
    uintptr_t data = 0;
    if (!ItemData(*m_wndTree, m_wndTree->GetSelection(), data))
        return -1;
    return CQuillaryDataManager::GetInstance().FindProjectById(static_cast<int>(ProjectIdFromItemData(data)));
}

void CProjectView::RemoveSelectedProjectItem() {
    const wxTreeItemId item = m_wndTree->GetSelection();
    uintptr_t data = 0;
    if (!ItemData(*m_wndTree, item, data)) {
        LogError("RemoveSelectedProjectItem: no project item is selected");
        return;
    }
    // Deleting the bottom item would select the hidden root; the item above takes its place.
    if (!m_wndTree->GetNextSibling(item).IsOk()) {
        const wxTreeItemId previous = m_wndTree->GetPrevSibling(item);
        if (previous.IsOk())
            m_wndTree->SelectItem(previous);
    }
    m_wndTree->Delete(item);
}

void CProjectView::RenameSelectedProjectItem() {
    const wxTreeItemId item = m_wndTree->GetSelection();
    uintptr_t data = 0;
    if (!ItemData(*m_wndTree, item, data)) {
        LogError("RenameSelectedProjectItem: no project item is selected");
        return;
    }
    const int index =
        CQuillaryDataManager::GetInstance().FindProjectById(static_cast<int>(ProjectIdFromItemData(data)));
    if (index < 0) {
        LogError("RenameSelectedProjectItem: no project has id %d", static_cast<int64_t>(ProjectIdFromItemData(data)));
        return;
    }
    m_wndTree->SetItemText(item, ToWx(Projects()[index].m_strName));
}

void CProjectView::RenameProjectItem(uint32_t id, const CString& name) {
    const wxTreeItemId item = FindProjectItem(id);
    if (!item.IsOk()) {
        LogError("RenameProjectItem: no item carries project id %d", static_cast<int64_t>(id));
        return;
    }
    m_wndTree->SetItemText(item, ToWx(name));
}

int CProjectView::GetContextProject() const { return m_nContextProject.Get(Projects()); }

void CProjectView::OnTreeSelChanged(wxTreeEvent& event) {
    uintptr_t data = 0;
    if (!ItemData(*m_wndTree, event.GetItem(), data)) {
        m_location = CBrowseLocation();
        return;
    }
    m_location.nProjectId = ProjectIdFromItemData(data);
    if (CQuillaryDataManager::GetInstance().FindProjectById(static_cast<int>(m_location.nProjectId)) < 0) {
        LogError("OnTreeSelChanged: no project has id %d", static_cast<int64_t>(m_location.nProjectId));
        return;
    }
    if (!IsProjectItemData(data))
        return;
    m_location.nMode = eBrowseProject;
    // The event comes from inside SelectItem; the main window shows the project once the event
    // loop runs. Whether a history restore made this selection is known only now.
    const long arg = g_pMainFrame ? g_pMainFrame->m_browse.GetProjectSelectedArg() : 0;
    CallAfter([arg] { PostMainFrameNotify(MFN_PROJECT_SELECTED, arg); });
}

void CProjectView::OnContextMenu(wxContextMenuEvent& event) {
    m_nContextProject.Clear();
    wxPoint at = event.GetPosition();
    if (at != wxDefaultPosition) {
        int flags = 0;
        const wxTreeItemId item = m_wndTree->HitTest(m_wndTree->ScreenToClient(at), flags);
        uintptr_t data = 0;
        if (ItemData(*m_wndTree, item, data)) {
            m_wndTree->SelectItem(item);
            m_nContextProject.Set(Projects(), CQuillaryDataManager::GetInstance().FindProjectById(
                                                  static_cast<int>(ProjectIdFromItemData(data))));
        }
        at = ScreenToClient(at);
    } else {
        // From the keyboard: at the selected item, or the tree's corner.
        wxRect rect;
        const wxTreeItemId item = m_wndTree->GetSelection();
        if (item.IsOk() && item != m_wndTree->GetRootItem() && m_wndTree->GetBoundingRect(item, rect, true))
            at = m_wndTree->GetPosition() + rect.GetBottomLeft();
        else
            at = m_wndTree->GetPosition();
    }
    m_wndTree->SetFocus();
    wxMenu menu;
    AppendCommand(menu, ID_PROJECT_NEW, ResText(281));
    AppendCommand(menu, ID_PROJECT_EDIT, ResText(282));
    AppendCommand(menu, ID_PROJECT_CLONE, L"Clone");
    AppendCommand(menu, ID_PROJECT_DELETE, ResText(283));
    AppendCommand(menu, ID_PROJECT_ANALYZE, L"Analyze");
    RouteCommandMenu(*this, menu);
    PopupMenu(&menu, at);
}
