#include "ui/MainFrameCommandWindow.h"

#include <wx/evtloop.h>
#include <wx/timer.h>

#include "engine/ADThreadManager.h"
#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/Utf8.h"
#include "lib/src/Tovan/WebWorld.h"
#include "platform/Hooks.h"
#include "ui/DialogRunner.h"
#include "ui/MainFrame.h"
#include "ui/OptionsDlg.h"
#include "ui/PrjDataListView.h"
#include "ui/ProjectSheet.h"
#include "ui/ProjectView.h"
#include "ui/SelectionDlgs.h"
#include "ui/WxText.h"
#include "ui/model/ProjectSheetModel.h"

namespace {
constexpr int kWaitTickMs = 10;
}

void RunNestedLoopUntil(const std::function<bool()>& done, const std::function<void()>& onTick) {
    wxGUIEventLoop loop;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Inside a modal dialog's loop this loop cannot be left; the tick waits for it.
        if (wxEventLoopBase::GetActive() != &loop)
            return;
        if (done()) {
            timer.Stop();
            loop.Exit();
            return;
        }
        if (onTick)
            onTick();
    });
    timer.Start(kWaitTickMs);
    loop.Run();
}

int CMainFrameCommandWindow::GetSelectedProjectIndex() const {
    return m_frame.m_wndProjectView->GetSelectedProjectIndex();
}
int CMainFrameCommandWindow::GetContextProject() const { return m_frame.m_wndProjectView->GetContextProject(); }
void CMainFrameCommandWindow::FillProjectTree() { m_frame.m_wndProjectView->FillProjectTree(); }
void CMainFrameCommandWindow::InsertProjectItem(int index) { m_frame.m_wndProjectView->InsertProjectItem(index); }
void CMainFrameCommandWindow::SelectProjectById(uint32_t id) { m_frame.m_wndProjectView->SelectProjectById(id); }
void CMainFrameCommandWindow::RemoveSelectedProjectItem() { m_frame.m_wndProjectView->RemoveSelectedProjectItem(); }
void CMainFrameCommandWindow::RenameProjectItem(uint32_t id, const CString& name) {
    m_frame.m_wndProjectView->RenameProjectItem(id, name);
}

int CMainFrameCommandWindow::RunProjectSheet(CProjectSheetModel& sheet, bool wizard, const CString& title) {
    CQuillaryProjectSheet dialog(&m_frame, sheet, wizard, ToWx(title));
    if (RunModalDialog(dialog) != wxID_OK)
        return IDCANCEL;
    return wizard ? ID_WIZFINISH : IDOK;
}

bool CMainFrameCommandWindow::RunProjectSelection(std::vector<uint32_t>& ids) {
    CPrjSelDlg dialog(&m_frame, ids);
    return RunModalDialog(dialog) == wxID_OK;
}

bool CMainFrameCommandWindow::RunOptions(COptionDlgModel& options) {
    COptionDlg dialog(&m_frame, options);
    return RunModalDialog(dialog) == wxID_OK;
}

void CMainFrameCommandWindow::DrawProjectHeader() { m_frame.m_wndView->DrawProjectHeader(); }
void CMainFrameCommandWindow::RecalcLayout() { m_frame.m_wndView->RecalcLayout(); }
void CMainFrameCommandWindow::HideControls() { m_frame.HideMainControls(); }
void CMainFrameCommandWindow::HideLowerPane() { m_frame.HideLowerPane(); }
void CMainFrameCommandWindow::RemoveProjectHistory(uint32_t id) { m_frame.RemoveProjectHistory(id); }

bool CMainFrameCommandWindow::HasCurrentHistoryEntry() const {
    return m_frame.m_nHistoryIndex >= 0 && m_frame.m_nHistoryIndex < static_cast<int>(m_frame.m_arrHistory.size());
}

void CMainFrameCommandWindow::NavigateToCurrent() {
    // A copy: showing the entry may record history and move the vector's items.
    const CBrowseHistoryItem item = m_frame.m_arrHistory[static_cast<size_t>(m_frame.m_nHistoryIndex)];
    m_frame.NavigateTo(item);
}

void CMainFrameCommandWindow::RenumberIfNeeded() { m_frame.RenumberIfNeeded(); }

uint32_t CMainFrameCommandWindow::GetCurrentLocationProjectId() const { return m_frame.m_curLocation.nProjectId; }
void CMainFrameCommandWindow::ShowProjectWithoutHistory() { m_frame.ShowProjectAgain(); }
bool CMainFrameCommandWindow::SaveConfig() { return m_frame.SaveConfigNow(); }
CString CMainFrameCommandWindow::GetConfigPath() const { return m_frame.m_strConfigPath; }
bool CMainFrameCommandWindow::IsOnline() { return ::IsOnline(); }

void CMainFrameCommandWindow::DispatchEvents() {
    // One tick's worth of events, queued calls and idle work.
    RunNestedLoopUntil([] { return true; }, nullptr);
}

void CMainFrameCommandWindow::WaitForWorkers(CADThreadManager& engine) {
    RunNestedLoopUntil([&engine] { return engine.GetRunningThreadCount() == 0; },
                       [&engine] { engine.RefreshProgressUI(); });
}

void CMainFrameCommandWindow::OpenUrl(const CString& url) { ShellOpenTarget(ToUtf8String(url)); }

void CMainFrameCommandWindow::EnableWindow(bool enable) { m_frame.Enable(enable); }

void CMainFrameCommandWindow::PostNotify(int code, int64_t lParam) {
    PostMainFrameNotify(code, static_cast<long>(lParam));
}
