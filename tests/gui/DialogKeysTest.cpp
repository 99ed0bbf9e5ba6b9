// The keys of the dialogs as a user presses them, sent as real key presses: Enter on the wizard's
// General page without keywords, the wizard's buttons and focus per page, Up and Down in the
// Options number fields, F1 in the "Analyzing" window, and Enter and Escape in every dialog.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/html/helpfrm.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/treebook.h>
#include <wx/uiaction.h>

#include "engine/AnalyzeProgressDlg.h"
#include "engine/CaptchaPrompt.h"
#include "engine/QuillaryDataManager.h"
#include "engine/RegionData.h"
#include "gui/support/GuiHarness.h"
#include "platform/Utf.h"
#include "support/MessageBoxAnswers.h"
#include "ui/AboutDlg.h"
#include "ui/AnalyzeProgressWnd.h"
#include "ui/CaptchaDlg.h"
#include "ui/CheckListCtrl.h"
#include "ui/DialogRunner.h"
#include "ui/ExportOptionDlg.h"
#include "ui/ExportResultDlg.h"
#include "ui/MainFrame.h"
#include "ui/OptionsDlg.h"
#include "ui/ProjectSheet.h"
#include "ui/QuillaryApp.h"
#include "ui/SelectionDlgs.h"
#include "ui/model/SelectionDlgModel.h"

namespace {

// A real key press in window's top-level window. Without a window manager the keyboard focus
// follows the pointer, so the pointer goes over the window first.
void SendKey(wxWindow* window, int key) {
    wxUIActionSimulator keys;
    const wxRect r = wxGetTopLevelParent(window)->GetScreenRect();
    keys.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    wxYield();
    keys.Char(key);
}

// Saves what window shows now as screenshots/<name>.png: the pending events first, then GTK
// draws the window into an image, so the picture is the window's state, never an older screen.
void SaveWindowShot(wxWindow* window, const std::string& name) {
    GtkWidget* widget = window->GetHandle();
    // One paint of the window on screen first: by then GTK has mapped and laid out its children.
    wxTheApp->ProcessPendingEvents();
    bool painted = false;
    const gulong handler =
        g_signal_connect_after(widget, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer flag) -> gboolean {
                                   *static_cast<bool*>(flag) = true;
                                   return FALSE;
                               }),
                               &painted);
    gtk_widget_queue_draw(widget);
    const bool done = RunUntil([&] { return painted; });
    g_signal_handler_disconnect(widget, handler);
    ASSERT_TRUE(done) << name << " never painted";
    const int width = gtk_widget_get_allocated_width(widget), height = gtk_widget_get_allocated_height(widget);
    ASSERT_GT(width, 1);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    const wxColour back = window->GetBackgroundColour();
    cairo_set_source_rgb(cr, back.Red() / 255.0, back.Green() / 255.0, back.Blue() / 255.0);
    cairo_paint(cr);
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    const std::string folder = std::string(VARNOLT_TEST_EXE_DIR) + "/screenshots";
    wxFileName::Mkdir(wxString::FromUTF8(folder), 0755, wxPATH_MKDIR_FULL);
    EXPECT_EQ(cairo_surface_write_to_png(surface, (folder + "/" + name + ".png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
}

// Shows dialog modally, sends key once its own loop runs, and returns how it ended; a dialog
// the key did not close ends with wxID_ABORT after a few seconds.
int ModalKey(wxDialog& dialog, int key, const std::function<void(wxDialog&)>& prepare = {}) {
    wxTimer safety;
    safety.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent&) {
        if (dialog.IsModal())
            dialog.EndModal(wxID_ABORT);
    });
    dialog.CallAfter([&] {
        if (prepare)
            prepare(dialog);
        safety.StartOnce(3000);
        SendKey(&dialog, key);
    });
    return dialog.ShowModal();
}

bool ShownOnScreen(wxWindow* parent, int id) {
    wxWindow* window = parent->FindWindow(id);
    return window && window->IsShownOnScreen();
}

