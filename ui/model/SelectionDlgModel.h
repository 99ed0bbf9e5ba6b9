// The project and column selection dialogs without their windows: the rows they show with the
// boxes ticked at the start, and what OK reads back from the boxes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/String.h"
#include "report/ListColumns.h"

class CQuillaryDataManager;

// String ids of the project selection's column captions, then the column selection's one.
extern const CListColInitParam g_PrjSelColumns[];
extern const CListColInitParam g_ColSelColumns[];

struct CSelectionRow {
    std::vector<CString> cells;
    intptr_t data = 0;
    bool checked = false;
};

// Every project in ascending order of its name (the list is sorted), each row's data its id,
// ticked when its id is among ids. firstTicked is the row of the first ticked project in the
// data manager's order, -1 when none is ticked, for scrolling it into view.
std::vector<CSelectionRow> BuildProjectRows(const CQuillaryDataManager& data, const std::vector<uint32_t>& ids,
                                            int& firstTicked);
// "Last Updated" is shown only for times after 1 January 2010, 00:00 local time.
CString FormatLastUpdated(int64_t time);
// OK: the ids of the ticked rows from top to bottom. None ticked shows "Please select projects
// to analyze." and fails, leaving ids as they were.
bool ReadProjectIds(const std::vector<CSelectionRow>& rows, const std::vector<bool>& checks,
                    std::vector<uint32_t>& ids);

// One row per column when there are as many states as columns, else none.
std::vector<CSelectionRow> BuildColumnRows(const std::vector<CListColInitParam>& columns,
                                           const std::vector<int32_t>& states);
// OK: one state per row, 1 ticked, 0 not. None ticked shows "Please select fields which you
// want copy" and fails, leaving states as they were.
bool ReadColumnStates(const std::vector<bool>& checks, std::vector<int32_t>& states);

// The duplicate-keywords list: "Keyword" and "Project", 120 wide each.
extern const CListColInitParam g_DupKeywordColumns[];
