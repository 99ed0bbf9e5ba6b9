#include "ui/model/MainFrameCommands.h"

#include <ctime>

#include "engine/ADThreadManager.h"
#include "engine/AnalysisRun.h"
#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/IDObj.h"
#include "lib/src/Tovan/Log.h"
#include "platform/Clock.h"
#include "platform/Hooks.h"
#include "platform/Thread.h"
#include "res/StringTable.h"
#include "ui/model/MakerSite.h"
#include "ui/model/OptionPagesModel.h"
#include "ui/model/ProjectSheetModel.h"

namespace {

constexpr unsigned kIdsConnectFirst = 132;
constexpr unsigned kIdsConfirmDelete = 158;
constexpr unsigned kIdsCreatedAnalyzeNow = 197;
constexpr unsigned kIdsFailedCreating = 160;
constexpr int64_t kOneDay = 86400;

int LocalDayOfMonth(int64_t t) {
    const std::time_t value = static_cast<std::time_t>(t);
    std::tm fields{};
    if (!localtime_r(&value, &fields))
        return 0;
    return fields.tm_mday;
}

bool IsValidIndex(const CQuillaryDataManager& data, int index) {
    return index >= 0 && index < data.m_arrProjects.GetSize();
}

} // namespace

bool IsDueForAnalysis(int64_t lastUpdate, int64_t now) {
    if (lastUpdate == 0)
        return true;
    if (now - lastUpdate > kOneDay)
        return true;
    return LocalDayOfMonth(lastUpdate) != LocalDayOfMonth(now);
}

CString GetHelpPageUrl() { return MakerSiteUrl(u"/varnolt/help.html"); }

void CMainFrameCommands::AnalyzeProjects(bool fromTree) {
    if (m_data.m_arrProjects.GetSize() == 0) {
        OnNewProject();
        return;
    }
    if (m_data.NeedsRenumbering()) {
        m_data.RenumberProjectIds();
        m_window.SaveConfig();
        m_tree.FillProjectTree();
    }
    const int64_t now = GetClock().GetTime();
    const bool fromSelectedTree = fromTree && IsValidIndex(m_data, m_tree.GetSelectedProjectIndex());
    const int context = m_tree.GetContextProject();
    std::vector<uint32_t> ids;
    for (int i = 0; i < m_data.m_arrProjects.GetSize(); ++i) {
        const CQLProject& project = m_data.m_arrProjects[i];
        const bool tick = fromSelectedTree ? i == context : IsDueForAnalysis(project.m_PrjStat.m_tLastUpdate, now);
        if (tick)
            ids.push_back(static_cast<uint32_t>(project.GetId()));
    }
    if (m_window.RunProjectSelection(ids))
        StartAnalysis(ids);
}

void CMainFrameCommands::StartAnalysis(const std::vector<uint32_t>& ids) {
    if (ids.empty() || m_bAnalyzing)
        return;
    if (!m_window.IsOnline()) {
        ShowMessageBox(LoadResString(kIdsConnectFirst), CString(), MB_OK | MB_ICONWARNING);
        return;
    }
    m_bAnalyzing = true;
    bool raised = false;
    int savedPriority = 0;
    CAnalysisRunSteps steps;
    steps.beforeStart = [&] {
        savedPriority = RaiseCurrentThreadPriority();
        raised = true;
    };
    steps.wait = [this] { m_window.WaitForWorkers(m_engine); };
    RunAnalysis(
        m_engine, ids, m_window.GetStopTarget(), [this] { m_window.DispatchEvents(); }, steps);
    // Shown again also when the server list failed: the summaries were re-read, and a chosen
    // project must not keep showing the emptied one of its preparation.
    m_window.ShowProjectWithoutHistory();
    if (raised)
        RestoreCurrentThreadPriority(savedPriority);
    m_bAnalyzing = false;
}

void CMainFrameCommands::OnNewProject() {
    CProjectSheetModel sheet(m_data);
    CQLProject project;
    project.m_strName = m_data.MakeUniqueProjectName(CString());
    project.m_strCountry = u"US";
    sheet.ProjectToPages(project);
    const int count = m_data.m_arrProjects.GetSize();
    if (count > 0) {
        const CQLProject& last = m_data.m_arrProjects[count - 1];
        sheet.General().m_strCountry = last.m_strCountry;
        sheet.General().m_strGoogleDomain = last.m_strGoogleDomain;
        sheet.General().m_strLanguage = last.m_strLanguage;
    }
    if (m_window.RunProjectSheet(sheet, true, CString()) != ID_WIZFINISH)
        return;
    sheet.PagesToProject(project);

    m_data.m_bIdsRenumbered = 0;
    if (m_data.NeedsRenumbering())
        m_data.RenumberProjectIds();
    if (!TakeNewProjectId(project))
        return;
    if (!project.CreateFolder())
        LogError("Failed in creating the folder of a new project");
    const int index = m_data.m_arrProjects.Add(project);
    if (m_data.m_bIdsRenumbered)
        m_tree.FillProjectTree();
    else
        m_tree.InsertProjectItem(index);
    const uint32_t id = static_cast<uint32_t>(project.GetId());
    m_tree.SelectProjectById(id);
    SaveChangedProjects();

    const CString question = FormatString(LoadResString(kIdsCreatedAnalyzeNow).str(), project.m_strName);
    if (ShowMessageBox(question, CString(), MB_YESNO | MB_ICONQUESTION) == IDYES)
        StartAnalysis({id});
}