class DialogKeys : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CQuillaryApp::SetUpProfile());
        m_data.ResetToDefaults();
        ASSERT_TRUE(LoadRegionData(m_data.m_arrCountries, m_data.m_arrLanguages, m_data.m_arrGoogleDomains,
                                   FromNativePath(VARNOLT_SOURCE_DIR "/data/regiondata.bin")));
    }
    void TearDown() override {
        m_data.ResetToDefaults();
        EXPECT_TRUE(RunUntilIdle());
    }
    // A sheet for a new project (the wizard) or for an edit, with the given name and keywords.
    std::unique_ptr<CQuillaryProjectSheet> MakeSheet(bool wizard, const char16_t* name,
                                                     std::vector<const char16_t*> keywords = {}) {
        m_model = std::make_unique<CProjectSheetModel>(m_data);
        CQLProject project;
        project.m_strName = name;
        project.m_strCountry = u"US";
        for (const char16_t* k : keywords)
            project.m_arrKeywords.Add(k);
        m_model->ProjectToPages(project);
        return std::make_unique<CQuillaryProjectSheet>(nullptr, *m_model, wizard, wizard ? L"" : L"P Properties");
    }

    GuiFolders m_folders;
    CQuillaryDataManager& m_data = CQuillaryDataManager::GetInstance();
    std::unique_ptr<CProjectSheetModel> m_model;
};

// ---------------------------------------------------------------------------------------------

TEST_F(DialogKeys, EnterWithoutKeywordsLandsOnTheKeywordsPageWithItsEditFocused) {
    for (const bool wizard : {true, false}) {
        SCOPED_TRACE(wizard ? "wizard, Enter in the project name" : "edit sheet, OK on the General tab");
        auto sheet = MakeSheet(wizard, u"");
        sheet->Show();
        ASSERT_TRUE(RunUntil([&] { return sheet->IsShownOnScreen(); }));
        sheet->m_pageGeneral->m_editName->SetValue(L"Shoes");
        sheet->m_pageGeneral->m_editName->SetFocus();
        MessageBoxAnswers answers;
        SendKey(sheet.get(), WXK_RETURN);
        EXPECT_TRUE(RunUntil([&] { return !answers.texts.empty(); }));
        EXPECT_EQ(answers.texts, std::vector<std::string>{"Please input keywords"});
        wxTextCtrl* edit = sheet->m_pageKeywords->m_editKeywords;
        EXPECT_TRUE(RunUntil([&] { return wxWindow::FindFocus() == edit; })) << "the focus is in the keyword edit";
        EXPECT_EQ(sheet->GetBook()->GetSelection(), 1);
        EXPECT_TRUE(edit->IsShownOnScreen());
        EXPECT_TRUE(sheet->IsShown()) << "the sheet stays open";
        if (wizard) {
            EXPECT_TRUE(ShownOnScreen(sheet.get(), wxID_OK)) << "Finish";
            EXPECT_TRUE(ShownOnScreen(sheet.get(), wxID_BACKWARD));
        }
        // What the user types next goes into the list.
        SendKey(sheet.get(), 'k');
        EXPECT_TRUE(RunUntil([&] { return edit->GetValue() == L"k"; })) << edit->GetValue();
        SaveWindowShot(sheet.get(),
                       wizard ? "wizard-keywords-after-refused-finish" : "sheet-keywords-after-refused-ok");
        sheet->Destroy();
        sheet.release();
        EXPECT_TRUE(RunUntilIdle());
    }
}

