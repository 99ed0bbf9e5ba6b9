// What the window tests share: the program's application object started once per test program,
// event-loop runs, temporary XDG folders and screenshots for a person to look at.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/AtomicFile.h" // PathExists
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

class wxWindow;

// Runs the event loop (posted events, CallAfter, idle and deferred deletion) for ms. The
// harness's own step: tests wait on conditions with the functions below, never on time.
void RunEventLoop(int ms);
// Runs it until done() or the time-out; returns done().
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Until nothing is left to do: no posted event, CallAfter or idle work, no toolkit event.
bool RunUntilIdle(int timeoutMs = 5000);
// Until the window is mapped and viewable on the (virtual) screen, then idle.
bool RunUntilShownOnScreen(wxWindow* window, int timeoutMs = 5000);
// Until a window given to Destroy() has been deleted.
bool RunUntilDeleted(wxWindow* window, int timeoutMs = 5000);

// Fresh configuration, data and runtime folders for one test; never the real ones.
class GuiFolders {
public:
    GuiFolders();
    std::string ConfigFolder() const { return m_root.path() + "/config/varnolt/"; }
    std::string DataFolder() const { return m_root.path() + "/data/Varnolt/"; }
    std::string Root() const { return m_root.path(); }

private:
    TempDir m_root;
    std::unique_ptr<ScopedEnv> m_config, m_data, m_runtime, m_program;
};

// Saves window (a top-level window, or a control as its part of the top-level window) as it is on
// the screen once its pending paints are done, as <test binary folder>/screenshots/<name>.png.
void SaveScreenshot(const std::string& name, wxWindow* window);
