// The project and analysis commands on real windows against the fixture search server on
// loopback: a whole run from the wizard through an answered captcha, Cancel in its forms, and
// the keys of the duplicate-keywords and progress windows.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/bookctrl.h>
#include <wx/treebook.h>
#include <wx/uiaction.h>

#include "FixtureSearchServer.h"
#include "engine/ADThreadManager.h"
#include "engine/GoogleHostData.h"
#include "engine/QuillaryDataManager.h"
#include "gui/support/GuiHarness.h"
#include "gui/support/MainWindowSteps.h"
#include "support/EngineRunSettings.h"
#include "support/ErrorLogSwitch.h"
#include "support/MessageBoxAnswers.h"
#include "support/TestProject.h"
#include "ui/AnalyzeProgressWnd.h"
#include "ui/CaptchaDlg.h"
#include "ui/DialogRunner.h"
#include "ui/MainFrame.h"
#include "ui/OptionsDlg.h"
#include "ui/PrjDataListView.h"
#include "ui/ProjectSheet.h"
#include "ui/ProjectView.h"
#include "ui/QuillaryApp.h"
#include "ui/SelectionDlgs.h"
#include "ui/model/MainFrameCommands.h"

namespace {

using Clock = std::chrono::steady_clock;

CAnalyzeProgressWnd* ProgressWindow() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* progress = dynamic_cast<CAnalyzeProgressWnd*>(window); progress && !progress->IsBeingDeleted())
            return progress;
    return nullptr;
}

// Keys reach a window under Xvfb only once the pointer is over it: there is no window manager,
// so focus follows the pointer.
void PressKeyIn(wxWindow* window, int key) {
    wxUIActionSimulator sim;
    const wxRect r = window->GetScreenRect();
    sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    wxYield();
    sim.Char(key);
}

class Commands : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CQuillaryApp::SetUpProfile());
        CQuillaryDataManager::GetInstance().ResetToDefaults();
        m_options.silentKeywords = {"never answered"};
    }
    void StartServerAndWindow() {
        m_frame = StartSearchingWindow(m_site, m_options);
        ASSERT_NE(m_frame, nullptr);
    }
    void TearDown() override {
        CloseMainWindow();
        m_site.reset();
        CQuillaryDataManager::GetInstance().ResetToDefaults();
    }
    uint32_t AddProject(const char16_t* name, const std::vector<std::u16string>& keywords) {
        CQuillaryDataManager& data = CQuillaryDataManager::GetInstance();
        const int index = ::AddProject(data, UsProject(data.m_arrProjects.GetSize() + 1, name, keywords));
        CQLProject& project = data.m_arrProjects[index];
        EXPECT_TRUE(project.CreateFolder());
        m_frame->m_wndProjectView->InsertProjectItem(index);
        return static_cast<uint32_t>(project.GetId());
    }
    // Runs the analysis of id and acts once its progress window is on the screen and a search
    // request has reached the server; returns the seconds from that action to the run's end.
    double RunAndActWhenSearching(uint32_t id, const std::function<void()>& act) {
        Clock::time_point acted = Clock::now();
        const uint64_t before = m_site->Server().Stats().searches;
        wxTimer poll;
        poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            wxWindow* progress = ProgressWindow();
            if (!progress || !progress->IsShownOnScreen() || m_site->Server().Stats().searches == before)
                return;
            poll.Stop();
            acted = Clock::now();
            act();
        });
        poll.Start(20);
        m_frame->GetCommands().StartAnalysis({id});
        EXPECT_FALSE(poll.IsRunning()) << "the run ended before it searched";
        return std::chrono::duration<double>(Clock::now() - acted).count();
    }

    GuiFolders m_folders;
    ErrorLogSwitch m_log{false};
    CFixtureOptions m_options;
    std::unique_ptr<FixtureSearchSite> m_site;
    CMainFrame* m_frame = nullptr;
};