TEST_F(DialogKeys, WizardButtonsFollowThePageAndNextFocusesTheKeywordEdit) {
    auto sheet = MakeSheet(true, u"Shoes", {u"red shoes"});
    sheet->Show();
    ASSERT_TRUE(RunUntil([&] { return sheet->IsShownOnScreen(); }));
    const auto buttons = [&] {
        std::string shown;
        for (const auto& [id, name] : std::vector<std::pair<int, const char*>>{
                 {wxID_BACKWARD, "Back"}, {wxID_FORWARD, "Next"}, {wxID_OK, "Finish"}, {wxID_CANCEL, "Cancel"}})
            if (ShownOnScreen(sheet.get(), id))
                shown += std::string(shown.empty() ? "" : " ") + name;
        return shown;
    };
    EXPECT_EQ(buttons(), "Next Cancel") << "General: Next only";
    SaveWindowShot(sheet.get(), "wizard-general");

    // Next from the keyboard: the button has the focus and takes Enter itself.
    sheet->FindWindow(wxID_FORWARD)->SetFocus();
    SendKey(sheet.get(), WXK_RETURN);
    wxTextCtrl* edit = sheet->m_pageKeywords->m_editKeywords;
    EXPECT_TRUE(RunUntil([&] { return sheet->GetBook()->GetSelection() == 1 && wxWindow::FindFocus() == edit; }))
        << "the keyword edit has the focus after Next";
    EXPECT_EQ(buttons(), "Back Finish Cancel") << "Keywords: Back and Finish";
    SaveWindowShot(sheet.get(), "wizard-keywords-after-next");

    sheet->FindWindow(wxID_BACKWARD)->SetFocus();
    SendKey(sheet.get(), WXK_RETURN);
    EXPECT_TRUE(RunUntil([&] { return sheet->GetBook()->GetSelection() == 0; }));
    EXPECT_EQ(buttons(), "Next Cancel");
    sheet->Hide();

    // Enter on General presses Finish though it does not show there.
    sheet->m_pageGeneral->m_editName->SetFocus();
    EXPECT_EQ(ModalKey(*sheet, WXK_RETURN), wxID_OK);
    EXPECT_EQ(m_model->General().m_strName, CString(u"Shoes"));
    EXPECT_EQ(m_model->Keywords().m_arrKeywords.GetSize(), 1);
}

TEST_F(DialogKeys, EditSheetsKeywordsTabFocusesItsEdit) {
    auto sheet = MakeSheet(false, u"Shoes", {u"red shoes"});
    sheet->Show();
    ASSERT_TRUE(RunUntil([&] { return sheet->IsShownOnScreen(); }));
    auto* tabs = dynamic_cast<wxNotebook*>(sheet->GetBook());
    ASSERT_NE(tabs, nullptr);
    tabs->SetSelection(1); // as a click on the tab does, with its page-changed event
    EXPECT_TRUE(RunUntil([&] { return wxWindow::FindFocus() == sheet->m_pageKeywords->m_editKeywords; }));
}

// ---------------------------------------------------------------------------------------------

TEST_F(DialogKeys, UpAndDownStepTheOptionsNumberFieldsAndKeepTheFocus) {
    COptionData options;
    options.m_nThreadLimitCount = 19;
    options.m_nRandomDelayFrom = 40;
    options.m_nRandomDelayTo = 3600;
    options.m_nSleepBetweenQueries = 1;
    options.m_nSleepQueriesTime = 1;
    options.m_nSleepQueriesCount = 100;
    COptionDlgModel model;
    model.DataToPages(options);
    auto* dialog = new COptionDlg(nullptr, model);
    dialog->Show();
    ASSERT_TRUE(RunUntil([&] { return dialog->IsShownOnScreen(); }));
    auto* depth = dynamic_cast<wxChoice*>(dialog->FindWindow(IDC_OPT_DEPTH));
    ASSERT_NE(depth, nullptr);
    const int depthBefore = depth->GetSelection();
    struct Case {
        int id;
        std::vector<int> keys;
        const char* after; // the field's text after each key
    };
    const std::vector<Case> cases = {
        {IDC_OPT_CONNECTIONS, {WXK_UP, WXK_UP, WXK_DOWN}, "20 20 19"}, // 1 to 20
        {IDC_OPT_DELAY_FROM, {WXK_DOWN, WXK_UP}, "39 40"},
        {IDC_OPT_DELAY_TO, {WXK_UP, WXK_DOWN}, "3600 3599"},
        {IDC_OPT_SLEEP_MINUTES, {WXK_DOWN, WXK_UP}, "1 2"},
        {IDC_OPT_SLEEP_EVERY, {WXK_UP, WXK_DOWN}, "101 100"},
    };
    for (const Case& c : cases) {
        auto* field = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(c.id));
        ASSERT_NE(field, nullptr) << c.id;
        SCOPED_TRACE(std::to_string(c.id) + " from " + std::string(field->GetValue().utf8_str()));
        field->SetFocus();
        ASSERT_TRUE(RunUntil([&] { return wxWindow::FindFocus() == field; }));
        std::string seen;
        for (const int key : c.keys) {
            const wxString before = field->GetValue();
            SendKey(dialog, key);
            RunUntil([&] { return field->GetValue() != before || wxWindow::FindFocus() != field; }, 1000);
            seen += std::string(seen.empty() ? "" : " ") + std::string(field->GetValue().utf8_str());
            EXPECT_EQ(wxWindow::FindFocus(), field) << "the focus stays in the field";
        }
        EXPECT_EQ(seen, c.after);
        EXPECT_EQ(depth->GetSelection(), depthBefore) << "the search depth never changes";
    }
    // The proxy port has no steps, but Up and Down never leave it either.
    dialog->GetBook()->ChangeSelection(1);
    auto* port = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(IDC_PROXY_PORT));
    ASSERT_NE(port, nullptr);
    port->SetFocus();
    ASSERT_TRUE(RunUntil([&] { return wxWindow::FindFocus() == port; }));
    SendKey(dialog, WXK_UP);
    SendKey(dialog, WXK_DOWN);
    EXPECT_TRUE(RunUntilIdle());
    EXPECT_EQ(wxWindow::FindFocus(), port);
    EXPECT_EQ(port->GetValue(), L"8080");
    dialog->GetBook()->ChangeSelection(0);
    SaveWindowShot(dialog, "options-after-up-down");
    dialog->Destroy();
}

