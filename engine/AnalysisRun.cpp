#include "engine/AnalysisRun.h"

#include <set>

#include "engine/AnalyzeProgressDlg.h"
#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/Log.h"
#include "platform/Clock.h"
#include "res/StringTable.h"

namespace {

constexpr unsigned kIdsStartSearching = 176;
constexpr uint32_t kFirstWaitMs = 100;
constexpr uint32_t kWaitSliceMs = 10;

void EndRun(CQuillaryDataManager& data) {
    g_AnalyzeProgressDlg.DestroyWindow();
    if (IStopNotifyTarget* window = g_AnalyzeProgressDlg.m_pDisabledWnd) {
        window->EnableWindow(true);
        g_AnalyzeProgressDlg.m_pDisabledWnd = nullptr;
    }
    data.LoadAllProjectStats();
}

} // namespace

bool RunAnalysis(CADThreadManager& engine, const std::vector<uint32_t>& projectIds, IStopNotifyTarget* mainWindow,
                 const CADThreadManager::DispatchStep& dispatch) {
    return RunAnalysis(engine, projectIds, mainWindow, dispatch, CAnalysisRunSteps());
}

bool RunAnalysis(CADThreadManager& engine, const std::vector<uint32_t>& projectIds, IStopNotifyTarget* mainWindow,
                 const CADThreadManager::DispatchStep& dispatch, const CAnalysisRunSteps& steps) {
    CQuillaryDataManager& data = *g_pDataManager;
    const std::set<uint32_t> chosen(projectIds.begin(), projectIds.end());

    engine.ResetAnalysis();
    // In the order of the project list, whatever the order of the ids.
    for (int i = 0; i < data.m_arrProjects.GetSize(); ++i) {
        CQLProject& project = data.m_arrProjects[i];
        if (!chosen.count(static_cast<uint32_t>(project.GetId())))
            continue;
        project.PrepareForAnalysis();
        if (project.m_nKeywordsLeft > 0)
            engine.AddProjectKeywords(project.m_arrQueuedKeywords, i);
    }
    engine.ShowProgressDialog(mainWindow);
    engine.SetProgress(LoadResString(kIdsStartSearching), 1);

    if (!engine.PrepareHostList(dispatch)) {
        LogError("Failed in preparing the server list; the analysis is abandoned");
        EndRun(data);
        return false;
    }
    CStringArray servers;
    servers.Append(data.m_HostData.m_arrHosts);
    servers.Append(data.m_HostData.m_arrServiceHosts);
    engine.SetServers(servers);
    if (steps.beforeStart)
        steps.beforeStart();
    engine.SetConnectionOptions();
    engine.StartThreads();

    GetClock().Sleep(kFirstWaitMs);
    if (steps.wait) {
        steps.wait();
    } else {
        while (engine.GetRunningThreadCount() > 0) {
            if (dispatch)
                dispatch();
            engine.RefreshProgressUI();
            GetClock().Sleep(kWaitSliceMs);
        }
    }
    EndRun(data);
    return true;
}
