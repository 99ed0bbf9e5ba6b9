// Dialog bases and small controls on real windows: the sheet's Enter, the help book, the tab
// control's index checks, the hyperlink's open and its failure message.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include <wx/button.h>
#include <wx/dir.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/html/helpdata.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/sstream.h>
#include <wx/textctrl.h>

#include "gui/support/GuiHarness.h"
#include "platform/Hooks.h"
#include "support/ErrorLogSwitch.h"
#include "support/MessageBoxRecorder.h"
#include "ui/ControlVariants.h"
#include "ui/DialogRunner.h"
#include "ui/HtmlHelpDialog.h"
#include "ui/HyperLink.h"
#include "ui/WxText.h"

namespace {

// A sheet with one page holding a one-line and a multi-line text; counts OK presses.
class Sheet : public testing::Test {
protected:
    void Make(bool wizard) {
        m_sheet = new CTovanPropertySheet(nullptr, wizard);
        for (int i = 0; i < 2; ++i) {
            auto* page = new wxPanel(m_sheet->GetBook());
            auto* sizer = new wxBoxSizer(wxVERTICAL);
            m_line = new wxTextCtrl(page, wxID_ANY);
            m_multi = new wxTextCtrl(page, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
            sizer->Add(m_line);
            sizer->Add(m_multi);
            page->SetSizer(sizer);
            m_sheet->AddPage(page, L"Page");
        }
        m_sheet->FinishLayout();
        m_sheet->Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { ++okPressed; }, wxID_OK);
        m_sheet->Show();
        EXPECT_TRUE(RunUntilShownOnScreen(m_sheet));
    }
    void TearDown() override {
        if (m_sheet)
            m_sheet->Destroy();
        EXPECT_TRUE(RunUntilDeleted(m_sheet));
    }
    // Enter (or another key) pressed in window; true when the sheet let it go on.
    bool Press(wxWindow* window, int key = WXK_RETURN) {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = key;
        event.SetEventObject(window);
        m_sheet->GetEventHandler()->ProcessEvent(event);
        return event.GetSkipped();
    }

