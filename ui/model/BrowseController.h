// What the main window shows and the Back/Next history of it: the notifications of the views,
// showing a project, keyword or competitor, filling and sorting the lists, and the history. The
// main window forwards to it; the views, the tree and the desktop are reached through the
// interfaces below, which the windows implement and the tests fake.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/String.h"
#include "ui/model/BrowseRecords.h"
#include "ui/model/ListCtrlModel.h"

class CDomainResultData;
class CKeywordResultData;
class CQLProject;
class CQuillaryDataManager;

// The project tree pane.
class IBrowseTree {
public:
    virtual ~IBrowseTree() = default;
    // Mode 2 with the selected project's id, or mode 1 with id 0.
    virtual const CBrowseLocation& GetLocation() const = 0;
    virtual int GetSelectedProjectIndex() const = 0;
    // Selects the first item with that id; its selection change posts code 1.
    virtual bool SelectProjectById(uint32_t id) = 0;
    virtual void FillProjectTree() = 0;
};

// The main view: a project's keyword list (0) and competitor list (1) on two tabs.
class IBrowseMainView {
public:
    virtual ~IBrowseMainView() = default;
    virtual void SetLocation(const CBrowseLocation& location) = 0;
    virtual void ShowControls() = 0;
    virtual void HideControls() = 0;
    virtual void SetTabTexts() = 0;
    virtual void SaveListStates(CBrowseHistoryItem& item) = 0;
    virtual void RestoreListStates(const CBrowseHistoryItem& item) = 0;
    virtual CListCtrlModel* GetList(int index) = 0; // null for any index but 0 and 1
    virtual int GetActiveTab() const = 0;           // -1 without tabs
    virtual void SelectTab(int tab) = 0;
    virtual void LayoutLists() = 0;
};

// The lower pane: one keyword's or competitor's ads (0) and results (1), and its docking pane.
class IBrowseLowerView {
public:
    virtual ~IBrowseLowerView() = default;
    virtual void SetLocation(const CBrowseLocation& location) = 0;
    virtual void SetTabTexts() = 0;
    virtual void SaveListStates(CBrowseHistoryItem& item) = 0;
    virtual void RestoreListStates(const CBrowseHistoryItem& item) = 0;
    virtual CListCtrlModel* GetList(int index) = 0;
    virtual int GetActiveTab() const = 0;
    virtual void ShowPane() = 0; // shown at once, without taking the focus
    virtual void HidePane() = 0;
};

// What the rest of the program does for the browsing.
class IBrowseHost {
public:
    virtual ~IBrowseHost() = default;
    virtual void RequestStop() = 0;
    // The wait cursor while the lists are refilled or a history entry is restored.
    virtual void BeginBusy() {}
    virtual void EndBusy() {}
};

// The project commands' Edit with a keyword: the project sheet on the shown project with that
// keyword selected.
class IProjectEditor {
public:
    virtual ~IProjectEditor() = default;
    virtual void EditProject(const CString& keyword) = 0;
};

// The argument of code 1 when the tree's selection was made by a restore of the history: the
// restore shows that project itself, so the notification is dropped when it arrives.
constexpr long kProjectSelectedByRestore = 1;

class CBrowseController {
public:
    CBrowseController(CQuillaryDataManager& data, IBrowseHost& host) : m_data(data), m_host(host) {}
    // The windows exist after their owner; nothing is shown before they are attached.
    void Attach(IBrowseTree& tree, IBrowseMainView& mainView, IBrowseLowerView& lowerView) {
        m_pTree = &tree;
        m_pMainView = &mainView;
        m_pLowerView = &lowerView;
    }

    void SetProjectEditor(IProjectEditor* editor) { m_pEditor = editor; }
    void SetConfigPath(const CString& path) { m_strConfigPath = path; }

    void OnMainFrameNotify(int32_t code, long lParam);
    // The argument the tree posts with code 1 for a selection change happening now.
    long GetProjectSelectedArg() const { return m_bNavigating ? kProjectSelectedByRestore : 0; }

    void ShowProject();
    void SwitchToProject(long commandId);
    void ShowKeyword(const CString& keyword);
    void ShowCompetitor(const CString& competitor);
    void RefreshCurrentView();

    void FillKeywordList(CQLProject& project);
    void FillCompetitorList(CQLProject& project);
    void FillKeywordAdList(const CKeywordResultData& detail);
    void FillKeywordResultList(const CKeywordResultData& detail);
    void FillCompetitorAdList(const CDomainResultData& detail);
    void FillCompetitorResultList(const CDomainResultData& detail);

    void RecordHistory(bool replace);
    void NavigateTo(const CBrowseHistoryItem& item);
    void OnBack();
    void OnNext();
    bool OnUpdateBack() const { return m_nHistoryIndex > 0; }
    bool OnUpdateNext() const { return m_nHistoryIndex < static_cast<int>(m_arrHistory.size()) - 1; }
    void RemoveProjectHistory(uint32_t projectId);
    void RenumberIfNeeded();

    // The main view's Edit keyword: handed to the project commands.
    void EditKeyword(const CString& keyword);

    CBrowseLocation m_curLocation;
    std::vector<CBrowseHistoryItem> m_arrHistory;
    int32_t m_nHistoryIndex = -1;
    bool m_bNavigating = false;

private:
    void ActivateCell(int tab, bool lower);
    void ShowFromList(int32_t colType, const CString& text, bool fromMainList);
    void ShowDetail(bool competitor, const CString& text);
    void EmptyLowerLists();
    int FindProject(uint32_t id) const;

    CQuillaryDataManager& m_data;
    IBrowseHost& m_host;
    IBrowseTree* m_pTree = nullptr;
    IBrowseMainView* m_pMainView = nullptr;
    IBrowseLowerView* m_pLowerView = nullptr;
    IProjectEditor* m_pEditor = nullptr;
    CString m_strConfigPath;
};
