#include "gui/support/MainWindowSteps.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>

#include "engine/AnalyzeProgressDlg.h"
#include "engine/GoogleHostData.h"
#include "engine/QuillaryDataManager.h"
#include "gui/support/GuiHarness.h"
#include "ui/DialogRunner.h"
#include "ui/MainFrame.h"
#include "ui/QuillaryApp.h"
#include "support/EngineRunSettings.h"

void Click(wxWindow* window, int id) {
    wxWindow* button = window->FindWindow(id);
    ASSERT_NE(button, nullptr) << "no button " << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

int DialogScript::Enter(wxDialog* dialog) {
    if (onDialog)
        dialog->CallAfter([this, dialog] { onDialog(*dialog); });
    return wxID_NONE;
}

CMainFrame* StartMainWindow() {
    // The wizard comes from a posted command: the loop has run it once it is idle.
    const DialogRunnerHook old = SetDialogRunnerHook([](wxDialog&) { return wxID_CANCEL; });
    CMainFrame* frame = theApp.CreateMainWindow();
    EXPECT_NE(frame, nullptr);
    if (frame) {
        EXPECT_TRUE(RunUntilShownOnScreen(frame));
    }
    SetDialogRunnerHook(old);
    return frame;
}

void CloseMainWindow() {
    if (g_pMainFrame)
        g_pMainFrame->Close(true);
    RunUntil([] { return g_pMainFrame == nullptr; });
}

void UseOneQuickWorker() {
    ResetEngineRunSettings(10);
    COptionData& options = CQuillaryDataManager::GetInstance().m_Options;
    options.m_nThreadLimitCount = 1;
    options.m_nTimeoutRetryCount = 1;
    options.m_nTimeoutLen = 5;
}

FixtureSearchSite::FixtureSearchSite(CFixtureOptions options) {
    options.port = 0;
    options.addresses = {"127.0.0.1"};
    options.serviceHosts = {"127.0.0.1"};
    m_server = std::make_unique<CFixtureSearchServer>(options);
    m_started = m_server->Start();
    if (!m_started)
        return;
    const std::string port = std::to_string(m_server->Port());
    m_env.push_back(std::make_unique<ScopedEnv>("VARNOLT_SEARCH_HOST", "localhost"));
    m_env.push_back(std::make_unique<ScopedEnv>("VARNOLT_PROBE_HOST", "localhost"));
    m_env.push_back(std::make_unique<ScopedEnv>("VARNOLT_SEARCH_PORT", port.c_str()));
    m_env.push_back(std::make_unique<ScopedEnv>("VARNOLT_SERVICE_URL", ("http://127.0.0.1:" + port + "/list").c_str()));
    SetServiceUrl(CString());
}

FixtureSearchSite::~FixtureSearchSite() {
    if (m_started)
        m_server->Stop();
}

CMainFrame* StartSearchingWindow(std::unique_ptr<FixtureSearchSite>& site, const CFixtureOptions& options) {
    site = std::make_unique<FixtureSearchSite>(options);
    if (!site->Started()) {
        ADD_FAILURE() << "the fixture search server did not start";
        return nullptr;
    }
    // The start-up wizard of an empty data folder is cancelled; the tests open their own.
    CMainFrame* frame = StartMainWindow();
    UseOneQuickWorker();
    g_AnalyzeProgressDlg.m_bCancel = 0;
    return frame;
}