// ---------------------------------------------------------------------------------------------

wxHtmlHelpFrame* ShownHelpFrame() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<wxHtmlHelpFrame*>(window); frame && frame->IsShown())
            return frame;
    return nullptr;
}

TEST_F(DialogKeys, F1InTheAnalyzingWindowOpensTheHelpContents) {
    auto* progress = new CAnalyzeProgressWnd(nullptr);
    EXPECT_NE(dynamic_cast<CHtmlHelpDialog*>(progress), nullptr);
    progress->Show();
    ASSERT_TRUE(RunUntil([&] { return progress->IsShownOnScreen(); }));
    ASSERT_EQ(ShownHelpFrame(), nullptr);
    SendKey(progress, WXK_F1);
    EXPECT_TRUE(RunUntil([] { return ShownHelpFrame() != nullptr; })) << "F1 opened the help";
    if (wxHtmlHelpFrame* help = ShownHelpFrame()) {
        EXPECT_EQ(help->GetController(), &GetHelpController());
    }
    QuitHelpController();
    EXPECT_TRUE(RunUntil([] { return ShownHelpFrame() == nullptr; }));
    progress->Destroy();
}

// ---------------------------------------------------------------------------------------------

// One dialog of ours: how to make it, what to do before the key, and the answer Enter gives.
struct DialogCase {
    const char* name;
    std::function<wxDialog*()> make;
    int enter;
    std::function<void(wxDialog&)> prepare = {};
    int escape = wxID_CANCEL;
};

