#include "gui/support/GuiHarness.h"

#include <sys/stat.h>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

void RunEventLoop(int ms) {
    wxGUIEventLoop loop;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
    timer.StartOnce(ms);
    loop.Run();
}

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs && !done(); waited += 20)
        RunEventLoop(20);
    return done();
}

GuiFolders::GuiFolders() {
    ::mkdir((m_root.path() + "/runtime").c_str(), 0700);
    m_config = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (m_root.path() + "/config").c_str());
    m_data = std::make_unique<ScopedEnv>("XDG_DATA_HOME", (m_root.path() + "/data").c_str());
    m_runtime = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", (m_root.path() + "/runtime").c_str());
    // The repository's data/ is the program folder: region data and templates as installed.
    m_program = std::make_unique<ScopedEnv>("VARNOLT_PROGRAM_DIR", VARNOLT_SOURCE_DIR "/data");
}

void SaveScreenshot(const std::string& name) {
    const std::string folder = std::string(VARNOLT_TEST_EXE_DIR) + "/screenshots";
    ::mkdir(folder.c_str(), 0755);
    wxScreenDC screen;
    const wxSize size = screen.GetSize();
    wxBitmap bitmap(size);
    {
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    bitmap.SaveFile(wxString::FromUTF8(folder + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
}
