#include "ui/PrjDataListView.h"

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/HtmlText.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/TextUtil.h"
#include "ui/MainFrame.h"
#include "ui/ViewListCtrl.h"
#include "ui/WxText.h"
#include "ui/model/PrjDataListModel.h"

namespace {

constexpr int kTabCtrlId = 10001;
constexpr int kKeywordListId = 10100;
constexpr int kCompetitorListId = 10101;
constexpr int kProjectButtonId = 11201;
constexpr int kInfoId = 11202;
constexpr int kMaxNameWidth = 240;

// A button label shows '&' itself instead of taking it as a mnemonic.
wxString PlainLabel(const CString& text) {
    wxString label = ToWx(text);
    label.Replace("&", "&&");
    return label;
}

} // namespace

CPrjDataListView::CPrjDataListView(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    m_tabCtrl = new CTTabCtrl(this, kTabCtrlId);
    for (int i = 0; i < 2; ++i) {
        auto* list = new CViewListCtrl(m_tabCtrl, i == 0 ? kKeywordListId : kCompetitorListId);
        list->Hide();
        list->m_pOwner = this;
        list->m_onLinkClick = [] { PostMainFrameNotify(MFN_MAIN_LIST_ACTIVATE, 0); };
        list->m_onDoubleClick = [this, i] { OnListDblClk(i); };
        list->m_onSelectionChanged = [] { PostMainFrameNotify(MFN_MAIN_LIST_SELCHANGE, 0); };
        m_lists[i] = list;
        m_pair.lists[i] = list;
    }
    m_pair.tabs = m_tabCtrl;
    m_fontHeader = wxFont(wxFontInfo(16));
    if (!m_fontHeader.IsOk()) {
        LogError("CPrjDataListView: the header font could not be made");
        m_fontHeader = GetFont();
    }
    m_btnProject = new wxButton(this, kProjectButtonId, wxString(), wxDefaultPosition, wxDefaultSize, wxBU_LEFT);
    m_btnProject->SetFont(m_fontHeader);
    m_btnProject->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowProjectMenu(); });
    m_htmlInfo = new wxStaticText(this, kInfoId, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);

    m_tabCtrl->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
        if (e.GetEventObject() != m_tabCtrl)
            return;
        LayoutLists();
        PostMainFrameNotify(MFN_MAIN_TAB_CHANGED, 0);
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        RecalcLayout();
    });
    Bind(wxEVT_PAINT, &CPrjDataListView::OnPaint, this);
    Bind(wxEVT_MENU, &CPrjDataListView::OnListCommand, this, ID_LIST_DELETE, ID_KEYWORD_EDIT);
    Bind(
        wxEVT_MENU, [](wxCommandEvent& e) { PostMainFrameNotify(MFN_SWITCH_PROJECT, e.GetId()); },
        ID_SWITCH_PROJECT_FIRST, ID_SWITCH_PROJECT_LAST);
}

CTListCtrl* CPrjDataListView::GetListCtrl(int index) const {
    return index == 0 || index == 1 ? m_lists[index] : nullptr;
}

CListCtrlModel* CPrjDataListView::GetList(int index) { return m_pair.GetList(index); }

int CPrjDataListView::GetActiveTab() const { return m_tabCtrl->GetSelection(); }

void CPrjDataListView::SelectTab(int tab) { m_tabCtrl->SelectTab(tab); }

void CPrjDataListView::SetLocation(const CBrowseLocation& location) {
    m_location = location;
    if (location.nMode != m_nShownMode) {
        // Only a project's lists belong here; any other mode leaves the view without tabs.
        if (!m_pair.Rebuild(location.nMode == eBrowseProject ? location.nMode : 0))
            return;
        LayoutLists();
    }
    ResetLists();
    m_nShownMode = location.nMode;
    Refresh();
    DrawProjectHeader();
    RecalcLayout();
}

void CPrjDataListView::ResetLists() { ResetListPair(m_lists[0]->Model(), m_lists[1]->Model()); }

void CPrjDataListView::ShowControls() {
    m_tabCtrl->Show();
    m_btnProject->Show();
    m_htmlInfo->Show();
    LayoutLists();
    CallAfter([this] { RecalcLayout(); });
}

void CPrjDataListView::HideControls() {
    m_tabCtrl->Hide();
    m_btnProject->Hide();
    m_htmlInfo->Hide();
    for (CViewListCtrl* list : m_lists)
        list->Hide();
    Refresh();
}

void CPrjDataListView::SetTabTexts() { m_pair.SetTabTexts(); }

void CPrjDataListView::SaveListStates(CBrowseHistoryItem& item) {
    SaveMainListStates(item, GetActiveTab(), m_lists[0]->Model(), m_lists[1]->Model());
}

void CPrjDataListView::RestoreListStates(const CBrowseHistoryItem& item) {
    SelectTab(item.nMainTab);
    RestoreListPair(item.arrMainLists, m_lists[0]->Model(), m_lists[1]->Model());
    LayoutLists();
}

void CPrjDataListView::SwitchTab() {
    if (!m_tabCtrl->IsShown() || m_tabCtrl->GetPageCount() < 2)
        return;
    const int next = m_tabCtrl->GetSelection() == 0 ? 1 : 0;
    m_tabCtrl->SelectTab(next);
    LayoutLists();
    m_lists[next]->GetGrid()->SetFocus();
}

void CPrjDataListView::LayoutLists() {
    if (!m_tabCtrl->IsShown())
        return;
    // The notebook places the selected page and shows only it, but GTK shows neither the page
    // nor the tab of a window that was hidden: HideControls hid both lists.
    for (CViewListCtrl* list : m_lists)
        if (m_tabCtrl->FindPage(list) != wxNOT_FOUND && !list->IsShown())
            list->Show();
    m_tabCtrl->Layout();
}

