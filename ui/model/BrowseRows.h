// The rows of the six browse lists, built from a project's summary and the detail record shown,
// and the order in which they enter their list.
#pragma once

#include <vector>

#include "engine/DomainResultData.h"
#include "engine/KeywordStatData.h"
#include "engine/PrjStatData.h"
#include "platform/String.h"

// One row: its cells by column; a cell not set stays empty.
using CListRowCells = std::vector<CString>;

// Every keyword of the summary, in the map's order: keyword, total results, ad count.
std::vector<CListRowCells> BuildKeywordListRows(const CPrjStatData& summary);
// Competitors with at least one ad; the organic columns (ResultKeywords, AvgSearchPosition)
// only for those with organic results too. Cells stand where ListColumns.h names them.
std::vector<CListRowCells> BuildCompetitorListRows(const CPrjStatData& summary);
std::vector<CListRowCells> BuildKeywordAdRows(const CKeywordResultData& detail);
std::vector<CListRowCells> BuildKeywordResultRows(const CKeywordResultData& detail);
// A competitor's ads and results by keyword; keywords the summary lacks are left out. The
// lookups move the keywords found to the head of their chains, as every lookup does.
std::vector<CListRowCells> BuildCompetitorAdRows(const CDomainResultData& detail, CPrjStatData& summary);
std::vector<CListRowCells> BuildCompetitorResultRows(const CDomainResultData& detail, CPrjStatData& summary);

// The browse lists keep their rows in ascending order of the first cell as they enter (ASCII
// letters folded to lower case, an equal text after those already in); the explicit sort of the
// refresh then starts from that order.
void OrderRowsAsInserted(std::vector<CListRowCells>& rows);

// What a URL cell opens: the text itself when "://" stands after its first character, else
// "http://" before it. False (nothing to open) unless that target is an http or https URL,
// since cell texts come from result pages.
bool GetUrlCellTarget(const CString& text, CString& target);
