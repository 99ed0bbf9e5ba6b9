// The main window as its project and analysis commands see it: the tree, the dialogs, the views,
// the analysis wait in a nested event loop, and the stop notification of the progress window.
#pragma once

#include "engine/AnalyzeProgressDlg.h"
#include "ui/model/MainFrameCommands.h"

class CMainFrame;

class CMainFrameCommandWindow : public ICommandTree, public ICommandWindow, public IStopNotifyTarget {
public:
    explicit CMainFrameCommandWindow(CMainFrame& frame) : m_frame(frame) {}

    // ICommandTree
    int GetSelectedProjectIndex() const override;
    int GetContextProject() const override;
    void FillProjectTree() override;
    void InsertProjectItem(int index) override;
    void SelectProjectById(uint32_t id) override;
    void RemoveSelectedProjectItem() override;
    void RenameProjectItem(uint32_t id, const CString& name) override;

    // ICommandWindow
    int RunProjectSheet(CProjectSheetModel& sheet, bool wizard, const CString& title) override;
    bool RunProjectSelection(std::vector<uint32_t>& ids) override;
    bool RunOptions(COptionDlgModel& options) override;
    void DrawProjectHeader() override;
    void RecalcLayout() override;
    void HideControls() override;
    void HideLowerPane() override;
    void RemoveProjectHistory(uint32_t id) override;
    bool HasCurrentHistoryEntry() const override;
    void NavigateToCurrent() override;
    void RenumberIfNeeded() override;
    uint32_t GetCurrentLocationProjectId() const override;
    void ShowProjectWithoutHistory() override;
    bool SaveConfig() override;
    CString GetConfigPath() const override;
    bool IsOnline() override;
    IStopNotifyTarget* GetStopTarget() override { return this; }
    void DispatchEvents() override;
    void WaitForWorkers(CADThreadManager& engine) override;
    void OpenUrl(const CString& url) override;

    // IStopNotifyTarget
    void EnableWindow(bool enable) override;
    void PostNotify(int code, int64_t lParam) override;

private:
    CMainFrame& m_frame;
};

// Runs a nested event loop (idle processing and queued calls included) with a 10 ms timer until
// done() holds at a tick. A tick while another loop is active, such as a modal dialog's, waits
// for that loop to end first; every other tick runs onTick.
void RunNestedLoopUntil(const std::function<bool()>& done, const std::function<void()>& onTick);
