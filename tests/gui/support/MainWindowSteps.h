// What the main-window tests share: the window started as a user meets it, the fixture search
// server the program searches, and dialogs answered as they open.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/modalhook.h>

#include "FixtureSearchServer.h"
#include "support/ScopedEnv.h"

class CMainFrame;
class wxDialog;
class wxWindow;

// Presses the button id of window as a click does.
void Click(wxWindow* window, int id);

// Scripts the modal dialogs as they open: each handler runs once the dialog's own loop runs.
class DialogScript : public wxModalDialogHook {
public:
    DialogScript() { Register(); }
    ~DialogScript() override { Unregister(); }
    std::function<void(wxDialog&)> onDialog;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}
};

// Starts the main window on the data folder as it stands and returns once it is on the screen
// and its posted start-up work has run; the wizard an empty data folder opens is cancelled then,
// not later inside a dialog the test opens.
CMainFrame* StartMainWindow();

// Closes the main window, when there is one, and waits until it is gone.
void CloseMainWindow();

// Searches as the window tests run them: one worker, one try of at most 5 s, short delays.
void UseOneQuickWorker();

// The fixture search server on 127.0.0.1, and the program pointed at it while this lives.
class FixtureSearchSite {
public:
    explicit FixtureSearchSite(CFixtureOptions options);
    ~FixtureSearchSite();
    bool Started() const { return m_started; }
    CFixtureSearchServer& Server() { return *m_server; }

private:
    std::unique_ptr<CFixtureSearchServer> m_server;
    std::vector<std::unique_ptr<ScopedEnv>> m_env;
    bool m_started = false;
};

// The fixture server started and the main window on screen, searching with one quick worker and
// no Cancel left over: what every test that runs an analysis through the window starts from.
// Null, with the test failed, when either does not start.
CMainFrame* StartSearchingWindow(std::unique_ptr<FixtureSearchSite>& site, const CFixtureOptions& options);