TEST_F(DialogKeys, EnterPressesTheDefaultButtonAndEscapeCancelsInEveryDialog) {
    CQLProject project;
    project.SetId(1);
    project.m_strName = u"Shoes";
    project.m_strCountry = u"US";
    project.m_arrKeywords.Add(u"red shoes");
    m_data.m_arrProjects.Add(project);
    std::vector<uint32_t> ids = {1};
    std::vector<CListColInitParam> columns(g_KeywordListColumns, g_KeywordListColumns + 3);
    std::vector<int32_t> states = {1, 0, 1};
    std::vector<CDupKeywordItem> dups = {{u"red shoes", 0, false}};
    COptionDlgModel options;
    options.DataToPages(m_data.m_Options);
    CExportOptionModel exportModel(2, FromNativePath(m_folders.Root()));
    COptionData defaults;
    std::unique_ptr<CQuillaryProjectSheet> sheet;
    const auto typeCode = [](wxDialog& d) { dynamic_cast<CCaptchaDlg&>(d).GetCodeEdit()->SetValue(L"x7q"); };
    const auto focusName = [](wxDialog& d) {
        dynamic_cast<CQuillaryProjectSheet&>(d).m_pageGeneral->m_editName->SetFocus();
    };
    const std::vector<DialogCase> cases = {
        // Its one button is OK, which Escape presses too.
        {"About", [] { return new CAboutDlg(nullptr); }, wxID_OK, {}, wxID_OK},
        {"Export result", [] { return new CExportResultDlg(nullptr); }, wxID_OK},
        {"Export option", [&] { return new CExportOptionDlg(nullptr, exportModel); }, wxID_OK},
        {"Option", [&] { return new COptionDlg(nullptr, options); }, wxID_OK},
        {"Project select", [&] { return new CPrjSelDlg(nullptr, ids); }, wxID_OK},
        {"Field select", [&] { return new CColSelDlg(nullptr, columns, states); }, wxID_OK},
        {"Duplicated keywords", [&] { return new CDupKeywordsDlg(nullptr, dups); }, ID_DUP_REMOVE},
        {"Captcha", [] { return new CCaptchaDlg(nullptr, std::make_shared<CCaptchaRequest>(std::string())); }, wxID_OK,
         typeCode},
        {"Project sheet", [&] { return (sheet = MakeSheet(false, u"Shoes", {u"blue shoes"})).release(); }, wxID_OK,
         focusName},
        {"New project wizard", [&] { return (sheet = MakeSheet(true, u"Shoes", {u"blue shoes"})).release(); }, wxID_OK,
         focusName},
    };
    for (const DialogCase& c : cases) {
        for (const int key : {WXK_RETURN, WXK_ESCAPE}) {
            SCOPED_TRACE(std::string(c.name) + (key == WXK_RETURN ? ", Enter" : ", Escape"));
            MessageBoxAnswers answers;
            wxDialog* dialog = c.make();
            const int result = ModalKey(*dialog, key, [&](wxDialog& d) {
                if (c.prepare)
                    c.prepare(d);
                if (key == WXK_RETURN && std::string(c.name) == "Field select")
                    SaveWindowShot(&d, "field-select-before-enter");
            });
            EXPECT_EQ(result, key == WXK_RETURN ? c.enter : c.escape);
            EXPECT_TRUE(answers.texts.empty()) << answers.texts.front();
            dialog->Destroy();
            EXPECT_TRUE(RunUntilDeleted(dialog));
        }
    }
    // The column states came back from the Enter of "Field select".
    EXPECT_EQ(states, (std::vector<int32_t>{1, 0, 1}));
}