TEST_F(Commands, WizardCreatesAProjectThatIsAnalysedWithTheCaptchaAnswered) {
    m_options.captchaEvery = 1;
    StartServerAndWindow();
    MessageBoxAnswers answers({IDYES});
    int captchas = 0;
    bool progressDisabledByCaptcha = false;
    DialogScript script;
    script.onDialog = [&](wxDialog& dialog) {
        if (auto* sheet = dynamic_cast<CQuillaryProjectSheet*>(&dialog)) {
            dynamic_cast<wxTextCtrl*>(sheet->m_pageGeneral->FindWindow(IDC_PROJECT_NAME))->SetValue(L"Shoes");
            dynamic_cast<wxTextCtrl*>(sheet->m_pageKeywords->FindWindow(IDC_KEYWORDS))->SetValue(L"red shoes\n");
            Click(sheet, wxID_OK);
        } else if (dynamic_cast<CCaptchaDlg*>(&dialog)) {
            ++captchas;
            progressDisabledByCaptcha = ProgressWindow() && !ProgressWindow()->IsEnabled();
            dynamic_cast<wxTextCtrl*>(dialog.FindWindow(1013))->SetValue(L" varnolt ");
            Click(&dialog, wxID_OK);
        } else {
            dialog.EndModal(wxID_CANCEL);
        }
    };
    m_frame->GetCommands().OnNewProject();

    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "Shoes is created with success. \n Do you want analyze it now?");
    const CProjectArray& projects = CQuillaryDataManager::GetInstance().m_arrProjects;
    ASSERT_EQ(projects.GetSize(), 1);
    EXPECT_GE(captchas, 1);
    EXPECT_TRUE(progressDisabledByCaptcha) << "the captcha holds back the progress window's Cancel";
    EXPECT_GE(m_site->Server().Stats().answers, 1u);
    // The summaries were read back when the run returned: the keyword's row is there.
    EXPECT_EQ(projects[0].m_PrjStat.m_mapKeywords.GetCount(), 1);
    EXPECT_GT(projects[0].m_PrjStat.m_tLastUpdate, 0);
    ASSERT_NE(m_frame->m_wndView->GetList(0), nullptr);
    ASSERT_EQ(m_frame->m_wndView->GetList(0)->GetItemCount(), 1) << "the keyword list shows the new data";
    EXPECT_EQ(m_frame->m_wndView->GetList(0)->GetItemText(0, 0), CString(u"red shoes"));
    EXPECT_TRUE(m_frame->IsEnabled());
    EXPECT_TRUE(RunUntil([&] { return ProgressWindow() == nullptr; }));
    EXPECT_TRUE(PathExists(m_folders.DataFolder() + "config.ml")) << "saved before the question";
}

TEST_F(Commands, CancelAndCloseRequestsEndARunOnTheSilentRouteAtOnce) {
    StartServerAndWindow();
    const uint32_t id = AddProject(u"Silent", {u"never answered"});
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"the Cancel button", [] { Click(ProgressWindow(), 3); }},
        {"the progress window's close box", [] { ProgressWindow()->Close(); }},
        {"closing the main window", [this] { m_frame->Close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(RunAndActWhenSearching(id, c.act), 2.0);
        EXPECT_EQ(g_pMainFrame, m_frame) << "the main window stays";
        EXPECT_TRUE(m_frame->IsEnabled());
        EXPECT_FALSE(m_frame->GetCommands().IsAnalyzing());
        EXPECT_TRUE(RunUntil([&] { return ProgressWindow() == nullptr; }));
    }
}

TEST_F(Commands, ACancelPressedOnceTheCaptchaClosesEndsTheRun) {
    m_options.captchaEvery = 1;
    StartServerAndWindow();
    const uint32_t id = AddProject(u"Held", {u"never answered", u"red shoes"});
    bool enabledAfterCaptcha = false;
    // Cancel as soon as the progress window takes input again.
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!ProgressWindow() || !ProgressWindow()->IsEnabled())
            return;
        poll.Stop();
        enabledAfterCaptcha = true;
        Click(ProgressWindow(), 3);
    });
    DialogScript script;
    script.onDialog = [&](wxDialog& dialog) {
        if (!dynamic_cast<CCaptchaDlg*>(&dialog))
            return;
        EXPECT_FALSE(ProgressWindow()->IsEnabled());
        Click(&dialog, wxID_CANCEL);
        poll.Start(20);
    };
    const Clock::time_point start = Clock::now();
    m_frame->GetCommands().StartAnalysis({id});
    EXPECT_TRUE(enabledAfterCaptcha);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 15.0);
    EXPECT_TRUE(m_frame->IsEnabled());
}

TEST_F(Commands, EnterPressesRemoveAndEscapeCancelsTheProgress) {
    StartServerAndWindow();
    std::vector<CDupKeywordItem> items = {{u"b", 0, false}, {u"a", 0, false}};
    AddProject(u"Other", {u"a", u"b"});
    int result = 0;
    {
        CDupKeywordsDlg dialog(m_frame, items);
        wxTimer safety;
        safety.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { dialog.EndModal(wxID_ABORT); });
        DialogScript script;
        script.onDialog = [&](wxDialog& shown) {
            PressKeyIn(&shown, WXK_RETURN);
            safety.StartOnce(3000);
        };
        result = dialog.ShowModal();
    }
    EXPECT_EQ(result, ID_DUP_REMOVE);
    EXPECT_TRUE(items[0].m_bChecked && items[1].m_bChecked) << "every row starts checked";

    const uint32_t id = AddProject(u"Silent", {u"never answered"});
    bool escaped = false;
    wxTimer safety;
    safety.Bind(wxEVT_TIMER, [](wxTimerEvent&) { g_AnalyzeProgressDlg.OnCancel(); });
    const double seconds = RunAndActWhenSearching(id, [&] {
        PressKeyIn(ProgressWindow(), WXK_ESCAPE);
        escaped = true;
        safety.StartOnce(5000);
    });
    safety.Stop();
    EXPECT_TRUE(escaped);
    EXPECT_LT(seconds, 2.0) << "Escape cancelled the run, not the safety timer";
}

