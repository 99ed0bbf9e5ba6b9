// The first start on an empty data folder as on a desktop, with a window manager (openbox) on the
// test's own virtual display: the New Project wizard comes up over the main window, active, with
// the keyboard focus in its project name. Without a window manager the wizard always got the
// focus; under one it used to open beneath the main window, which took the focus.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "engine/QuillaryDataManager.h"
#include "gui/support/GuiHarness.h"
#include "support/ErrorLogSwitch.h"
#include "ui/MainFrame.h"
#include "ui/ProjectSheet.h"
#include "ui/QuillaryApp.h"

extern char** environ;

namespace {

// openbox on this test's display, from its start-up until the object goes.
class WindowManager {
public:
    explicit WindowManager(const std::string& folder) : m_ready(folder + "/wm-ready") {}
    ~WindowManager() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    // True once openbox manages the display (it runs its start-up command then).
    bool Start() {
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        const std::string startup = "touch " + m_ready;
        char* argv[] = {const_cast<char*>("openbox"), const_cast<char*>("--startup"),
                        const_cast<char*>(startup.c_str()), nullptr};
        const int error = posix_spawnp(&m_pid, "openbox", &files, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&files);
        if (error != 0) {
            m_pid = 0;
            return false;
        }
        return RunUntil([this] { return PathExists(m_ready); }, 10000);
    }

private:
    std::string m_ready;
    pid_t m_pid = 0;
};

// Watches the first modal dialog while its own loop runs: polls until ready() holds or the time
// is up, then lets record() read the state and cancels the dialog. No loop of its own is nested
// in the dialog's, whose end would then come in the wrong order.
class DialogWatch : public wxModalDialogHook {
public:
    DialogWatch() {
        Register();
        m_poll.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
    }
    ~DialogWatch() override { Unregister(); }
    std::function<bool(wxDialog&)> ready;
    std::function<void(wxDialog&)> record;
    bool done = false;

protected:
    int Enter(wxDialog* dialog) override {
        if (!m_dialog && !done) {
            m_dialog = dialog;
            m_poll.Start(20);
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    void Poll() {
        m_waited += 20;
        if (!ready(*m_dialog) && m_waited < 5000)
            return;
        m_poll.Stop();
        record(*m_dialog);
        done = true;
        m_dialog->EndModal(wxID_CANCEL);
    }
    wxTimer m_poll;
    wxDialog* m_dialog = nullptr;
    int m_waited = 0;
};

// Runs the event loop until done() or the time-out. A modal loop may run inside it, so it ends
// itself only while it is the running loop.
bool RunOuterLoopUntil(const std::function<bool()>& done, int timeoutMs) {
    wxGUIEventLoop loop;
    wxTimer timer;
    int waited = 0;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        waited += 20;
        if ((done() || waited >= timeoutMs) && wxEventLoopBase::GetActive() == &loop)
            loop.Exit();
    });
    timer.Start(20);
    loop.Run();
    return done();
}

TEST(StartupWizard, ComesUpOverTheMainWindowActiveWithTheFocusInTheProjectName) {
    GuiFolders folders;
    ErrorLogSwitch log{false};
    WindowManager manager(folders.Root());
    ASSERT_TRUE(manager.Start()) << "openbox is needed on the test's display";
    ASSERT_TRUE(CQuillaryApp::SetUpProfile());
    CQuillaryDataManager::GetInstance().ResetToDefaults();

    bool isSheet = false, onScreen = false, active = false, frameActive = true, nameFocused = false;
    const auto nameEdit = [](wxDialog& dialog) -> wxWindow* {
        auto* sheet = dynamic_cast<CQuillaryProjectSheet*>(&dialog);
        return sheet ? sheet->m_pageGeneral->m_editName : nullptr;
    };
    DialogWatch watch;
    watch.ready = [&](wxDialog& dialog) {
        return dialog.IsShownOnScreen() && dialog.IsActive() && wxWindow::FindFocus() == nameEdit(dialog);
    };
    watch.record = [&](wxDialog& dialog) {
        isSheet = nameEdit(dialog) != nullptr;
        onScreen = dialog.IsShownOnScreen();
        active = dialog.IsActive();
        nameFocused = isSheet && wxWindow::FindFocus() == nameEdit(dialog);
        frameActive = g_pMainFrame && g_pMainFrame->IsActive();
    };
    CMainFrame* frame = theApp.CreateMainWindow();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(RunOuterLoopUntil([&] { return watch.done; }, 15000)) << "no wizard opened";
    EXPECT_TRUE(isSheet);
    EXPECT_TRUE(onScreen);
    EXPECT_TRUE(active) << "the wizard is not the active window";
    EXPECT_FALSE(frameActive) << "the main window is active over its modal wizard";
    EXPECT_TRUE(nameFocused) << "the focus is not in the project name";

    frame->Close(true);
    EXPECT_TRUE(RunUntil([] { return g_pMainFrame == nullptr; }));
    CQuillaryDataManager::GetInstance().ResetToDefaults();
}

} // namespace
