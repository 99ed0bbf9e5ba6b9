// What the views show and what the history keeps of it, and the notification codes the views
// send the main window. Shared by the list control, the views and the main window.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/AnalyzeProgressDlg.h"
#include "platform/String.h"

enum EBrowseMode : int32_t {
    eBrowseNothing = 1,    // start-up, no project
    eBrowseProject = 2,    // a project's keyword and competitor lists
    eBrowseKeyword = 3,    // one keyword's ads and results in the lower pane
    eBrowseCompetitor = 4, // one competitor's ads and results by keyword in the lower pane
};

struct CBrowseLocation {
    int32_t nMode = eBrowseNothing;
    uint32_t nProjectId = 0;
    CString strKeyword;
    CString strCompetitor;
};

// The saved state of one list control.
struct CListStatus {
    int32_t nSortColumn = -1;
    bool bDescending = true;
    std::vector<int32_t> arrIntegers; // emptied by a save of a list without a header
    int32_t nHorzScroll = 0;
    int32_t nVertScroll = 0;
    int32_t nTopRow = -1;
    int32_t nSelectedRow = -1;
    // The first cell of that row: a restore over rows in another order selects the same row.
    CString strSelectedKey;
};

struct CBrowseHistoryItem {
    CBrowseLocation location;
    int32_t nMainTab = 0;                   // 0 keywords, 1 competitors
    int32_t nLowerTab = 0;                  // 0 ads, 1 organic results
    std::vector<CListStatus> arrMainLists;  // keyword list first
    std::vector<CListStatus> arrLowerLists; // ad list first
};

// Codes of the main window's notification (the window message WM_MAINFRAME_NOTIFY).
enum EMainFrameNotify : int32_t {
    MFN_PROJECT_SELECTED = 1,
    MFN_SWITCH_PROJECT = 2,
    MFN_MAIN_TAB_CHANGED = 100,
    MFN_MAIN_LIST_ACTIVATE = 101,
    MFN_SUB_LIST_ACTIVATE = 102,
    MFN_MAIN_LIST_SELCHANGE = 103,
};
// MFN_STOP_ANALYSIS (200) comes with the progress window's state.

// The main list's selection change is handled before its sender goes on; every other code
// waits for the event loop.
inline bool IsDirectNotifyCode(int32_t code) { return code == MFN_MAIN_LIST_SELCHANGE; }
// Codes the main window acts on; every other one (3 included) changes nothing.
bool IsKnownNotifyCode(int32_t code);