    CTovanPropertySheet* m_sheet = nullptr;
    wxTextCtrl* m_line = nullptr;
    wxTextCtrl* m_multi = nullptr;
    int okPressed = 0;
};

TEST_F(Sheet, EnterPressesOkFromAFieldButNotFromAButtonOrMultiLineText) {
    Make(false);
    EXPECT_EQ(m_sheet->GetTitle(), "New Project");
    EXPECT_FALSE(Press(m_line));
    EXPECT_EQ(okPressed, 1);
    EXPECT_TRUE(Press(m_multi));
    EXPECT_TRUE(Press(m_sheet->FindWindow(wxID_CANCEL)));
    EXPECT_EQ(okPressed, 1);
    // F1 opens nothing in a sheet.
    EXPECT_FALSE(Press(m_line, WXK_F1));
}

TEST_F(Sheet, EnterPressesFinishFromAnyWizardPage) {
    Make(true);
    EXPECT_FALSE(m_sheet->FindWindow(wxID_BACKWARD)->IsShown());
    wxCommandEvent next(wxEVT_BUTTON, wxID_FORWARD);
    m_sheet->FindWindow(wxID_FORWARD)->GetEventHandler()->ProcessEvent(next);
    EXPECT_EQ(m_sheet->GetBook()->GetSelection(), 1);
    EXPECT_TRUE(m_sheet->FindWindow(wxID_BACKWARD)->IsShown());
    EXPECT_FALSE(Press(m_line));
    EXPECT_EQ(okPressed, 1);
    EXPECT_TRUE(Press(m_sheet->FindWindow(wxID_BACKWARD)));
    EXPECT_EQ(okPressed, 1);
}

// GTK's native picker reports a folder only from a real answer, so only Cancel is scripted here.
TEST(FolderPicker, CancelKeepsTheCallersText) {
    CString folder = u"/kept/as/it/was";
    int shown = 0;
    DialogRunnerHook old = SetDialogRunnerHook([&](wxDialog& dialog) {
        shown += dynamic_cast<wxDirDialog*>(&dialog) != nullptr;
        return wxID_CANCEL;
    });
    EXPECT_FALSE(BrowseForFolder(nullptr, folder));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(folder, CString(u"/kept/as/it/was"));
    SetDialogRunnerHook(old);
}

// The page text of a book entry ("page.html#anchor"), read through the archive file system.
std::string BookPageText(const wxHtmlBookRecord& book, const wxString& entry) {
    wxFileSystem fs;
    std::unique_ptr<wxFSFile> file(fs.OpenFile(book.GetFullPath(entry.BeforeFirst('#'))));
    if (!file)
        return std::string();
    wxStringOutputStream text;
    file->GetStream()->Read(text);
    return std::string(text.GetString().utf8_str());
}

TEST(HelpBook, EveryPageIsInTheContentsAndEveryEntryLeadsToItsAnchor) {
    AddHelpBookHandler();
    wxHtmlHelpData help;
    ASSERT_TRUE(help.AddBook(wxString::FromUTF8(std::string(VARNOLT_TEST_EXE_DIR) + "/../varnolt.htb")));
    ASSERT_EQ(help.GetBookRecArray().size(), 1u);
    const wxHtmlBookRecord& book = help.GetBookRecArray()[0];
    EXPECT_EQ(book.GetTitle(), "Varnolt Help");
    EXPECT_EQ(book.GetStart(), "index.html") << "F1 opens the book at its first page";

    std::set<std::string> listed;
    for (const wxHtmlHelpDataItems* items : {&help.GetContentsArray(), &help.GetIndexArray()}) {
        EXPECT_GT(items->size(), 1u);
        for (size_t i = 0; i < items->size(); ++i) {
            const wxHtmlHelpDataItem& item = (*items)[i];
            const std::string entry(item.page.utf8_str());
            SCOPED_TRACE(entry);
            const std::string text = BookPageText(*item.book, item.page);
            ASSERT_FALSE(text.empty()) << "no such page in the book";
            if (items == &help.GetContentsArray())
                listed.insert(std::string(item.page.BeforeFirst('#').utf8_str()));
            const size_t hash = entry.find('#');
            if (hash != std::string::npos) {
                EXPECT_NE(text.find("name=\"" + entry.substr(hash + 1) + "\""), std::string::npos) << "no such anchor";
            }
        }
    }
    // A page written but left out of the contents cannot be found.
    wxArrayString pages;
    wxDir::GetAllFiles(VARNOLT_SOURCE_DIR "/data/help", &pages, "*.html", wxDIR_FILES);
    ASSERT_GT(pages.size(), 1u);
    for (const wxString& page : pages)
        EXPECT_EQ(listed.count(std::string(wxFileName(page).GetFullName().utf8_str())), 1u) << page;
}

TEST(TabCtrl, IndexCallsTestTheIndexFirst) {
    ErrorLogSwitch log(false);
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"tabs");
    auto* tabs = new CTTabCtrl(frame, wxID_ANY);
    tabs->AddPage(new wxPanel(tabs), L"one");
    EXPECT_TRUE(tabs->SetItemText(0, u"Keywords (3)"));
    EXPECT_EQ(tabs->GetPageText(0), "Keywords (3)");
    EXPECT_TRUE(tabs->SetItemText(0, u""));
    for (int bad : {-1, 1, 5}) {
        EXPECT_FALSE(tabs->SetItemText(bad, u"x")) << bad;
        EXPECT_FALSE(tabs->SelectTab(bad)) << bad;
        EXPECT_FALSE(tabs->RemoveTab(bad)) << bad;
    }
    frame->Destroy();
    EXPECT_TRUE(RunUntilDeleted(frame));
}

TEST(HyperLinkWindow, OpenedLinkTurnsVisitedAndAMissingFileIsReported) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"link");
    auto* link = new CHyperLink(frame, wxID_ANY, u"https://www.example.com/varnolt/");
    EXPECT_EQ(link->GetURL(), "https://www.example.com/varnolt/");
    EXPECT_EQ(link->GetNormalColour(), wxColour(0, 0, 238));
    std::vector<std::string> opened;
    ShellOpenHook old = SetShellOpenHook([&](const std::string& t) {
        opened.push_back(t);
        return true;
    });
    MessageBoxRecorder boxes;
    link->OnLinkClicked();
    EXPECT_TRUE(link->IsVisited());
    EXPECT_EQ(opened, (std::vector<std::string>{"https://www.example.com/varnolt/"}));
    EXPECT_TRUE(boxes.texts.empty());

    auto* missing = new CHyperLink(frame, wxID_ANY, u"the report", u"/nonexistent/report.html");
    missing->OnLinkClicked();
    EXPECT_FALSE(missing->IsVisited());
    EXPECT_EQ(boxes.texts,
              (std::vector<std::string>{"Unable to open hyperlink:\n\nThe specified file was not found."}));
    SetShellOpenHook(old);
    frame->Destroy();
    EXPECT_TRUE(RunUntilDeleted(frame));
}

} // namespace
