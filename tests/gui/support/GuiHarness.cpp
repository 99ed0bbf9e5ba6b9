#include "gui/support/GuiHarness.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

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

bool RunUntilIdle(int timeoutMs) {
    // The loop sends its idle event only after the toolkit's input, layout and redraw work; idle
    // with no posted event left is the loop having nothing more to do.
    wxGUIEventLoop loop;
    bool idle = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
    timer.StartOnce(timeoutMs);
    auto onIdle = [&](wxIdleEvent& event) {
        event.Skip();
        if (!wxTheApp->HasPendingEvents()) {
            idle = true;
            loop.Exit();
        }
    };
    wxTheApp->Bind(wxEVT_IDLE, onIdle);
    // GTK's wx sends idle events only after something woke it: a quiet program that has already
    // had its last idle event gets no other until the next input, timer or posted event.
    // The X server's answers to what the program asked of it (a resize, a map) are toolkit events
    // still to come: have them sent before looking for idle.
    gdk_display_sync(gdk_display_get_default());
    wxTheApp->WakeUpIdle();
    loop.Run();
    wxTheApp->Unbind(wxEVT_IDLE, onIdle);
    return idle;
}

bool RunUntilShownOnScreen(wxWindow* window, int timeoutMs) {
    const bool shown = RunUntil(
        [window] {
            GdkWindow* native = gtk_widget_get_window(window->GetHandle());
            return window->IsShownOnScreen() && native && gdk_window_is_viewable(native);
        },
        timeoutMs);
    return shown && RunUntilIdle(timeoutMs);
}

bool RunUntilDeleted(wxWindow* window, int timeoutMs) {
    return RunUntil([window] { return !wxPendingDelete.Member(window); }, timeoutMs);
}

GuiFolders::GuiFolders() {
    ::mkdir((m_root.path() + "/runtime").c_str(), 0700);
    m_config = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (m_root.path() + "/config").c_str());
    m_data = std::make_unique<ScopedEnv>("XDG_DATA_HOME", (m_root.path() + "/data").c_str());
    m_runtime = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", (m_root.path() + "/runtime").c_str());
    // The repository's data/ is the program folder: region data and templates as installed.
    m_program = std::make_unique<ScopedEnv>("VARNOLT_PROGRAM_DIR", VARNOLT_SOURCE_DIR "/data");
}

void SaveScreenshot(const std::string& name, wxWindow* window) {
    const std::string folder = std::string(VARNOLT_TEST_EXE_DIR) + "/screenshots";
    ::mkdir(folder.c_str(), 0755);
    wxWindow* top = wxGetTopLevelParent(window);
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(RunUntilShownOnScreen(top)) << name << ": the window is not on the screen";
    // Nothing else asks a window to paint under a virtual server without a window manager: ask,
    // paint now, and let the server have every drawing request before reading the window back.
    top->Refresh();
    top->Update();
    ASSERT_TRUE(RunUntilIdle()) << name;
    gdk_display_sync(gdk_display_get_default());
    const unsigned long xid = gdk_x11_window_get_xid(gtk_widget_get_window(top->GetHandle()));
    // A control inside the window: its own rectangle of the window.
    std::string crop;
    if (window != top) {
        int x = 0, y = 0;
        GtkWidget* widget = window->GetHandle();
        ASSERT_TRUE(gtk_widget_translate_coordinates(widget, top->GetHandle(), 0, 0, &x, &y)) << name;
        crop = " -crop " + std::to_string(gtk_widget_get_allocated_width(widget)) + "x" +
               std::to_string(gtk_widget_get_allocated_height(widget)) + "+" + std::to_string(x) + "+" +
               std::to_string(y) + " +repage";
    }
    char command[768];
    std::snprintf(command, sizeof command, "import -window 0x%lx%s '%s/%s.png'", xid, crop.c_str(), folder.c_str(),
                  name.c_str());
    EXPECT_EQ(std::system(command), 0) << command;
}
