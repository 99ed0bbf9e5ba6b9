#include "ui/MainFrame.h"

#include <chrono>

#include <wx/accel.h>
#include <wx/bmpbuttn.h>
#include <wx/busyinfo.h>
#include <wx/config.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <gtk/gtk.h>

#include "engine/ADThreadManager.h"
#include "engine/QuillaryDataManager.h"
#include "platform/Hooks.h"
#include "res/StringTable.h"
#include "ui/AnalyzeProgressWnd.h"
#include "ui/Art.h"
#include "ui/CaptchaDlg.h"
#include "ui/MainFrameCommandWindow.h"
#include "ui/ControlVariants.h"
#include "ui/HtmlHelpDialog.h"
#include "ui/MenuCommands.h"
#include "ui/PrjDataListView.h"
#include "ui/ProjectView.h"
#include "ui/QuillaryApp.h"
#include "ui/SubListView.h"
#include "ui/WxText.h"
#include "ui/model/KeyMap.h"
#include "ui/model/ListTitle.h"
#include "ui/model/MainFrameCommands.h"
#include "ui/model/WindowPlacement.h"

wxDEFINE_EVENT(EVT_MAINFRAME_NOTIFY, wxCommandEvent);

CMainFrame* g_pMainFrame = nullptr;

namespace {

const char kProjectsPane[] = "projects";
const char kLowerPane[] = "lower";
const char kViewPane[] = "view";
constexpr int kRibbonIcon = 32;
constexpr int kMenuIcon = 16;
// How long a close that cannot be refused waits for the workers of a run to stop.
constexpr int kForcedCloseWaitSeconds = 5;

EFrameKey FrameKey(int code) {
    switch (code) {
        case WXK_TAB: return EFrameKey::Tab;
        case WXK_LEFT: return EFrameKey::Left;
        case WXK_RIGHT: return EFrameKey::Right;
        case WXK_F6: return EFrameKey::F6;
        case 'F': return EFrameKey::F;
        default: return EFrameKey::Other;
    }
}

} // namespace

void PostMainFrameNotify(int32_t code, long lParam) {
    if (!g_pMainFrame)
        return;
    auto* event = new wxCommandEvent(EVT_MAINFRAME_NOTIFY);
    event->SetInt(code);
    event->SetExtraLong(lParam);
    if (IsDirectNotifyCode(code)) {
        std::unique_ptr<wxCommandEvent> owned(event);
        g_pMainFrame->GetEventHandler()->ProcessEvent(*owned);
    } else {
        wxQueueEvent(g_pMainFrame->GetEventHandler(), event);
    }
}

