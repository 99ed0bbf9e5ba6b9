// The settings the engine's run tests start from: defaults, no Cancel pressed, servers that
// need no rest between searches, and the given search depth.
#pragma once

#include "engine/AnalyzeProgressDlg.h"
#include "engine/QuillaryDataManager.h"
#include "engine/SearchDepth.h"

inline void ResetEngineRunSettings(int searchDepth) {
    g_pDataManager->ResetToDefaults();
    g_AnalyzeProgressDlg.m_bCancel = 0;
    COptionData& options = g_pDataManager->m_Options;
    options.m_nRandomDelayFrom = 0;
    options.m_nRandomDelayTo = 0;
    options.m_nSearchDepth = searchDepth;
    SetSearchDepth(searchDepth);
}