void CPrjDataListView::DrawProjectHeader() {
    const CQuillaryDataManager& data = CQuillaryDataManager::GetInstance();
    const int index = data.FindProjectById(static_cast<int>(m_location.nProjectId));
    if (index < 0)
        return;
    const CQLProject& project = data.m_arrProjects[index];
    int width = 0, height = 0;
    GetTextExtent(ToWx(project.m_strName), &width, &height, nullptr, nullptr, &m_fontHeader);
    width = ToDIP(width);
    CString name = project.m_strName;
    if (width > kMaxNameWidth) {
        name = ShortenText(name, width);
        width = kMaxNameWidth;
    }
    m_sizeName = wxSize(width, ToDIP(height));
    // The down arrow says the button opens a menu.
    m_btnProject->SetLabel(PlainLabel(name) + L"  \u25BE");
    const CString info = project.GetInfoHtml();
    m_bInfoAtBottom = info.Find(u"<br>") < 0;
    m_htmlInfo->SetLabelMarkup(ToWx(InfoHtmlToMarkup(info)));
    m_htmlInfo->Refresh();
    m_nHeaderHeight = m_sizeName.y;
}

void CPrjDataListView::RecalcLayout() {
    const wxSize client = GetClientSize();
    const int margin = FromDIP(m_nMargin);
    // The summary may need two lines; the header is as tall as the taller of it and the name.
    const int infoHeight = m_htmlInfo->IsShown() ? m_htmlInfo->GetBestSize().y : 0;
    const int headerHeight = std::max(FromDIP(m_nHeaderHeight), infoHeight - FromDIP(2));
    const int top = margin + headerHeight + margin + FromDIP(10);
    m_tabCtrl->SetSize(margin, top, std::max(client.x - 2 * margin, 0), std::max(client.y - margin - top, 0));
    LayoutLists();
    if (m_sizeName.x > 0) {
        const wxSize name = FromDIP(m_sizeName);
        m_rcHeader = wxRect(margin, margin, std::max(client.x - 2 * margin, 0), headerHeight + FromDIP(10));
        const int buttonWidth = name.x + FromDIP(80);
        m_btnProject->SetSize(margin, margin, buttonWidth, name.y + FromDIP(10));
        const int x = 2 * margin + buttonWidth;
        // A single line stands at the bottom of the header, beside the name's baseline.
        const int infoTop = m_bInfoAtBottom ? m_rcHeader.GetBottom() - infoHeight : m_rcHeader.y + FromDIP(4);
        m_htmlInfo->SetSize(x, infoTop, std::max(m_rcHeader.GetRight() - x, 0), infoHeight);
    }
}

void CPrjDataListView::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (m_tabCtrl->IsShown())
        return;
    const CString text = GetEmptyViewText(CQuillaryDataManager::GetInstance().m_arrProjects, m_location);
    if (text.IsEmpty())
        return;
    dc.SetFont(m_fontHeader);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxSize client = GetClientSize();
    const wxString label = ToWx(text);
    wxCoord width = 0, height = 0;
    dc.GetMultiLineTextExtent(label, &width, &height);
    dc.DrawLabel(label, wxRect(0, (client.y - height) / 2, client.x, height), wxALIGN_CENTRE_HORIZONTAL | wxALIGN_TOP);
}

void CPrjDataListView::ShowProjectMenu() {
    wxMenu menu;
    const CQuillaryDataManager& data = CQuillaryDataManager::GetInstance();
    for (const CProjectMenuItem& item : BuildProjectMenu(data.m_arrProjects, m_location.nProjectId)) {
        wxMenuItem* entry = menu.AppendCheckItem(item.commandId, PlainLabel(item.text));
        entry->Check(item.checked);
        entry->Enable(item.enabled);
    }
    if (menu.GetMenuItemCount() == 0)
        return;
    const wxRect r = m_btnProject->GetRect();
    PopupMenu(&menu, r.GetBottomLeft());
}

void CPrjDataListView::OnListContextMenu(int listId, wxMenu* menu) {
    if (listId != kKeywordListId)
        return;
    menu->Append(ID_KEYWORD_EDIT, ResText(172));
    if (m_lists[0]->Model().GetSelectedCount() > 0)
        menu->Append(ID_LIST_DELETE, ResText(165) + "\tDel");
}

void CPrjDataListView::OnListCommand(wxCommandEvent& event) {
    // Only the keyword list's commands act: Delete in the competitor list would ask about
    // keywords the user cannot see.
    if (event.GetEventObject() != m_lists[0])
        return;
    if (event.GetId() == ID_LIST_DELETE)
        OnRemoveKeywords();
    else if (event.GetId() == ID_KEYWORD_EDIT)
        OnEditKeyword();
}

void CPrjDataListView::OnRemoveKeywords() {
    if (RemoveSelectedKeywords(m_lists[0]->Model(), CQuillaryDataManager::GetInstance(), m_location.nProjectId))
        SetTabTexts();
}

void CPrjDataListView::OnEditKeyword() {
    const CListCtrlModel& list = m_lists[0]->Model();
    const int row = list.GetFirstSelected();
    if (g_pMainFrame)
        g_pMainFrame->m_browse.EditKeyword(row >= 0 ? list.GetItemText(row, 0) : CString());
}

void CPrjDataListView::OnListDblClk(int index) {
    CListCtrlModel& list = m_lists[index]->Model();
    const int row = list.GetFirstSelected();
    if (row < 0)
        return;
    list.m_nHitRow = row;
    list.m_nHitColumn = 0;
    PostMainFrameNotify(MFN_MAIN_LIST_ACTIVATE, 0);
}
