#include "ui/model/PrjDataListModel.h"

#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/StringMap.h"
#include "platform/Hooks.h"
#include "report/ListColumns.h"
#include "res/StringTable.h"

CString FormatTabCaption(unsigned baseStringId, int count) {
    return LoadResString(baseStringId) + FormatString(LoadResString(136).str(), count);
}

CString GetEmptyViewText(const CProjectArray& projects, const CBrowseLocation& location) {
    if (projects.GetSize() == 0)
        return LoadResString(137);
    if (location.nProjectId == 0)
        return CString();
    for (int i = 0; i < projects.GetSize(); ++i)
        if (static_cast<uint32_t>(projects[i].GetId()) == location.nProjectId)
            return FormatString(LoadResString(138).str(), projects[i].m_strName);
    return CString();
}

std::vector<CProjectMenuItem> BuildProjectMenu(const CProjectArray& projects, uint32_t shownProjectId) {
    std::vector<CProjectMenuItem> items;
    for (int i = 0; i < projects.GetSize(); ++i) {
        const CQLProject& p = projects[i];
        items.push_back({p.m_strName, ID_SWITCH_PROJECT_FIRST + i, static_cast<uint32_t>(p.GetId()) == shownProjectId,
                         !p.m_PrjStat.m_mapKeywords.IsEmpty()});
    }
    return items;
}

bool RemoveSelectedKeywords(CListCtrlModel& keywordList, CQuillaryDataManager& data, uint32_t projectId) {
    if (ShowMessageBox(LoadResString(171), LoadResString(57344), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    const int index = data.FindProjectById(static_cast<int>(projectId));
    if (index < 0)
        return false;
    CQLProject& project = data.m_arrProjects[index];
    CStringMap<int> removed;
    removed.InitHashTable(17, false);
    for (int row = keywordList.GetFirstSelected(); row >= 0; row = keywordList.GetFirstSelected()) {
        removed[keywordList.GetItemText(row, 0).str()] = 1;
        keywordList.DeleteItem(row);
    }
    CStringArray kept;
    for (int i = 0; i < project.m_arrKeywords.GetSize(); ++i) {
        const CString& keyword = project.m_arrKeywords[i];
        int unused = 0;
        if (removed.Lookup(keyword.str(), unused))
            project.m_PrjStat.m_mapKeywords.RemoveKey(keyword.str());
        else
            kept.Add(keyword);
    }
    project.m_arrKeywords = std::move(kept);
    if (!project.SaveProjectStats())
        LogError("RemoveKeywords: prjstat.dat of %s could not be written", project.m_strName);
    return true;
}

void CContextProject::Set(const CProjectArray& projects, int index) {
    m_bSet = index >= 0 && index < projects.GetSize();
    m_nId = m_bSet ? projects[index].GetId() : 0;
}

int CContextProject::Get(const CProjectArray& projects) const {
    if (!m_bSet)
        return -1;
    for (int i = 0; i < projects.GetSize(); ++i)
        if (projects[i].GetId() == m_nId)
            return i;
    return -1;
}

bool GetViewListSetup(int32_t mode, CViewListSetup& setup) {
    switch (mode) {
        case eBrowseProject:
            setup = {{103, 104}, {g_KeywordListColumns, g_CompetitorListColumns}, {eListKeywords, eListCompetitors}};
            return true;
        case eBrowseKeyword:
            setup = {{105, 106}, {g_KeywordAdColumns, g_KeywordResultColumns}, {eListKeywordAds, eListKeywordResults}};
            return true;
        case eBrowseCompetitor:
            setup = {{105, 106},
                     {g_CompetitorAdColumns, g_CompetitorResultColumns},
                     {eListCompetitorAds, eListCompetitorResults}};
            return true;
        default: return false;
    }
}

void ResetListPair(CListCtrlModel& first, CListCtrlModel& second) {
    for (CListCtrlModel* list : {&first, &second}) {
        list->ResetSort();
        list->DeleteAllItems();
    }
}

CString GetLowerPaneCaption(const CBrowseLocation& location) {
    if (location.nMode == eBrowseKeyword)
        return LoadResString(113) + u": " + location.strKeyword;
    if (location.nMode == eBrowseCompetitor)
        return LoadResString(115) + u": " + location.strCompetitor;
    return CString();
}

void SaveMainListStates(CBrowseHistoryItem& item, int tab, const CListCtrlModel& keywords,
                        const CListCtrlModel& competitors) {
    item.nMainTab = tab;
    item.arrMainLists.resize(2);
    keywords.SaveListStatus(item.arrMainLists[0]);
    competitors.SaveListStatus(item.arrMainLists[1]);
}

void SaveLowerListStates(CBrowseHistoryItem& item, int tab, const CListCtrlModel& ads, const CListCtrlModel& results) {
    item.nLowerTab = tab;
    if (tab < 0) {
        item.arrLowerLists.clear();
        return;
    }
    item.arrLowerLists.resize(2);
    ads.SaveListStatus(item.arrLowerLists[0]);
    results.SaveListStatus(item.arrLowerLists[1]);
}

void RestoreListPair(const std::vector<CListStatus>& states, CListCtrlModel& first, CListCtrlModel& second) {
    if (states.size() != 2)
        return;
    first.RestoreListStatus(states[0]);
    second.RestoreListStatus(states[1]);
}