TEST_F(Commands, SheetCountsTheControlsLinesAndSelectsThePresetKeywordInIt) {
    StartServerAndWindow();
    CProjectSheetModel model(CQuillaryDataManager::GetInstance());
    CQLProject project;
    project.m_strName = u"P";
    project.m_strCountry = u"US";
    project.m_arrKeywords.Add(CString(u"\U0001F45F red shoes"));
    project.m_arrKeywords.Add(u"shoes");
    model.ProjectToPages(project);
    model.m_strPresetKeyword = u"shoes";
    CQuillaryProjectSheet sheet(m_frame, model, false, L"P Properties");
    EXPECT_EQ(sheet.GetTitle(), L"P Properties");
    EXPECT_EQ(sheet.GetBook()->GetSelection(), 1) << "opened at the Keywords page";
    ASSERT_TRUE(RunUntilIdle());
    wxTextCtrl* edit = sheet.m_pageKeywords->m_editKeywords;
    // Two keywords, each ended by CR LF: the control counts the empty line after them too.
    EXPECT_EQ(sheet.m_pageKeywords->m_stcLineCount->GetLabel(), L"3 lines");
    long from = 0, to = 0;
    edit->GetSelection(&from, &to);
    EXPECT_EQ(edit->GetRange(from, to), L"shoes");
    EXPECT_EQ(from, 6) << "in the control's positions, after the character outside the basic plane";
    edit->SetValue(wxString());
    EXPECT_EQ(sheet.m_pageKeywords->m_stcLineCount->GetLabel(), L"1 lines");

    // Confirming without keywords keeps the sheet open with its message.
    MessageBoxAnswers answers;
    Click(&sheet, wxID_OK);
    EXPECT_EQ(answers.texts, std::vector<std::string>{"Please input keywords"});
}

TEST_F(Commands, OptionsOkRefusesAFieldOutOfRangeAndKeepsTheSettings) {
    StartServerAndWindow();
    CQuillaryDataManager& data = CQuillaryDataManager::GetInstance();
    // The run settings of these tests have no delays, which the page would refuse.
    data.m_Options.m_nRandomDelayFrom = 40;
    data.m_Options.m_nRandomDelayTo = 60;
    const int connections = data.m_Options.m_nThreadLimitCount;
    MessageBoxAnswers answers;
    std::vector<bool> stayedOpen;
    DialogScript script;
    script.onDialog = [&](wxDialog& dialog) {
        auto* options = dynamic_cast<COptionDlg*>(&dialog);
        if (!options)
            return;
        EXPECT_EQ(options->GetBook()->GetSelection(), 1) << "started at the Proxy page";
        dynamic_cast<wxTextCtrl*>(dialog.FindWindow(IDC_OPT_CONNECTIONS))->SetValue(L"21");
        Click(&dialog, wxID_OK);
        stayedOpen.push_back(dialog.IsModal());
        EXPECT_EQ(options->GetBook()->GetSelection(), 0) << "the refused page comes up";
        dynamic_cast<wxTextCtrl*>(dialog.FindWindow(IDC_OPT_CONNECTIONS))->SetValue(L"20");
        dynamic_cast<wxTextCtrl*>(dialog.FindWindow(IDC_PROXY_PORT))->SetValue(L"3128");
        Click(&dialog, wxID_OK);
        if (dialog.IsModal()) {
            ADD_FAILURE() << "OK refused valid fields";
            dialog.EndModal(wxID_CANCEL);
        }
    };
    m_frame->GetCommands().ShowOptions(1);
    EXPECT_EQ(stayedOpen, std::vector<bool>{true});
    EXPECT_EQ(answers.texts, std::vector<std::string>{"Enter an integer between 1 and 20."});
    EXPECT_NE(connections, 20);
    EXPECT_EQ(data.m_Options.m_nThreadLimitCount, 20);
    EXPECT_EQ(data.m_Options.m_Proxy.m_nPort, 3128);
}

} // namespace
