// The window-free parts of the main project view and the lower pane: tab captions, the message
// painted without lists, the project drop-down's items, the summary text as markup and Remove
// Keywords.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/String.h"
#include "ui/model/BrowseRecords.h"
#include "ui/model/ListCtrlModel.h"

class CProjectArray;
class CQuillaryDataManager;

constexpr int ID_KEYWORD_EDIT = 31001;
// The project drop-down's items are 10200 + project index; the view handles up to 11200.
constexpr int ID_SWITCH_PROJECT_FIRST = 10200;
constexpr int ID_SWITCH_PROJECT_LAST = 11200;

// A tab's caption: its base text and " (count)", without digit grouping.
CString FormatTabCaption(unsigned baseStringId, int count);

// What the main view paints while it shows no lists: the "create a project" text without any
// project, nothing for no chosen or an unknown project, else the "not analysed" text.
CString GetEmptyViewText(const CProjectArray& projects, const CBrowseLocation& location);

struct CProjectMenuItem {
    CString text;
    int commandId = 0;
    bool checked = false;
    bool enabled = true;
};
// One item per project in list order: the shown one checked, those never analysed disabled.
std::vector<CProjectMenuItem> BuildProjectMenu(const CProjectArray& projects, uint32_t shownProjectId);

// Remove Keywords on the keyword list of the project with that id: asks first, then removes
// the selected rows' keywords (case-sensitive) from the list, the project's keywords and its
// summary, and writes prjstat.dat again. False when the user said no or there is no project.
bool RemoveSelectedKeywords(CListCtrlModel& keywordList, CQuillaryDataManager& data, uint32_t projectId);

// The tree's item data: the project id in the lower 28 bits; an item with any of the upper four
// bits set is not a project item.
constexpr uintptr_t kProjectIdBits = 0x0FFFFFFF;
inline uint32_t ProjectIdFromItemData(uintptr_t data) { return static_cast<uint32_t>(data & kProjectIdBits); }
inline bool IsProjectItemData(uintptr_t data) { return (data & ~kProjectIdBits & 0xFFFFFFFFu) == 0; }

// The project under the tree's last right-click, kept by id so that a deletion or renumbering in
// between never turns it into another project.
class CContextProject {
public:
    void Clear() { m_bSet = false; }
    void Set(const CProjectArray& projects, int index);
    // Its index now, -1 when none or when the project is gone.
    int Get(const CProjectArray& projects) const;

private:
    bool m_bSet = false;
    int m_nId = 0;
};

// The two lists of a view for a mode: the main view's for mode 2, the lower pane's for modes 3
// and 4. False for a mode without lists.
struct CViewListSetup {
    unsigned tabText[2] = {0, 0};
    const CListColInitParam* columns[2] = {nullptr, nullptr};
    int32_t titleKind[2] = {0, 0};
};
bool GetViewListSetup(int32_t mode, CViewListSetup& setup);
// Unsorted and empty.
void ResetListPair(CListCtrlModel& first, CListCtrlModel& second);
// "Keyword: K" or "Competitor: D"; empty for any other mode.
CString GetLowerPaneCaption(const CBrowseLocation& location);

// The history's record of the two views: the selected tab and both lists' states.
void SaveMainListStates(CBrowseHistoryItem& item, int tab, const CListCtrlModel& keywords,
                        const CListCtrlModel& competitors);
void SaveLowerListStates(CBrowseHistoryItem& item, int tab, const CListCtrlModel& ads, const CListCtrlModel& results);
// Restores both lists when the item holds exactly two states; the caller selects the tab first.
void RestoreListPair(const std::vector<CListStatus>& states, CListCtrlModel& first, CListCtrlModel& second);
