// The main window's analysis and project commands without windows: Start Search and Analyze,
// New, Edit, Delete, Clone, Options and Help, written against the tree, the views, the dialogs
// and the browsing controller, so that tests drive them with fakes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/String.h"
#include "ui/model/BrowseController.h"

class CADThreadManager;
class CQuillaryDataManager;
class CProjectSheetModel;
class COptionDlgModel;
class IStopNotifyTarget;

// The tree pane as the commands need it.
class ICommandTree {
public:
    virtual ~ICommandTree() = default;
    // The selected project's index, -1 without a valid selection.
    virtual int GetSelectedProjectIndex() const = 0;
    // The project under the tree's last context menu, -1 when that was off any item or the
    // project is gone.
    virtual int GetContextProject() const = 0;
    virtual void FillProjectTree() = 0;
    virtual void InsertProjectItem(int index) = 0;
    virtual void SelectProjectById(uint32_t id) = 0;
    virtual void RemoveSelectedProjectItem() = 0;
    virtual void RenameProjectItem(uint32_t id, const CString& name) = 0;
};

// Everything else of the main window: dialogs, views, browsing, saving and the analysis wait.
class ICommandWindow {
public:
    virtual ~ICommandWindow() = default;
    // The sheet's result: ID_WIZFINISH or IDOK when confirmed, anything else when not.
    virtual int RunProjectSheet(CProjectSheetModel& sheet, bool wizard, const CString& title) = 0;
    // ids in: ticked at the start; out after OK: the ticked ones. False on Cancel.
    virtual bool RunProjectSelection(std::vector<uint32_t>& ids) = 0;
    virtual bool RunOptions(COptionDlgModel& options) = 0;

    virtual void DrawProjectHeader() = 0;
    virtual void RecalcLayout() = 0;
    virtual void HideControls() = 0;
    virtual void HideLowerPane() = 0;

    virtual void RemoveProjectHistory(uint32_t id) = 0;
    // Whether the history's index points at an entry, which NavigateToCurrent shows again.
    virtual bool HasCurrentHistoryEntry() const = 0;
    virtual void NavigateToCurrent() = 0;
    virtual void RenumberIfNeeded() = 0;
    // The project of the main view's current location, 0 when it shows none.
    virtual uint32_t GetCurrentLocationProjectId() const = 0;
    // The selected project shown again with its new data, recording no history.
    virtual void ShowProjectWithoutHistory() = 0;

    // config.ml saved where the program may save it; false when a save was tried and failed.
    virtual bool SaveConfig() = 0;
    // Where config.ml is saved, for the failure message.
    virtual CString GetConfigPath() const = 0;
    virtual bool IsOnline() = 0;
    virtual IStopNotifyTarget* GetStopTarget() = 0;
    // One turn of the window's events while the server list is refreshed.
    virtual void DispatchEvents() = 0;
    // Runs the window's events until no worker is left.
    virtual void WaitForWorkers(CADThreadManager& engine) = 0;
    virtual void OpenUrl(const CString& url) = 0;
};

// Whether the selection dialog ticks a project last updated at lastUpdate when it is now:
// after more than a day, else (a time in the future too) when the local day of the month differs
// (a time the local-time conversion cannot take counts as day 0); never analysed (0) always.
bool IsDueForAnalysis(int64_t lastUpdate, int64_t now);

class CMainFrameCommands : public IProjectEditor {
public:
    CMainFrameCommands(CQuillaryDataManager& data, CADThreadManager& engine, ICommandTree& tree, ICommandWindow& window)
        : m_data(data), m_engine(engine), m_tree(tree), m_window(window) {}

    void OnStartSearch() { AnalyzeProjects(false); }
    void OnAnalyzeFromTree() { AnalyzeProjects(true); }
    void AnalyzeProjects(bool fromTree);
    // One run of the projects with those ids; returns when every worker has ended.
    void StartAnalysis(const std::vector<uint32_t>& ids);
    bool IsAnalyzing() const { return m_bAnalyzing; }

    void OnNewProject();
    // Empty keyword: the project of the tree's last right-click, else the selected one. With a
    // keyword (the main view's "Edit keyword"): the project the main view shows, opened at that
    // keyword.
    void EditProject(const CString& keyword) override;
    void OnDeleteProject();
    void OnCloneProject();
    void ShowOptions(int startPage);
    void OnHelp();
    // Edit, Delete and Clone are enabled while the tree's selection is a project.
    bool OnUpdateProjectCommand() const;

private:
    void EditProjectAt(int index, const CString& keyword);
    // Gives project the next id; at the counter's limit shows "Failed in creating %s" and false.
    bool TakeNewProjectId(CQLProject& project);
    // A change of the project list is saved at once; a failed save is reported at once too, so
    // the user does not believe the change is safe until close. The project stays in memory and
    // the close saves again.
    void SaveChangedProjects();

    CQuillaryDataManager& m_data;
    CADThreadManager& m_engine;
    ICommandTree& m_tree;
    ICommandWindow& m_window;
    bool m_bAnalyzing = false;
};

CString GetHelpPageUrl();