CMainFrame::CMainFrame()
    : wxFrame(nullptr, wxID_ANY, ResText(57344), wxDefaultPosition, wxSize(1000, 700)), CWxExportHost(this),
      m_browse(CQuillaryDataManager::GetInstance(), *this), m_data(CQuillaryDataManager::GetInstance()) {
    g_pMainFrame = this;
    SetPrintBackend(&m_printBackend);
    long stored = 0;
    theApp.m_nAppLook =
        ReadAppLook(wxConfigBase::Get()->Read("ApplicationLook", &stored) ? std::optional<long>(stored) : std::nullopt);
    SetIcons(GetProgramIcons());
    SetMinSize(wxSize(640, 480));

    // The look first, so that every start stores it; the ribbon takes it when it is built.
    OnApplicationLook(theApp.m_nAppLook);

    m_pClient = new wxPanel(this, wxID_ANY);
    m_mgr.SetManagedWindow(m_pClient);
    m_wndView = new CPrjDataListView(m_pClient);
    BuildRibbon();
    CreateDockingWindows();
    m_browse.Attach(*m_wndProjectView, *m_wndView, *m_wndSubListView);
    SetMainFrameLink(this);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_pMainButtonStrip, 0, wxEXPAND);
    top->Add(m_wndRibbonBar, 1, wxEXPAND);
    sizer->Add(top, 0, wxEXPAND);
    sizer->Add(m_pClient, 1, wxEXPAND);
    SetSizer(sizer);
    // The panes are laid out in the window's real size, or docking would shrink them to fit.
    RestoreLayout();

    Bind(wxEVT_CHAR_HOOK, &CMainFrame::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        if (m_bCloseAfterRun && !m_pCommands->IsAnalyzing()) {
            m_bCloseAfterRun = false;
            Close(true);
        }
    });
    Bind(EVT_MAINFRAME_NOTIFY, &CMainFrame::OnMainFrameNotify, this);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_EXIT);
    // The application menu shows Exit with Ctrl+Q, but a popup menu binds no key: the frame does.
    wxAcceleratorEntry exitKey(wxACCEL_CTRL, 'Q', wxID_EXIT);
    SetAcceleratorTable(wxAcceleratorTable(1, &exitKey));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& e) { OnApplicationLook(static_cast<unsigned>(e.GetId())); },
        ID_VIEW_APPLOOK_WIN_2000, ID_VIEW_APPLOOK_OFF_2007_AQUA);
    Bind(
        wxEVT_MENU, [](wxCommandEvent&) { theApp.OnAppAbout(); }, wxID_ABOUT);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnExportHtml(); }, ID_EXPORT_HTML);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnExportCsv(); }, ID_EXPORT_CSV);

    // The project and analysis commands run on the one engine; its progress window and captcha
    // window are ours.
    CADThreadManager& engine = CADThreadManager::GetInstance();
    m_pCommandWindow = std::make_unique<CMainFrameCommandWindow>(*this);
    m_pCommands = std::make_unique<CMainFrameCommands>(CQuillaryDataManager::GetInstance(), engine, *m_pCommandWindow,
                                                       *m_pCommandWindow);
    m_pProgressView = std::make_unique<CAnalyzeProgressWndView>(this);
    g_AnalyzeProgressDlg.m_pView = m_pProgressView.get();
    m_pCaptchaPrompt =
        std::make_unique<CCaptchaPromptWx>(this, [this]() -> wxWindow* { return m_pProgressView->GetWindow(); });
    engine.SetCaptchaPrompt(m_pCaptchaPrompt.get());
    // The main view's "Edit keyword" opens the sheet of the project it shows.
    m_browse.SetProjectEditor(m_pCommands.get());
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_pCommands->OnStartSearch(); }, ID_START_SEARCH);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_pCommands->OnAnalyzeFromTree(); }, ID_PROJECT_ANALYZE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_pCommands->OnNewProject(); }, ID_PROJECT_NEW);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_pCommands->EditProject(CString()); }, ID_PROJECT_EDIT);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_pCommands->OnDeleteProject(); }, ID_PROJECT_DELETE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_pCommands->OnCloneProject(); }, ID_PROJECT_CLONE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_pCommands->ShowOptions(-1); }, ID_OPTION);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_pCommands->OnHelp(); }, ID_HELP_PAGE);

    const auto projectsExist = [](wxUpdateUIEvent& e) {
        e.Enable(CQuillaryDataManager::GetInstance().m_arrProjects.GetSize() > 0);
    };
    for (int id : {ID_START_SEARCH, ID_EXPORT_CSV, ID_EXPORT_HTML, ID_PROJECT_ANALYZE})
        Bind(wxEVT_UPDATE_UI, projectsExist, id);
    for (int id : {ID_PROJECT_EDIT, ID_PROJECT_DELETE, ID_PROJECT_CLONE})
        Bind(
            wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_pCommands->OnUpdateProjectCommand()); }, id);
    Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); }, ID_EXPORT);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnBack(); }, ID_BROWSE_BACK);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnNext(); }, ID_BROWSE_NEXT);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(OnUpdateBack()); }, ID_BROWSE_BACK);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(OnUpdateNext()); }, ID_BROWSE_NEXT);
    Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& e) { e.Check(IsAppLookMarked(static_cast<unsigned>(e.GetId()), theApp.m_nAppLook)); },
        ID_VIEW_APPLOOK_OFF_2007_BLUE, ID_VIEW_APPLOOK_OFF_2007_AQUA);

    m_loader.LoadStartupData(m_data, *this, GetStartupFolders());
    m_strConfigPath = m_loader.GetConfigPath();
    m_browse.SetConfigPath(m_strConfigPath);
    Layout();
}

CMainFrame::~CMainFrame() {
    if (g_AnalyzeProgressDlg.m_pView == m_pProgressView.get())
        g_AnalyzeProgressDlg.m_pView = nullptr;
    CADThreadManager::GetInstance().SetCaptchaPrompt(nullptr);
    if (GetMainFrameLink() == this)
        SetMainFrameLink(nullptr);
    m_mgr.UnInit();
    // Nothing reads it once the window is gone.
    g_pMainFrame = nullptr;
    if (GetPrintBackend() == &m_printBackend)
        SetPrintBackend(nullptr);
}