// An input check refused in a dialog over the main window: the message stands over that dialog,
// so the window manager keeps the dialog in front of the main window while the message shows.
TEST_F(DialogKeys, InputCheckMessagesStandOverTheirDialog) {
    const MessageBoxHook oldBox = SetMessageBoxHook({});
    InstallWxMessageBox();
    // Every message is shown for real and answered once it is on screen.
    struct Shown {
        std::string text;
        GtkWindow* over = nullptr;
    };
    std::vector<Shown> shown;
    const DialogRunnerHook oldRunner = SetDialogRunnerHook([&shown](wxDialog& dialog) -> int {
        auto* box = dynamic_cast<wxMessageDialog*>(&dialog);
        if (!box)
            return wxID_CANCEL; // what the start-up offers
        wxTimer poll;
        int waited = 0;
        poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            GtkWidget* widget = box->GetHandle();
            if (!widget || (!gtk_widget_get_mapped(widget) && (waited += 20) < 3000))
                return;
            poll.Stop();
            shown.push_back(
                {std::string(box->GetMessage().utf8_str()), gtk_window_get_transient_for(GTK_WINDOW(widget))});
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_OK);
        });
        poll.Start(20);
        return box->ShowModal();
    });
    theApp.CreateMainWindow();
    ASSERT_NE(g_pMainFrame, nullptr);
    ASSERT_TRUE(RunUntil([] { return g_pMainFrame->IsShownOnScreen(); }));
    CMainFrame* frame = g_pMainFrame;

    CQLProject project;
    project.SetId(1);
    project.m_strName = u"Shoes";
    project.m_strCountry = u"US";
    m_data.m_arrProjects.Add(project);
    std::vector<uint32_t> ids;
    std::vector<CListColInitParam> columns(g_KeywordListColumns, g_KeywordListColumns + 2);
    std::vector<int32_t> states = {0, 0};
    COptionDlgModel options;
    COptionData tooMany;
    tooMany.m_nThreadLimitCount = 25;
    options.DataToPages(tooMany);
    CExportOptionModel exportModel(2, FromNativePath(m_folders.Root()));
    std::unique_ptr<CQuillaryProjectSheet> sheet;
    const auto makeSheet = [&](bool wizard) {
        m_model = std::make_unique<CProjectSheetModel>(m_data);
        CQLProject p;
        p.m_strName = u"Shoes";
        p.m_strCountry = u"US";
        m_model->ProjectToPages(p);
        return new CQuillaryProjectSheet(frame, *m_model, wizard, wizard ? L"" : L"Shoes Properties");
    };
    const auto focus = [](int id) { return [id](wxDialog& d) { d.FindWindow(id)->SetFocus(); }; };
    struct Case {
        const char* name;
        std::function<wxDialog*()> make;
        std::function<void(wxDialog&)> prepare;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"New project wizard", [&] { return makeSheet(true); },
         [](wxDialog& d) { dynamic_cast<CQuillaryProjectSheet&>(d).m_pageGeneral->m_editName->SetFocus(); },
         "Please input keywords"},
        {"Project sheet", [&] { return makeSheet(false); },
         [](wxDialog& d) { dynamic_cast<CQuillaryProjectSheet&>(d).m_pageGeneral->m_editName->SetFocus(); },
         "Please input keywords"},
        {"Option", [&] { return new COptionDlg(frame, options); }, focus(IDC_OPT_CONNECTIONS),
         "Enter an integer between 1 and 20."},
        {"Export option", [&] { return new CExportOptionDlg(frame, exportModel); },
         [](wxDialog& d) {
             auto* location = dynamic_cast<wxTextCtrl*>(d.FindWindow(IDC_EXPORT_LOCATION));
             location->SetValue(L"");
             location->SetFocus();
         },
         "Please input export location"},
        {"Project select", [&] { return new CPrjSelDlg(frame, ids); }, {}, "Please select projects to analyze."},
        {"Field select",
         [&] { return new CColSelDlg(frame, columns, states); },
         {},
         "Please select fields which you want copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        wxDialog* dialog = c.make();
        bool frontAfter = false;
        wxTimer safety;
        safety.Bind(wxEVT_TIMER, [dialog](wxTimerEvent&) {
            if (dialog->IsModal())
                dialog->EndModal(wxID_ABORT);
        });
        dialog->CallAfter([&] {
            safety.StartOnce(8000);
            // The keys go where the pointer is, so the dialog must be on screen over the frame.
            RunUntil([&] { return dialog->IsShownOnScreen(); });
            if (c.prepare)
                c.prepare(*dialog);
            SendKey(dialog, WXK_RETURN);
            RunUntil([&] { return !shown.empty(); });
            // The refused dialog is still up once the message is answered, and Escape ends it.
            frontAfter = dialog->IsShownOnScreen() && dialog->IsModal();
            SendKey(dialog, WXK_ESCAPE);
        });
        const int result = dialog->ShowModal();
        EXPECT_EQ(result, wxID_CANCEL);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.message);
        EXPECT_EQ(shown[0].over, GTK_WINDOW(dialog->GetHandle())) << "the message stands over its dialog";
        EXPECT_NE(shown[0].over, GTK_WINDOW(frame->GetHandle()));
        EXPECT_TRUE(frontAfter) << "the dialog stays open after the message";
        dialog->Destroy();
        EXPECT_TRUE(RunUntilDeleted(dialog));
    }
    // A message of the main window itself still stands over the main window.
    shown.clear();
    ShowMessageBox(u"Main window message", CString(), MB_OK);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].over, GTK_WINDOW(frame->GetHandle()));

    frame->Close(true);
    RunUntil([] { return g_pMainFrame == nullptr; });
    SetDialogRunnerHook(oldRunner);
    SetMessageBoxHook(oldBox);
}

