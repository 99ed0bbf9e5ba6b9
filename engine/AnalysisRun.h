// One analysis of chosen projects, driven from the user-interface thread: queue their keywords,
// open the progress window, refresh the server list, start the workers and wait for them while
// the caller's event handling keeps running, then close the window and re-read the summaries.
// The main window runs it for its analysis command; the tests run it headless.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/ADThreadManager.h"

class IStopNotifyTarget;

// Returns when every worker has ended. mainWindow is disabled while the run lasts and told of
// the progress window's Cancel through its PostNotify (its handler calls RequestStop); dispatch
// is one step of the caller's event handling, run in every wait. False when the server list
// could not be refreshed: no worker started, but the summaries were re-read all the same, so
// no chosen project is left showing the emptied summary of its preparation.
bool RunAnalysis(CADThreadManager& engine, const std::vector<uint32_t>& projectIds, IStopNotifyTarget* mainWindow,
                 const CADThreadManager::DispatchStep& dispatch);

// The caller's own parts of a run, each optional: beforeStart runs once the server list is set,
// before the workers are made and started; wait replaces the wait for the workers (it returns
// when GetRunningThreadCount is 0), for a caller with an event loop of its own.
struct CAnalysisRunSteps {
    std::function<void()> beforeStart;
    std::function<void()> wait;
};
bool RunAnalysis(CADThreadManager& engine, const std::vector<uint32_t>& projectIds, IStopNotifyTarget* mainWindow,
                 const CADThreadManager::DispatchStep& dispatch, const CAnalysisRunSteps& steps);
