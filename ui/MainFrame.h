// The program's one top-level window: ribbon, the project tree and lower panes, the main view,
// the start-up load and the close-path save.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include "platform/String.h"
#include "report/MainFrameLink.h"
#include "ui/ExportHost.h"
#include "ui/PrintBackend.h"
#include "ui/model/AppLook.h"
#include "ui/model/BrowseController.h"
#include "ui/model/BrowseRecords.h"
#include "ui/model/StartupData.h"
#include "ui/model/StartupLoader.h"

class CAnalyzeProgressWndView;
class CCaptchaPromptWx;
class CMainFrameCommands;
class CMainFrameCommandWindow;
class CTRibbonBar;
class CProjectView;
class CPrjDataListView;
class CSubListView;
class wxBitmapButton;
class wxPanel;
class wxRibbonButtonBarEvent;

// Command ids of the ribbon, the application menu and the tree's menu.
constexpr int ID_BROWSE_BACK = 317;
constexpr int ID_BROWSE_NEXT = 318;
constexpr int ID_PROJECT_NEW = 32778;
constexpr int ID_PROJECT_EDIT = 32779;
constexpr int ID_PROJECT_DELETE = 32780;
constexpr int ID_START_SEARCH = 32782;
constexpr int ID_EXPORT = 32784;
constexpr int ID_OPTION = 32793;
constexpr int ID_HELP_PAGE = 32795;
constexpr int ID_PROJECT_CLONE = 32797;
constexpr int ID_EXPORT_CSV = 32812;
constexpr int ID_EXPORT_HTML = 32813;
constexpr int ID_PROJECT_ANALYZE = 32844;
constexpr int ID_STYLE_MENU = 31900; // the Style drop-down, which has no command of its own

// The views' notification to the main window: the code in GetInt(), the argument in
// GetExtraLong().
wxDECLARE_EVENT(EVT_MAINFRAME_NOTIFY, wxCommandEvent);
// The main list's selection change is handled at once; every other code is queued.
void PostMainFrameNotify(int32_t code, long lParam);

class CMainFrame : public wxFrame,
                   public IStartupWindow,
                   public IBrowseHost,
                   public IMainFrameLink,
                   public CWxExportHost {
public:
    CMainFrame();
    ~CMainFrame() override;

    // IMainFrameLink (with GetCurrentProjectId below)
    CString GetListTitle(int kind) const override;
    void OnExportHtml();
    void OnExportCsv();
    void OnApplicationLook(unsigned id);

    // Browsing: what the views show and the history, kept by the controller.
    void ShowProject() { m_browse.ShowProject(); }
    void SwitchToProject(long commandId) { m_browse.SwitchToProject(commandId); }
    void ShowKeyword(const CString& keyword) { m_browse.ShowKeyword(keyword); }
    void ShowCompetitor(const CString& competitor) { m_browse.ShowCompetitor(competitor); }
    void RefreshCurrentView() { m_browse.RefreshCurrentView(); }
    void RecordHistory(bool replace) { m_browse.RecordHistory(replace); }
    void NavigateTo(const CBrowseHistoryItem& item) { m_browse.NavigateTo(item); }
    void OnBack() { m_browse.OnBack(); }
    void OnNext() { m_browse.OnNext(); }
    bool OnUpdateBack() const { return m_browse.OnUpdateBack(); }
    bool OnUpdateNext() const { return m_browse.OnUpdateNext(); }
    void RemoveProjectHistory(uint32_t projectId) { m_browse.RemoveProjectHistory(projectId); }
    // Also the export commands' renumbering (IExportCommandHost); the rest of that host is the
    // desktop's (CWxExportHost).
    void RenumberIfNeeded() override { m_browse.RenumberIfNeeded(); }

    CString m_strConfigPath;
    CBrowseController m_browse;
    CBrowseLocation& m_curLocation = m_browse.m_curLocation;
    std::vector<CBrowseHistoryItem>& m_arrHistory = m_browse.m_arrHistory;
    int32_t& m_nHistoryIndex = m_browse.m_nHistoryIndex;
    bool& m_bNavigating = m_browse.m_bNavigating;
    CTRibbonBar* m_wndRibbonBar = nullptr;
    wxBitmapButton* m_MainButton = nullptr;
    CProjectView* m_wndProjectView = nullptr;
    CSubListView* m_wndSubListView = nullptr;
    CPrjDataListView* m_wndView = nullptr;

    // The window was closed maximised; the application maximises it once it is shown.
    bool m_bStartMaximized = false;

    wxAuiManager& GetDockingManager() { return m_mgr; }
    const CStartupLoader& GetStartupLoader() const { return m_loader; }
    void ShowAppMenu();

    // The project and analysis commands.
    CMainFrameCommands& GetCommands() { return *m_pCommands; }
    // The selected project shown again with its new data; no history entry is recorded.
    void ShowProjectAgain();
    // config.ml saved where the program may save it (loaded or reset, in a data folder); false
    // when that save failed.
    bool SaveConfigNow();

    // IStartupWindow
    void HideMainControls() override;
    void HideLowerPane() override;
    void FillProjectTree() override;
    void SelectProjectById(uint32_t id) override;
    void PostNewProject() override;
    void QuitAfterStartup() override;
    void ShowMessage(const CString& text, unsigned style) override;

    // IBrowseHost
    void RequestStop() override;
    void BeginBusy() override;
    void EndBusy() override;

    // IMainFrameLink: the report side's current project.
    bool GetCurrentProjectId(int& id) const override;

private:
    void BuildRibbon();
    void ApplyLookToRibbon();
    void CreateDockingWindows();
    void RestoreLayout();
    void SaveLayout();
    void MoveFocusBetweenPanes(bool forward);

    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnMainFrameNotify(wxCommandEvent& event);
    void OnRibbonClick(wxRibbonButtonBarEvent& event);
    void OnRibbonDropdown(wxRibbonButtonBarEvent& event);

    wxAuiManager m_mgr;
    wxWindow* m_pClient = nullptr;
    wxPanel* m_pMainButtonStrip = nullptr;
    CStartupLoader m_loader;
    // While the start-up wizard waits for the frame to be on the screen.
    unsigned long m_nMapHandler = 0;
    CDataManagerStartup m_data;
    std::unique_ptr<CMainFrameCommandWindow> m_pCommandWindow;
    std::unique_ptr<CMainFrameCommands> m_pCommands;
    std::unique_ptr<CAnalyzeProgressWndView> m_pProgressView;
    std::unique_ptr<CCaptchaPromptWx> m_pCaptchaPrompt;
    EOfficeStyle m_eOfficeStyle = EOfficeStyle::Blue;
    // A close that could not be refused came during a run: it completes when the run has ended.
    bool m_bCloseAfterRun = false;
    CWxPrintBackend m_printBackend{this};
};

extern CMainFrame* g_pMainFrame;
