#include "ui/QuillaryApp.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include <wx/config.h>
#include <wx/snglinst.h>

#include "engine/OptionData.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/WebWorld.h"
#include "platform/Folders.h"
#include "ui/AboutDlg.h"
#include "ui/DialogRunner.h"
#include "ui/LayoutConfig.h"
#include "ui/MainFrame.h"
#include "ui/model/SingleInstance.h"

CQuillaryApp::CQuillaryApp() { SetAppName("varnolt"); }

CQuillaryApp::~CQuillaryApp() = default;

bool CQuillaryApp::OnInit() {
    // wxApp::OnInit would parse the command line; the program takes no arguments.
    SetAppDisplayName(L"Varnolt");
    std::string dataFolder;
    int error = 0;
    GetXdgDataFolder(dataFolder, error);
    if (RaiseOtherInstance(dataFolder)) {
        m_bSecondInstance = true;
        return true;
    }
    if (!SetUpProfile())
        LogError("the profile folder cannot be created; the window layout will not be kept");
    InitNetwork();
    InstallWxMessageBox();
    // The proxy password lives in the desktop keyring where one runs; config.ml keeps it empty.
    UseDesktopProxySecretStore();
    return CreateMainWindow() != nullptr;
}

int CQuillaryApp::OnRun() {
    if (m_bSecondInstance)
        return 0;
    return wxApp::OnRun();
}

bool CQuillaryApp::RaiseOtherInstance(const std::string& dataFolder) {
    const CInstancePaths paths = GetInstancePaths(dataFolder);
    if (paths.folder.empty())
        return false;
    m_pInstanceChecker = std::make_unique<wxSingleInstanceChecker>();
    if (!m_pInstanceChecker->Create(wxString::FromUTF8(paths.lockName), wxString::FromUTF8(paths.folder))) {
        m_pInstanceChecker.reset();
        return false;
    }
    m_strRaiseFile = paths.raiseFile;
    if (m_pInstanceChecker->IsAnotherRunning()) {
        // The first run sees this file within half a second and raises its window.
        const int fd = ::open(m_strRaiseFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
        m_pInstanceChecker.reset();
        return true;
    }
    ::unlink(m_strRaiseFile.c_str());
    m_raiseTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &CQuillaryApp::OnRaiseTimer, this, m_raiseTimer.GetId());
    m_raiseTimer.Start(500);
    return false;
}

void CQuillaryApp::OnRaiseTimer(wxTimerEvent&) {
    if (m_strRaiseFile.empty() || ::access(m_strRaiseFile.c_str(), F_OK) != 0)
        return;
    ::unlink(m_strRaiseFile.c_str());
    if (g_pMainFrame) {
        if (g_pMainFrame->IsIconized())
            g_pMainFrame->Iconize(false);
        g_pMainFrame->Show();
        g_pMainFrame->Raise();
    }
}

bool CQuillaryApp::SetUpProfile() {
    std::string base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.config";
    }
    if (base.empty())
        return false;
    const std::string folder = base + "/varnolt";
    int error = 0;
    // The profile cannot be saved into a missing folder.
    const bool made = MakeFolders(folder, 0700, error);
    // A kill during an earlier save may have left its temporary file.
    if (made)
        RemoveStaleLayoutFiles(folder);
    delete wxConfigBase::Set(new CLayoutConfig(wxString::FromUTF8(folder + "/varnolt.conf")));
    return made;
}

CMainFrame* CQuillaryApp::CreateMainWindow() {
    auto* frame = new CMainFrame();
    SetTopWindow(frame);
    frame->Show();
    if (frame->m_bStartMaximized)
        frame->Maximize();
    return frame;
}

void CQuillaryApp::OnAppAbout() {
    CAboutDlg dialog(g_pMainFrame);
    RunModalDialog(dialog);
}
