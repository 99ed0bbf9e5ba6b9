#include "ui/model/BrowseController.h"

#include <algorithm>

#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/FolderUtil.h"
#include "lib/src/Tovan/Log.h"
#include "ui/model/BrowseRows.h"

namespace {

constexpr long kSwitchProjectFirst = 10200;

void FillList(CListCtrlModel* list, std::vector<CListRowCells> rows) {
    if (!list)
        return;
    list->ResetSort();
    list->DeleteAllItems();
    list->SetRedraw(false);
    OrderRowsAsInserted(rows);
    list->AppendRows(std::move(rows));
    list->SetRedraw(true);
}

void SortList(CListCtrlModel* list, int column, bool ascending) {
    if (!list)
        return;
    list->SortByColumn(column, ascending);
    list->SetSortArrow(column, ascending);
}

int32_t ColumnType(const CListCtrlModel& list, int column) {
    if (column < 0 || column >= list.GetColumnCount())
        return -1;
    return list.m_arrColumns[static_cast<size_t>(column)].nColType;
}

void OpenUrlCell(const CString& text) {
    CString target;
    if (!GetUrlCellTarget(text, target)) {
        LogError("OpenUrlCell: not an http or https address");
        return;
    }
    ShellOpen(target);
}

// Shows the wait cursor for the life of a call.
class BusyScope {
public:
    explicit BusyScope(IBrowseHost& host) : m_host(host) { m_host.BeginBusy(); }
    ~BusyScope() { m_host.EndBusy(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    IBrowseHost& m_host;
};

} // namespace

int CBrowseController::FindProject(uint32_t id) const { return m_data.FindProjectById(static_cast<int>(id)); }

void CBrowseController::OnMainFrameNotify(int32_t code, long lParam) {
    if (!m_pTree)
        return;
    switch (code) {
        case MFN_PROJECT_SELECTED:
            // A restore selected the tree item and showed its project itself.
            if (lParam == kProjectSelectedByRestore)
                return;
            ShowProject();
            return;
        case MFN_SWITCH_PROJECT: SwitchToProject(lParam); return;
        case MFN_MAIN_LIST_ACTIVATE: ActivateCell(m_pMainView->GetActiveTab(), false); return;
        case MFN_SUB_LIST_ACTIVATE: ActivateCell(m_pLowerView->GetActiveTab(), true); return;
        case MFN_MAIN_LIST_SELCHANGE: {
            if (m_bNavigating)
                return;
            const int tab = m_pMainView->GetActiveTab();
            CListCtrlModel* list = m_pMainView->GetList(tab);
            if (tab < 0 || !list) {
                LogError("OnMainFrameNotify: no main list on tab %d", tab);
                return;
            }
            const int row = list->GetFirstSelected();
            if (row < 0)
                return;
            ShowFromList(ColumnType(*list, 0), list->GetItemText(row, 0), true);
            return;
        }
        case MFN_STOP_ANALYSIS: m_host.RequestStop(); return;
        default: return;
    }
}

void CBrowseController::ActivateCell(int tab, bool lower) {
    CListCtrlModel* list = nullptr;
    if (tab == 0 || tab == 1)
        list = lower ? m_pLowerView->GetList(tab) : m_pMainView->GetList(tab);
    if (!list) {
        LogError("OnMainFrameNotify: no list on tab %d of the %s", tab, lower ? "lower pane" : "main view");
        return;
    }
    const int32_t type = ColumnType(*list, list->m_nHitColumn);
    const CString text = list->GetItemText(list->m_nHitRow, list->m_nHitColumn);
    if (type == eColumnUrl)
        OpenUrlCell(text);
    else if (lower && (type == eColumnKeywordLink || type == eColumnCompetitorLink))
        ShowFromList(type, text, false);
}

void CBrowseController::ShowFromList(int32_t colType, const CString& text, bool fromMainList) {
    const bool competitor = colType == eColumnCompetitorLink;
    if (!competitor && colType != eColumnKeywordLink)
        return;
    const int32_t mode = competitor ? eBrowseCompetitor : eBrowseKeyword;
    const CString& shown = competitor ? m_curLocation.strCompetitor : m_curLocation.strKeyword;
    if (m_curLocation.nProjectId == m_pTree->GetLocation().nProjectId && m_curLocation.nMode == mode && shown == text)
        return;
    RecordHistory(true);
    m_curLocation = m_pTree->GetLocation();
    ShowDetail(competitor, text);
    if (fromMainList) {
        m_pLowerView->ShowPane();
    } else {
        const int tab = competitor ? 1 : 0;
        m_pMainView->SelectTab(tab);
        m_pMainView->LayoutLists();
        if (CListCtrlModel* list = m_pMainView->GetList(tab)) {
            list->DeselectAll();
            // A keyword list may hold both "B" and "b": the exact text first.
            if (!list->SelectExactItem(text))
                list->SelectItemByText(text);
        }
    }
    RecordHistory(false);
}

void CBrowseController::ShowKeyword(const CString& keyword) { ShowDetail(false, keyword); }

void CBrowseController::ShowCompetitor(const CString& competitor) { ShowDetail(true, competitor); }

void CBrowseController::ShowDetail(bool competitor, const CString& text) {
    const int index = FindProject(m_curLocation.nProjectId);
    if (index < 0) {
        LogError("ShowKeyword: no project has id %d", static_cast<int64_t>(m_curLocation.nProjectId));
        return;
    }
    CQLProject& project = m_data.m_arrProjects[index];
    uint32_t hash = 0;
    int64_t offset = 0;
    if (competitor) {
        m_curLocation.nMode = eBrowseCompetitor;
        m_curLocation.strCompetitor = text;
        if (auto* a = project.m_PrjStat.m_mapDomains.GetAssocAt(text.str(), hash))
            offset = a->value.m_nOffset;
    } else {
        m_curLocation.nMode = eBrowseKeyword;
        m_curLocation.strKeyword = text;
        if (auto* a = project.m_PrjStat.m_mapKeywords.GetAssocAt(text.str(), hash))
            offset = a->value.m_nOffset;
    }
    if (offset == 0) {
        LogError("ShowKeyword: %s has no stored record", text);
        EmptyLowerLists();
        return;
    }
    const bool loaded = competitor ? m_data.LoadDomainDetail(index, offset) : m_data.LoadKeywordDetail(index, offset);
    if (!loaded) {
        LogError("ShowKeyword: the record of %s could not be read", text);
        EmptyLowerLists();
        return;
    }
    m_pLowerView->SetLocation(m_curLocation);
    RefreshCurrentView();
}

void CBrowseController::EmptyLowerLists() {
    // The pane names what was asked for and shows no rows of the one before.
    m_pLowerView->SetLocation(m_curLocation);
    m_pLowerView->SetTabTexts();
}

void CBrowseController::ShowProject() {
    const CBrowseLocation& selected = m_pTree->GetLocation();
    if (!m_bNavigating && m_curLocation.nProjectId == selected.nProjectId && m_curLocation.nMode == eBrowseProject)
        return;
    RecordHistory(true);
    m_curLocation = selected;
    m_pMainView->SetLocation(m_curLocation);
    if (!m_bNavigating)
        m_pLowerView->HidePane();
    const int index = FindProject(m_curLocation.nProjectId);
    if (index < 0)
        return;
    if (!m_data.m_arrProjects[index].m_PrjStat.m_mapKeywords.IsEmpty()) {
        m_pMainView->ShowControls();
        RefreshCurrentView();
    } else {
        m_pMainView->HideControls();
    }
    RecordHistory(false);
}

void CBrowseController::SwitchToProject(long commandId) {
    const long index = commandId - kSwitchProjectFirst;
    if (index < 0 || index >= m_data.m_arrProjects.GetSize())
        return;
    const auto id = static_cast<uint32_t>(m_data.m_arrProjects[static_cast<int>(index)].GetId());
    if (id != m_pTree->GetLocation().nProjectId)
        m_pTree->SelectProjectById(id);
}

void CBrowseController::RefreshCurrentView() {
    BusyScope busy(m_host);
    const int index = m_pTree->GetSelectedProjectIndex();
    if (index < 0 || index >= m_data.m_arrProjects.GetSize()) {
        LogError("RefreshCurrentView: no project is selected (%d)", index);
        return;
    }
    switch (m_curLocation.nMode) {
        case eBrowseProject:
            FillKeywordList(m_data.m_arrProjects[index]);
            SortList(m_pMainView->GetList(0), 2, false);
            FillCompetitorList(m_data.m_arrProjects[index]);
            SortList(m_pMainView->GetList(1), 1, false);
            m_pMainView->SetTabTexts();
            break;
        case eBrowseKeyword:
            FillKeywordAdList(m_data.m_KeywordDetail);
            SortList(m_pLowerView->GetList(0), 5, true);
            FillKeywordResultList(m_data.m_KeywordDetail);
            SortList(m_pLowerView->GetList(1), 3, true);
            m_pLowerView->SetTabTexts();
            break;
        case eBrowseCompetitor:
            FillCompetitorAdList(m_data.m_DomainDetail);
            SortList(m_pLowerView->GetList(0), 8, true);
            FillCompetitorResultList(m_data.m_DomainDetail);
            SortList(m_pLowerView->GetList(1), 4, true);
            m_pLowerView->SetTabTexts();
            break;
        default: break;
    }
}

void CBrowseController::FillKeywordList(CQLProject& project) {
    FillList(m_pMainView->GetList(0), BuildKeywordListRows(project.m_PrjStat));
}

void CBrowseController::FillCompetitorList(CQLProject& project) {
    FillList(m_pMainView->GetList(1), BuildCompetitorListRows(project.m_PrjStat));
}

void CBrowseController::FillKeywordAdList(const CKeywordResultData& detail) {
    FillList(m_pLowerView->GetList(0), BuildKeywordAdRows(detail));
}

void CBrowseController::FillKeywordResultList(const CKeywordResultData& detail) {
    FillList(m_pLowerView->GetList(1), BuildKeywordResultRows(detail));
}

void CBrowseController::FillCompetitorAdList(const CDomainResultData& detail) {
    const int index = m_data.m_nDetailProject;
    if (index < 0 || index >= m_data.m_arrProjects.GetSize()) {
        FillList(m_pLowerView->GetList(0), {});
        return;
    }
    FillList(m_pLowerView->GetList(0), BuildCompetitorAdRows(detail, m_data.m_arrProjects[index].m_PrjStat));
}

void CBrowseController::FillCompetitorResultList(const CDomainResultData& detail) {
    const int index = m_data.m_nDetailProject;
    if (index < 0 || index >= m_data.m_arrProjects.GetSize()) {
        FillList(m_pLowerView->GetList(1), {});
        return;
    }
    FillList(m_pLowerView->GetList(1), BuildCompetitorResultRows(detail, m_data.m_arrProjects[index].m_PrjStat));
}

void CBrowseController::RecordHistory(bool replace) {
    if (m_bNavigating || m_curLocation.nMode < eBrowseProject || m_curLocation.nMode > eBrowseCompetitor)
        return;
    CBrowseHistoryItem item;
    item.location = m_curLocation;
    m_pMainView->SaveListStates(item);
    m_pLowerView->SaveListStates(item);
    const int count = static_cast<int>(m_arrHistory.size());
    const bool valid = m_nHistoryIndex >= 0 && m_nHistoryIndex < count;
    if (replace && valid) {
        m_arrHistory[static_cast<size_t>(m_nHistoryIndex)] = std::move(item);
        return;
    }
    if (!replace && valid && m_nHistoryIndex < count - 1) {
        // A new step after Back drops every later entry.
        m_arrHistory.resize(static_cast<size_t>(m_nHistoryIndex) + 2);
        m_arrHistory[static_cast<size_t>(m_nHistoryIndex) + 1] = std::move(item);
    } else {
        m_arrHistory.push_back(std::move(item));
    }
    m_nHistoryIndex = static_cast<int32_t>(m_arrHistory.size()) - 1;
}

void CBrowseController::OnBack() {
    if (m_nHistoryIndex <= 0 || m_arrHistory.empty())
        return;
    RecordHistory(true);
    --m_nHistoryIndex;
    NavigateTo(CBrowseHistoryItem(m_arrHistory[static_cast<size_t>(m_nHistoryIndex)]));
}

void CBrowseController::OnNext() {
    if (m_arrHistory.empty() || m_nHistoryIndex >= static_cast<int>(m_arrHistory.size()) - 1)
        return;
    RecordHistory(true);
    ++m_nHistoryIndex;
    NavigateTo(CBrowseHistoryItem(m_arrHistory[static_cast<size_t>(m_nHistoryIndex)]));
}

void CBrowseController::NavigateTo(const CBrowseHistoryItem& entry) {
    BusyScope busy(m_host);
    // The entry may live in the history, which the steps below must not see change under them.
    const CBrowseHistoryItem item = entry;
    m_bNavigating = true;
    m_pTree->SelectProjectById(item.location.nProjectId);
    ShowProject();
    m_curLocation = item.location;
    m_pMainView->RestoreListStates(item);
    switch (item.location.nMode) {
        case eBrowseKeyword:
            m_pLowerView->ShowPane();
            ShowKeyword(item.location.strKeyword);
            m_pLowerView->RestoreListStates(item);
            break;
        case eBrowseCompetitor:
            m_pLowerView->ShowPane();
            ShowCompetitor(item.location.strCompetitor);
            m_pLowerView->RestoreListStates(item);
            break;
        default: m_pLowerView->HidePane(); break;
    }
    m_bNavigating = false;
}

void CBrowseController::RemoveProjectHistory(uint32_t projectId) {
    for (int i = static_cast<int>(m_arrHistory.size()) - 1; i >= 0; --i) {
        if (m_arrHistory[static_cast<size_t>(i)].location.nProjectId != projectId)
            continue;
        m_arrHistory.erase(m_arrHistory.begin() + i);
        if (i <= m_nHistoryIndex)
            --m_nHistoryIndex;
    }
    if (m_nHistoryIndex < 0)
        m_nHistoryIndex = 0;
}

void CBrowseController::RenumberIfNeeded() {
    if (!m_data.NeedsRenumbering())
        return;
    std::vector<int> oldIds;
    for (int i = 0; i < m_data.m_arrProjects.GetSize(); ++i)
        oldIds.push_back(m_data.m_arrProjects[i].GetId());
    m_data.RenumberProjectIds();
    // The history and the current location follow their projects to the new ids; an id that two
    // projects shared names the first of them, as every lookup by id does.
    const auto follow = [&](CBrowseLocation& location) {
        const auto it = std::find(oldIds.begin(), oldIds.end(), static_cast<int>(location.nProjectId));
        if (it != oldIds.end())
            location.nProjectId =
                static_cast<uint32_t>(m_data.m_arrProjects[static_cast<int>(it - oldIds.begin())].GetId());
    };
    for (CBrowseHistoryItem& item : m_arrHistory)
        follow(item.location);
    follow(m_curLocation);
    m_data.SaveConfigFile(m_strConfigPath);
    m_pTree->FillProjectTree();
}

void CBrowseController::EditKeyword(const CString& keyword) {
    if (m_pEditor)
        m_pEditor->EditProject(keyword);
    else
        LogError("EditKeyword: no project editor");
}
