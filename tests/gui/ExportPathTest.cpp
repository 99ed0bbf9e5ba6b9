// What the user sees on the export paths: the export dialog's content tree and the "Succeeded"
// box after a list export, answered through the dialog runner.
#include <gtest/gtest.h>

#include <string>

#include <gtk/gtk.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "engine/QuillaryDataManager.h"
#include "gui/support/GuiHarness.h"
#include "gui/support/MainWindowSteps.h"
#include "report/ListColumns.h"
#include "support/ErrorLogSwitch.h"
#include "support/MessageBoxRecorder.h"
#include "ui/DialogRunner.h"
#include "ui/ExportOptionDlg.h"
#include "ui/ExportResultDlg.h"
#include "ui/MainFrame.h"
#include "ui/QuillaryApp.h"
#include "ui/TListCtrl.h"

namespace {

class ExportPath : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CQuillaryApp::SetUpProfile());
        CQuillaryDataManager::GetInstance().ResetToDefaults();
        m_out = m_folders.Root() + "/list";
        m_oldDialogs = SetDialogRunnerHook([this](wxDialog& dialog) { return Answer(dialog); });
        m_oldShell = SetShellOpenHook([](const std::string&) { return true; });
        ASSERT_NE(StartMainWindow(), nullptr);
    }
    void TearDown() override {
        CloseMainWindow();
        SetDialogRunnerHook(m_oldDialogs);
        SetShellOpenHook(m_oldShell);
    }
    int Answer(wxDialog& dialog) {
        if (auto* options = dynamic_cast<CExportOptionDlg*>(&dialog)) {
            // Shown as the user sees it, then read off the screen.
            dialog.Show();
            RunUntil([&] { return options->m_pTree->IsShownOnScreen(); });
            RunUntilIdle();
            GtkWidget* view = options->m_pTree->GetDataView()->GtkGetTreeView();
            treeHeaderShown = gtk_tree_view_get_headers_visible(GTK_TREE_VIEW(view));
            treeShown = options->m_pTree->IsShownOnScreen();
            dialog.Hide();
            options->m_pLocation->SetValue(wxString::FromUTF8(m_out));
            wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
            click.SetEventObject(dialog.FindWindow(wxID_OK));
            dialog.ProcessWindowEvent(click);
            return dialog.GetReturnCode();
        }
        if (dynamic_cast<CExportResultDlg*>(&dialog)) {
            ++resultDialogs;
            resultParent = dialog.GetParent();
            return wxID_CANCEL;
        }
        return wxID_CANCEL;
    }

    GuiFolders m_folders;
    MessageBoxRecorder boxes;
    ErrorLogSwitch m_log{false};
    std::string m_out;
    bool treeShown = false;
    bool treeHeaderShown = true;
    int resultDialogs = 0;
    wxWindow* resultParent = nullptr;

private:
    DialogRunnerHook m_oldDialogs;
    ShellOpenHook m_oldShell;
};

// A list's Export to HTML: the content tree shows its rows without an empty column header, and
// "Succeeded" belongs to the main window (it opens centred over it, not in the screen's middle).
TEST_F(ExportPath, ListExportShowsTheTreeWithoutHeaderAndTheResultOverTheMainWindow) {
    auto* frame = new wxFrame(g_pMainFrame, wxID_ANY, L"list");
    auto* list = new CTListCtrl(frame, 500);
    list->Model().InitColumns(g_KeywordListColumns);
    list->Model().InsertItem(0, u"red shoes");
    frame->Show();
    ASSERT_TRUE(RunUntilShownOnScreen(frame));
    wxCommandEvent command(wxEVT_MENU, ID_LIST_EXPORT_HTML);
    list->ProcessWindowEvent(command);
    ASSERT_TRUE(RunUntilIdle());
    frame->Destroy();
    ASSERT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    EXPECT_TRUE(treeShown);
    EXPECT_FALSE(treeHeaderShown);
    ASSERT_EQ(resultDialogs, 1);
    EXPECT_EQ(resultParent, g_pMainFrame);
}

} // namespace