void CMainFrame::BuildRibbon() {
    // The application menu's button sits on a strip of the ribbon's own colour at its left.
    m_pMainButtonStrip = new wxPanel(this, wxID_ANY);
    m_MainButton = new wxBitmapButton(m_pMainButtonStrip, wxID_ANY, GetArt(EArt::AppMenu, kRibbonIcon),
                                      wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
    auto* strip = new wxBoxSizer(wxVERTICAL);
    strip->AddStretchSpacer();
    strip->Add(m_MainButton, 0, wxLEFT | wxRIGHT, 3);
    strip->AddStretchSpacer();
    m_pMainButtonStrip->SetSizer(strip);
    m_MainButton->SetToolTip(ResText(260));
    m_MainButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowAppMenu(); });

    m_wndRibbonBar = new CTRibbonBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxRIBBON_BAR_FLOW_HORIZONTAL | wxRIBBON_BAR_SHOW_PAGE_LABELS |
                                         wxRIBBON_BAR_SHOW_HELP_BUTTON | wxRIBBON_BAR_ALWAYS_SHOW_TABS);
    auto* home = new wxRibbonPage(m_wndRibbonBar, wxID_ANY, wxStripMenuCodes(ResText(274)));
    const auto bitmap = [this](EArt art) { return GetArt(art, kRibbonIcon).GetBitmapFor(this); };
    const auto panel = [&](unsigned caption, EArt icon) {
        auto* p = new wxRibbonPanel(home, wxID_ANY, ResText(caption), GetArt(icon, 16).GetBitmapFor(this));
        return new wxRibbonButtonBar(p);
    };
    wxRibbonButtonBar* browse = panel(150, EArt::Back);
    browse->AddButton(ID_BROWSE_BACK, ResText(148), bitmap(EArt::Back), ResText(148));
    browse->AddButton(ID_BROWSE_NEXT, ResText(149), bitmap(EArt::Next), ResText(149));
    wxRibbonButtonBar* projects = panel(280, EArt::ProjectsPane);
    projects->AddButton(ID_START_SEARCH, ResText(291), bitmap(EArt::StartSearch), ResText(291));
    projects->AddButton(ID_PROJECT_NEW, ResText(281), bitmap(EArt::New), ResText(281));
    projects->AddButton(ID_PROJECT_EDIT, ResText(282), bitmap(EArt::Edit), ResText(282));
    projects->AddButton(ID_PROJECT_DELETE, ResText(283), bitmap(EArt::Delete), ResText(283));
    wxRibbonButtonBar* tools = panel(294, EArt::Option);
    tools->AddDropdownButton(ID_EXPORT, ResText(293), bitmap(EArt::Export), ResText(293));
    tools->AddButton(ID_OPTION, ResText(296), bitmap(EArt::Option), ResText(296));
    tools->AddButton(ID_HELP_PAGE, ResText(297), bitmap(EArt::Help), ResText(297));
    wxRibbonButtonBar* style = panel(286, EArt::Style);
    style->AddDropdownButton(ID_STYLE_MENU, ResText(286), bitmap(EArt::Style), ResText(287) + "\n" + ResText(288));

    m_wndRibbonBar->Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, &CMainFrame::OnRibbonClick, this);
    m_wndRibbonBar->Bind(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, &CMainFrame::OnRibbonDropdown, this);
    m_wndRibbonBar->Bind(wxEVT_RIBBONBAR_HELP_CLICK, [](wxRibbonBarEvent&) { theApp.OnAppAbout(); });
    ApplyLookToRibbon();
    m_wndRibbonBar->Realize();
}

namespace {

// A dialog or menu that a button's command ran kept the bar from learning that the pointer left
// it, and the button would stay lit beside the next one the pointer reaches.
void TellBarIfThePointerLeft(const wxWeakRef<wxRibbonButtonBar>& bar) {
    if (bar && !bar->GetScreenRect().Contains(wxGetMousePosition())) {
        wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
        leave.SetEventObject(bar.get());
        bar->GetEventHandler()->ProcessEvent(leave);
    }
}

} // namespace

void CMainFrame::OnRibbonClick(wxRibbonButtonBarEvent& event) {
    wxWeakRef<wxRibbonButtonBar> bar = event.GetBar();
    wxCommandEvent command(wxEVT_MENU, event.GetId());
    command.SetEventObject(this);
    ProcessWindowEvent(command);
    TellBarIfThePointerLeft(bar);
}

