// The application object: the profile, the single-instance lock, the network start and the
// main window.
#pragma once

#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/timer.h>

class wxSingleInstanceChecker;
class CMainFrame;

class CQuillaryApp : public wxApp {
public:
    CQuillaryApp();
    ~CQuillaryApp() override;

    // Parses no argument: the program takes none.
    bool OnInit() override;
    int OnRun() override;
    void OnAppAbout();

    // True when another run holds the data folder's lock; it has been asked to raise its window.
    bool RaiseOtherInstance(const std::string& dataFolder);
    // $XDG_CONFIG_HOME/varnolt/varnolt.conf as the profile, before anything reads it.
    static bool SetUpProfile();
    // Creates and shows the main window (maximised when it was closed so).
    CMainFrame* CreateMainWindow();

    unsigned m_nAppLook = 215;
    const bool m_bHiColorIcons = true;

private:
    void OnRaiseTimer(wxTimerEvent& event);

    std::unique_ptr<wxSingleInstanceChecker> m_pInstanceChecker;
    std::string m_strRaiseFile;
    wxTimer m_raiseTimer;
    bool m_bSecondInstance = false;
};

wxDECLARE_APP(CQuillaryApp);
#define theApp (wxGetApp())
