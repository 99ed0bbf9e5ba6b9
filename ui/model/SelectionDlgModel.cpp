#include "ui/model/SelectionDlgModel.h"

#include <algorithm>
#include <ctime>
#include <set>

#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/NumberFormat.h"
#include "platform/Hooks.h"
#include "res/StringTable.h"
#include "ui/model/ProjectSheetModel.h"

namespace {
constexpr unsigned kIdsSelectProjects = 301;
constexpr unsigned kIdsSelectFields = 144;

void ShowMessage(unsigned id) { ShowMessageBox(LoadResString(id), CString(), MB_OK | MB_ICONWARNING); }

// 1 January 2010, 00:00 local time; the local-time conversion decides the offset.
int64_t FirstShownUpdate() {
    std::tm fields{};
    fields.tm_year = 110;
    fields.tm_mon = 0;
    fields.tm_mday = 1;
    fields.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&fields));
}
} // namespace

const CListColInitParam g_PrjSelColumns[] = {
    {107, LVCFMT_LEFT, 120, eColumnText},
    {910, LVCFMT_LEFT, 150, eColumnText},
    {911, LVCFMT_LEFT, 100, eColumnText},
    {912, LVCFMT_LEFT, 100, eColumnText},
    {913, LVCFMT_LEFT, 100, eColumnText},
    {103, LVCFMT_LEFT, 100, eColumnText},
    {0, 0, 0, 0},
};

const CListColInitParam g_ColSelColumns[] = {
    {914, LVCFMT_LEFT, 170, eColumnText},
    {0, 0, 0, 0},
};

CString FormatLastUpdated(int64_t time) { return time > FirstShownUpdate() ? FormatDateTime(time) : CString(); }

std::vector<CSelectionRow> BuildProjectRows(const CQuillaryDataManager& data, const std::vector<uint32_t>& ids,
                                            int& firstTicked) {
    const std::set<uint32_t> ticked(ids.begin(), ids.end());
    std::vector<CSelectionRow> rows;
    int firstProject = -1;
    for (int i = 0; i < data.m_arrProjects.GetSize(); ++i) {
        const CQLProject& p = data.m_arrProjects[i];
        CSelectionRow row;
        row.cells = {p.m_strName,          FormatLastUpdated(p.m_PrjStat.m_tLastUpdate),
                     p.GetLocationText(),  p.GetDomainParam(),
                     p.GetLanguageParam(), FormatInt64(p.m_arrKeywords.GetSize())};
        row.data = static_cast<intptr_t>(static_cast<uint32_t>(p.GetId()));
        row.checked = ticked.count(static_cast<uint32_t>(p.GetId())) > 0;
        if (row.checked && firstProject < 0)
            firstProject = i;
        rows.push_back(std::move(row));
    }
    // Remember which row came from the first ticked project before sorting by name.
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&rows](size_t a, size_t b) { return ListTextLess(rows[a].cells[0], rows[b].cells[0]); });
    std::vector<CSelectionRow> sorted;
    firstTicked = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (static_cast<int>(order[i]) == firstProject)
            firstTicked = static_cast<int>(i);
        sorted.push_back(std::move(rows[order[i]]));
    }
    return sorted;
}

bool ReadProjectIds(const std::vector<CSelectionRow>& rows, const std::vector<bool>& checks,
                    std::vector<uint32_t>& ids) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < rows.size() && i < checks.size(); ++i)
        if (checks[i])
            out.push_back(static_cast<uint32_t>(rows[i].data));
    if (out.empty()) {
        ShowMessage(kIdsSelectProjects);
        return false;
    }
    ids = std::move(out);
    return true;
}

std::vector<CSelectionRow> BuildColumnRows(const std::vector<CListColInitParam>& columns,
                                           const std::vector<int32_t>& states) {
    std::vector<CSelectionRow> rows;
    if (columns.size() != states.size())
        return rows;
    for (size_t i = 0; i < columns.size(); ++i)
        rows.push_back({{LoadResString(columns[i].nTitleId)}, static_cast<intptr_t>(i), states[i] != 0});
    return rows;
}

bool ReadColumnStates(const std::vector<bool>& checks, std::vector<int32_t>& states) {
    if (std::find(checks.begin(), checks.end(), true) == checks.end()) {
        ShowMessage(kIdsSelectFields);
        return false;
    }
    states.assign(checks.size(), 0);
    for (size_t i = 0; i < checks.size(); ++i)
        states[i] = checks[i] ? 1 : 0;
    return true;
}

const CListColInitParam g_DupKeywordColumns[] = {
    {113, LVCFMT_LEFT, 120, eColumnText},
    {303, LVCFMT_LEFT, 120, eColumnText},
    {0, 0, 0, 0},
};