void CMainFrame::OnRibbonDropdown(wxRibbonButtonBarEvent& event) {
    wxMenu menu;
    if (event.GetId() == ID_EXPORT) {
        AppendCommand(menu, ID_EXPORT_CSV, L"Export to CSV");
        AppendCommand(menu, ID_EXPORT_HTML, L"Export to HTML");
    } else if (event.GetId() == ID_STYLE_MENU) {
        // Check items, not a radio group: a look outside the menu marks none of them.
        menu.AppendCheckItem(ID_VIEW_APPLOOK_OFF_2007_BLUE, L"&Blue Style");
        menu.AppendCheckItem(ID_VIEW_APPLOOK_OFF_2007_BLACK, L"B&lack Style");
        menu.AppendCheckItem(ID_VIEW_APPLOOK_OFF_2007_SILVER, L"&Silver Style");
        menu.AppendCheckItem(ID_VIEW_APPLOOK_OFF_2007_AQUA, L"&Aqua Style");
    } else {
        return;
    }
    RouteCommandMenu(*this, menu);
    wxWeakRef<wxRibbonButtonBar> bar = event.GetBar();
    event.PopupMenu(&menu);
    TellBarIfThePointerLeft(bar);
}

void CMainFrame::ShowAppMenu() {
    wxMenu menu;
    const auto item = [&](int id, unsigned text, EArt art) {
        auto* entry = new wxMenuItem(&menu, MenuIdForCommand(id), ResText(text));
        entry->SetBitmap(GetArt(art, kMenuIcon));
        menu.Append(entry);
    };
    item(ID_START_SEARCH, 291, EArt::StartSearch);
    item(ID_PROJECT_NEW, 281, EArt::New);
    item(ID_PROJECT_EDIT, 282, EArt::Edit);
    item(ID_PROJECT_DELETE, 283, EArt::Delete);
    item(ID_OPTION, 296, EArt::Option);
    menu.AppendSeparator();
    menu.Append(wxID_EXIT, ResText(273));
    RouteCommandMenu(*this, menu);
    const wxRect r = m_MainButton->GetScreenRect();
    PopupMenu(&menu, ScreenToClient(r.GetBottomLeft()));
}

void CMainFrame::OnApplicationLook(unsigned id) {
    wxBusyCursor wait;
    theApp.m_nAppLook = id;
    ApplyLookToRibbon();
    Refresh();
    Update();
    wxConfigBase::Get()->Write("ApplicationLook", static_cast<long>(id));
}

void CMainFrame::ApplyLookToRibbon() {
    const CAppLookStyle look = ResolveAppLook(theApp.m_nAppLook, m_eOfficeStyle);
    if (look.art == ERibbonArt::Office)
        m_eOfficeStyle = look.office;
    if (!m_wndRibbonBar)
        return;
    wxRibbonArtProvider* art = nullptr;
    if (look.art == ERibbonArt::Plain || look.art == ERibbonArt::Aui)
        art = new wxRibbonAUIArtProvider();
    else
        art = new wxRibbonMSWArtProvider();
    if (look.primary)
        art->SetColourScheme(RgbColour(*look.primary), RgbColour(look.secondary.value_or(0xFFDF72)),
                             RgbColour(look.tertiary.value_or(0)));
    m_wndRibbonBar->SetArtProvider(art);
    m_pMainButtonStrip->SetBackgroundColour(art->GetColour(wxRIBBON_ART_TAB_CTRL_BACKGROUND_COLOUR));
    m_pMainButtonStrip->Refresh();
    m_wndRibbonBar->Realize();
    m_wndRibbonBar->Refresh();
}

void CMainFrame::CreateDockingWindows() {
    m_wndProjectView = new CProjectView(m_pClient);
    m_wndSubListView = new CSubListView(m_pClient);
    m_mgr.AddPane(m_wndView, wxAuiPaneInfo().Name(kViewPane).CenterPane().PaneBorder(false));
    m_mgr.AddPane(m_wndProjectView, wxAuiPaneInfo()
                                        .Name(kProjectsPane)
                                        .Caption(ResText(298))
                                        .Icon(GetArt(EArt::ProjectsPane, 16))
                                        .Left()
                                        .BestSize(200, 200)
                                        .MinSize(120, 100)
                                        .CloseButton(false)
                                        .PinButton(false)
                                        .MaximizeButton(false)
                                        .Floatable(false)
                                        .TopDockable(false)
                                        .BottomDockable(false)
                                        .RightDockable(false));
    m_mgr.AddPane(m_wndSubListView, wxAuiPaneInfo()
                                        .Name(kLowerPane)
                                        .Icon(GetArt(EArt::LowerPane, 16))
                                        .Bottom()
                                        .BestSize(200, 200)
                                        .MinSize(100, 80)
                                        .CloseButton(false)
                                        .PinButton(false)
                                        .Floatable(false)
                                        .Hide());
}