// "Field select" shows one column as wide as its list's client area, with few fields and with
// enough to scroll, and after the dialog grows; "Project select" keeps its six columns' widths.
TEST_F(DialogKeys, SelectionDialogsColumnsAsShown) {
    for (const size_t count : {size_t{2}, size_t{18}}) {
        SCOPED_TRACE(std::to_string(count) + " fields");
        std::vector<CListColInitParam> columns;
        for (size_t i = 0; i < count; ++i)
            columns.push_back(g_CompetitorListColumns[i % 6]);
        std::vector<int32_t> states(count, 1);
        auto* dialog = new CColSelDlg(nullptr, columns, states);
        dialog->Show();
        ASSERT_TRUE(RunUntil([&] { return dialog->IsShownOnScreen(); }));
        wxGrid* grid = dialog->GetList()->GetGrid();
        const auto clientWidth = [grid] { return grid->GetGridWindow()->GetClientSize().x; };
        ASSERT_TRUE(RunUntil([&] { return grid->GetNumberRows() == static_cast<int>(count); }));
        EXPECT_TRUE(RunUntil([&] { return grid->GetColSize(0) == clientWidth(); }, 2000))
            << grid->GetColSize(0) << " in " << clientWidth();
        EXPECT_TRUE(grid->GridLinesEnabled());
        if (count > 2) {
            EXPECT_GT(grid->CellToRect(static_cast<int>(count) - 1, 0).GetBottom(),
                      grid->GetGridWindow()->GetClientSize().y)
                << "the rows scroll";
            SaveWindowShot(dialog, "field-select");
        }
        dialog->SetSize(dialog->GetSize() + wxSize(120, 0));
        EXPECT_TRUE(RunUntil([&] { return grid->GetColSize(0) == clientWidth(); }, 2000))
            << "after the dialog grew: " << grid->GetColSize(0) << " in " << clientWidth();
        dialog->Destroy();
        EXPECT_TRUE(RunUntilDeleted(dialog));
    }

    std::vector<uint32_t> ids;
    auto* projects = new CPrjSelDlg(nullptr, ids);
    projects->Show();
    ASSERT_TRUE(RunUntil([&] { return projects->IsShownOnScreen(); }));
    wxGrid* grid = projects->GetList()->GetGrid();
    ASSERT_TRUE(RunUntil([&] { return grid->GetNumberCols() == 6; }));
    // As wide as the column table says, or wider where the whole caption needs it.
    const std::vector<int> table{120, 150, 100, 100, 100, 100};
    std::vector<int> widths, expected;
    for (int c = 0; c < 6; ++c) {
        widths.push_back(grid->GetColSize(c));
        expected.push_back(
            std::max(grid->FromDIP(table[static_cast<size_t>(c)]), projects->GetList()->GetCaptionWidth(c)));
    }
    EXPECT_EQ(widths, expected);
    EXPECT_TRUE(grid->GridLinesEnabled());
    projects->Destroy();
    EXPECT_TRUE(RunUntilDeleted(projects));
}

TEST_F(DialogKeys, EscapeInTheAnalyzingWindowIsCancelAndLeavesItOpen) {
    g_AnalyzeProgressDlg.m_bCancel = 0;
    auto* progress = new CAnalyzeProgressWnd(nullptr);
    progress->Show();
    ASSERT_TRUE(RunUntil([&] { return progress->IsShownOnScreen(); }));
    SendKey(progress, WXK_ESCAPE);
    EXPECT_TRUE(RunUntil([] { return g_AnalyzeProgressDlg.m_bCancel != 0; }));
    EXPECT_TRUE(RunUntilIdle());
    EXPECT_TRUE(progress->IsShownOnScreen()) << "the run closes the window, not the key";
    g_AnalyzeProgressDlg.m_bCancel = 0;
    progress->Destroy();
}

} // namespace