bool CMainFrameCommands::TakeNewProjectId(CQLProject& project) {
    int id = 0;
    if (!TakeNextId(id)) {
        // Every id is handed out: another project would share one.
        LogError("The id counter is at its limit");
        ShowMessageBox(FormatString(LoadResString(kIdsFailedCreating).str(), project.m_strName), CString(),
                       MB_OK | MB_ICONERROR);
        return false;
    }
    project.SetId(id);
    return true;
}

void CMainFrameCommands::EditProject(const CString& keyword) {
    int index = -1;
    if (!keyword.IsEmpty()) {
        const uint32_t shown = m_window.GetCurrentLocationProjectId();
        index = shown ? m_data.FindProjectById(static_cast<int>(shown)) : -1;
    } else {
        index = m_tree.GetContextProject();
        if (!IsValidIndex(m_data, index))
            index = m_tree.GetSelectedProjectIndex();
    }
    if (!IsValidIndex(m_data, index)) {
        LogError("No project to edit");
        return;
    }
    EditProjectAt(index, keyword);
}

void CMainFrameCommands::EditProjectAt(int index, const CString& keyword) {
    const CQLProject before = m_data.m_arrProjects[index];
    const uint32_t id = static_cast<uint32_t>(before.GetId());
    CProjectSheetModel sheet(m_data);
    sheet.ProjectToPages(before);
    sheet.m_nProjectIndex = index;
    sheet.m_strPresetKeyword = keyword;
    if (m_window.RunProjectSheet(sheet, false, before.m_strName + u" Properties") != IDOK)
        return;
    // By id: the edited project is the one that carries it, wherever it is now.
    const int now = m_data.FindProjectById(static_cast<int>(id));
    if (now < 0) {
        LogError("The edited project is gone");
        return;
    }
    CQLProject& project = m_data.m_arrProjects[now];
    sheet.PagesToProject(project);
    if (project.m_strName.Compare(before.m_strName) != 0) {
        m_tree.RenameProjectItem(id, project.m_strName);
        m_window.DrawProjectHeader();
        m_window.RecalcLayout();
    }
    m_window.RenumberIfNeeded();
    SaveChangedProjects();
}

void CMainFrameCommands::OnDeleteProject() {
    if (ShowMessageBox(LoadResString(kIdsConfirmDelete), CString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int index = m_tree.GetSelectedProjectIndex();
    if (!IsValidIndex(m_data, index)) {
        LogError("No project selected to delete");
        return;
    }
    m_window.RemoveProjectHistory(static_cast<uint32_t>(m_data.m_arrProjects[index].GetId()));
    if (!m_data.DeleteProject(index))
        LogError("Failed in deleting every file of a project");
    m_tree.RemoveSelectedProjectItem();
    const int left = m_data.m_arrProjects.GetSize();
    if (left > 0) {
        if (m_window.HasCurrentHistoryEntry())
            m_window.NavigateToCurrent();
        else
            m_tree.SelectProjectById(
                static_cast<uint32_t>(m_data.m_arrProjects[index < left ? index : left - 1].GetId()));
    } else {
        m_window.HideControls();
        m_window.HideLowerPane();
    }
    SaveChangedProjects();
}

void CMainFrameCommands::OnCloneProject() {
    const int index = m_tree.GetSelectedProjectIndex();
    if (!IsValidIndex(m_data, index)) {
        LogError("No project selected to clone");
        return;
    }
    CQLProject copy = m_data.m_arrProjects[index];
    m_data.m_bIdsRenumbered = 0;
    if (m_data.NeedsRenumbering())
        m_data.RenumberProjectIds();
    copy.m_strName = m_data.MakeUniqueProjectName(CString(u"Copy of ") + copy.m_strName);
    if (!TakeNewProjectId(copy))
        return;
    if (!copy.CreateFolder())
        LogError("Failed in creating the folder of a cloned project");
    const int added = m_data.m_arrProjects.Add(copy);
    if (m_data.m_bIdsRenumbered)
        m_tree.FillProjectTree();
    else
        m_tree.InsertProjectItem(added);
    SaveChangedProjects();
}

void CMainFrameCommands::SaveChangedProjects() {
    if (!m_window.SaveConfig())
        ShowMessageBox(FormatString(LoadResString(kIdsFailedCreating).str(), m_window.GetConfigPath()), CString(),
                       MB_OK | MB_ICONERROR);
}

void CMainFrameCommands::ShowOptions(int startPage) {
    COptionDlgModel options;
    options.m_nStartPage = startPage;
    options.DataToPages(m_data.m_Options);
    if (m_window.RunOptions(options))
        options.PagesToData(m_data.m_Options);
}

void CMainFrameCommands::OnHelp() { m_window.OpenUrl(GetHelpPageUrl()); }

bool CMainFrameCommands::OnUpdateProjectCommand() const {
    return IsValidIndex(m_data, m_tree.GetSelectedProjectIndex());
}