void CMainFrame::RestoreLayout() {
    wxConfigBase* config = wxConfigBase::Get();
    long width = 0, height = 0, x = 0, y = 0;
    if (config->Read("MainFrame/Width", &width) && config->Read("MainFrame/Height", &height) && width > 0 &&
        height > 0) {
        const bool placed = config->Read("MainFrame/X", &x) && config->Read("MainFrame/Y", &y);
        // The saved place may belong to another screen or scale: the window is kept inside the
        // client area of the display it lands on, in the window's own pixels.
        CWindowRect rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height)};
        int display =
            placed ? wxDisplay::GetFromPoint(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2)) : wxNOT_FOUND;
        if (display == wxNOT_FOUND)
            display = wxDisplay::GetFromWindow(this);
        const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
        if (!placed) {
            rect.x = area.x + (area.width - rect.width) / 2;
            rect.y = area.y + (area.height - rect.height) / 2;
        }
        rect = FitWindowInArea(rect, {area.x, area.y, area.width, area.height});
        SetSize(rect.x, rect.y, rect.width, rect.height, wxSIZE_ALLOW_MINUS_ONE);
    } else {
        Centre();
    }
    config->Read("MainFrame/Maximized", &m_bStartMaximized);
    Layout();

    wxString perspective;
    if (config->Read("MainFrame/Perspective", &perspective) && !perspective.empty())
        m_mgr.LoadPerspective(perspective, false);
    // A perspective brings back the saved captions and visibility too, and leaves the panes
    // without their icons.
    m_mgr.GetPane(kLowerPane).Hide().Caption(wxString()).Icon(GetArt(EArt::LowerPane, 16));
    m_mgr.GetPane(kProjectsPane).Caption(ResText(298)).Icon(GetArt(EArt::ProjectsPane, 16)).Show();
    m_mgr.Update();
}

void CMainFrame::SaveLayout() {
    wxConfigBase* config = wxConfigBase::Get();
    config->Write("MainFrame/Perspective", m_mgr.SavePerspective());
    const bool maximized = IsMaximized();
    config->Write("MainFrame/Maximized", maximized);
    if (!maximized && !IsIconized()) {
        const wxRect r = GetRect();
        config->Write("MainFrame/X", static_cast<long>(r.x));
        config->Write("MainFrame/Y", static_cast<long>(r.y));
        config->Write("MainFrame/Width", static_cast<long>(r.width));
        config->Write("MainFrame/Height", static_cast<long>(r.height));
    }
    config->Flush();
}

void CMainFrame::OnClose(wxCloseEvent& event) {
    // A run ends inside its command: closing the window meanwhile is its Cancel.
    if (m_pCommands && m_pCommands->IsAnalyzing()) {
        g_AnalyzeProgressDlg.OnCancel();
        if (event.CanVeto()) {
            event.Veto();
            return;
        }
        // A close that cannot be refused (the desktop session ends): the workers get a few
        // seconds to stop, and the window closes once the run's command has returned, since
        // that command still shows the project on it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kForcedCloseWaitSeconds);
        RunNestedLoopUntil(
            [until] {
                return CADThreadManager::GetInstance().GetRunningThreadCount() == 0 ||
                       std::chrono::steady_clock::now() >= until;
            },
            nullptr);
        m_bCloseAfterRun = true;
        return;
    }
    // A quit asked for by the start-up load keeps every file as it was.
    if (!m_loader.HasStopped())
        SaveLayout();
    m_loader.SaveConfigAtClose(m_data, *this);
    QuitHelpController();
    Destroy();
    event.Skip(false);
}

void CMainFrame::OnCharHook(wxKeyEvent& event) {
    const EFrameAction action =
        MapFrameKey(FrameKey(event.GetKeyCode()), event.ControlDown(), event.ShiftDown(), event.AltDown());
    switch (action) {
        case EFrameAction::SwitchMainTab: m_wndView->SwitchTab(); return;
        case EFrameAction::SwitchLowerTab: m_wndSubListView->SwitchTab(); return;
        case EFrameAction::Back: OnBack(); return;
        case EFrameAction::Next: OnNext(); return;
        case EFrameAction::NextPane:
        case EFrameAction::PreviousPane: MoveFocusBetweenPanes(action == EFrameAction::NextPane); return;
        case EFrameAction::AppMenu: ShowAppMenu(); return;
        case EFrameAction::None: break;
    }
    event.Skip();
}

void CMainFrame::MoveFocusBetweenPanes(bool forward) {
    std::vector<wxWindow*> panes = {m_wndProjectView->GetTree(), m_wndView};
    if (m_mgr.GetPane(kLowerPane).IsShown())
        panes.push_back(m_wndSubListView);
    size_t current = panes.size() - 1;
    for (wxWindow* focus = wxWindow::FindFocus(); focus; focus = focus->GetParent()) {
        auto it = std::find(panes.begin(), panes.end(), focus);
        if (it != panes.end()) {
            current = static_cast<size_t>(it - panes.begin());
            break;
        }
    }
    const size_t next = forward ? (current + 1) % panes.size() : (current + panes.size() - 1) % panes.size();
    panes[next]->SetFocus();
}

void CMainFrame::OnMainFrameNotify(wxCommandEvent& event) {
    m_browse.OnMainFrameNotify(event.GetInt(), event.GetExtraLong());
}

void CMainFrame::ShowProjectAgain() {
    m_bNavigating = true;
    ShowProject();
    m_bNavigating = false;
}

bool CMainFrame::SaveConfigNow() {
    if (!m_loader.CanSaveConfig() || m_strConfigPath.IsEmpty())
        return true;
    return CQuillaryDataManager::GetInstance().SaveConfigFile(m_strConfigPath);
}

void CMainFrame::RequestStop() { CADThreadManager::GetInstance().RequestStop(); }

void CMainFrame::BeginBusy() { wxBeginBusyCursor(); }

void CMainFrame::EndBusy() { wxEndBusyCursor(); }

bool CMainFrame::GetCurrentProjectId(int& id) const {
    if (m_curLocation.nMode < eBrowseProject || m_curLocation.nProjectId == 0)
        return false;
    id = static_cast<int>(m_curLocation.nProjectId);
    return true;
}

void CMainFrame::OnExportHtml() { RunExportHtmlCommand(*this, GetExportDocumentsFolder()); }

// The wait cursor shows while the file is written (SetBusy).
void CMainFrame::OnExportCsv() { RunExportCsvCommand(*this, GetExportDocumentsFolder()); }

CString CMainFrame::GetListTitle(int kind) const {
    std::vector<CString> names;
    const CProjectArray& projects = CQuillaryDataManager::GetInstance().m_arrProjects;
    for (int i = 0; i < projects.GetSize(); ++i)
        names.push_back(projects[i].m_strName);
    return BuildListTitle(kind, m_wndProjectView->GetSelectedProjectIndex(), names, m_curLocation);
}

void CMainFrame::HideMainControls() { m_wndView->HideControls(); }

void CMainFrame::HideLowerPane() {
    m_mgr.GetPane(kLowerPane).Hide();
    m_mgr.Update();
}

void CMainFrame::FillProjectTree() { m_wndProjectView->FillProjectTree(); }

void CMainFrame::SelectProjectById(uint32_t id) { m_wndProjectView->SelectProjectById(id); }

void CMainFrame::PostNewProject() {
    // Under a window manager wx maps a new frame only once the manager has told it the size of
    // the frame's border. A dialog mapped before the frame is not the frame's dialog for the
    // manager, and the frame then comes up over it, active; so the wizard waits for the frame.
    GtkWidget* widget = GetHandle();
    if (gtk_widget_get_mapped(widget)) {
        wxQueueEvent(GetEventHandler(), new wxCommandEvent(wxEVT_MENU, ID_PROJECT_NEW));
        return;
    }
    if (m_nMapHandler != 0)
        return;
    const auto mapped = +[](GtkWidget*, GdkEvent*, gpointer frame) -> gboolean {
        auto* self = static_cast<CMainFrame*>(frame);
        g_signal_handler_disconnect(self->GetHandle(), self->m_nMapHandler);
        self->m_nMapHandler = 0;
        self->PostNewProject();
        return FALSE;
    };
    m_nMapHandler = g_signal_connect(widget, "map-event", G_CALLBACK(mapped), this);
}

void CMainFrame::QuitAfterStartup() {
    CallAfter([this] { Close(true); });
}

void CMainFrame::ShowMessage(const CString& text, unsigned style) { ShowMessageBox(text, LoadResString(57344), style); }
