#include "ui/HtmlHelpDialog.h"

#include <memory>
#include <sys/stat.h>

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/fs_arc.h>
#include <wx/filesys.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpdlg.h>
#include <wx/notebook.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "lib/src/Tovan/FolderUtil.h"
#include "platform/Folders.h"
#include "platform/Utf.h"
#include "ui/DialogRunner.h"
#include "ui/WxText.h"
#include "ui/model/SheetKeys.h"

namespace {
std::unique_ptr<wxHtmlHelpController> g_helpController;

bool FileExists(const CString& path) {
    struct stat st;
    return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
} // namespace

CHtmlHelpDialog::CHtmlHelpDialog(wxWindow* parent, const wxString& title, long style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style) {
    Bind(wxEVT_CHAR_HOOK, &CHtmlHelpDialog::OnCharHook, this);
}

CString CHtmlHelpDialog::GetHelpFilePath() {
    const CString installed = GetProgramFolder() + u"varnolt.htb";
    if (FileExists(installed))
        return installed;
    return FromNativePath(GetExecutableFolder()) + u"varnolt.htb";
}

void CHtmlHelpDialog::ShowHelpTopic(const char16_t* topic, bool fromModal, wxWindow* parent) {
    AddHelpBookHandler();
    const wxString book = ToWx(GetHelpFilePath());
    const wxString page = topic ? ToWx(CString(topic)) : wxString();
    if (fromModal) {
        wxHtmlModalHelp(parent, book, page);
        return;
    }
    wxHtmlHelpController& help = GetHelpController();
    help.AddBook(wxFileName(book));
    if (page.empty())
        help.DisplayContents();
    else
        help.Display(page);
}

void CHtmlHelpDialog::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() != WXK_F1 || event.HasAnyModifiers()) {
        event.Skip();
        return;
    }
    ShowHelpTopic(m_strHelpTopic.IsEmpty() ? nullptr : m_strHelpTopic.GetString(), IsModal(), this);
}

void AddHelpBookHandler() {
    // The book is a zip archive, which wx's help reads through the archive file system.
    static const bool added = [] {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        return true;
    }();
    (void)added;
}

wxHtmlHelpController& GetHelpController() {
    if (!g_helpController)
        g_helpController = std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE);
    return *g_helpController;
}

void QuitHelpController() {
    if (g_helpController)
        g_helpController->Quit();
}

CTovanPropertySheet::CTovanPropertySheet(wxWindow* parent, bool wizard)
    : wxDialog(parent, wxID_ANY, ResText(157), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_bWizard(wizard) {
    if (wizard)
        m_pBook = new wxSimplebook(this, wxID_ANY);
    else
        m_pBook = new wxNotebook(this, wxID_ANY);
    Bind(wxEVT_CHAR_HOOK, &CTovanPropertySheet::OnCharHook, this);
}

void CTovanPropertySheet::AddPage(wxWindow* page, const wxString& title) {
    m_pBook->AddPage(page, title, m_pBook->GetPageCount() == 0);
}

void CTovanPropertySheet::FinishLayout() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pBook, 1, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    if (m_bWizard) {
        buttons->Add(new wxButton(this, wxID_BACKWARD, L"< &Back"), 0, wxLEFT, 4);
        buttons->Add(new wxButton(this, wxID_FORWARD, L"&Next >"), 0, wxLEFT, 4);
        buttons->Add(new wxButton(this, wxID_OK, L"&Finish"), 0, wxLEFT, 12);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { ShowPage(m_pBook->GetSelection() - 1); }, wxID_BACKWARD);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { ShowPage(m_pBook->GetSelection() + 1); }, wxID_FORWARD);
    } else {
        buttons->Add(new wxButton(this, wxID_OK), 0, wxLEFT, 4);
        // A tab the user picks: GTK may still put the focus on the tab itself, so ours comes after.
        m_pBook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
            event.Skip();
            if (event.GetEventObject() == m_pBook)
                CallAfter([this] { FocusPage(m_pBook->GetSelection()); });
        });
    }
    buttons->Add(new wxButton(this, wxID_CANCEL), 0, wxLEFT, 4);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);
    UpdateWizardButtons();
}

void CTovanPropertySheet::ShowPage(int page) {
    if (page < 0 || static_cast<size_t>(page) >= m_pBook->GetPageCount())
        return;
    m_pBook->ChangeSelection(static_cast<size_t>(page));
    UpdateWizardButtons();
    FocusPage(page);
}

void CTovanPropertySheet::FocusPage(int page) {
    if (page >= 0 && static_cast<size_t>(page) < m_pBook->GetPageCount())
        m_pBook->GetPage(static_cast<size_t>(page))->SetFocus();
}

void CTovanPropertySheet::UpdateWizardButtons() {
    if (!m_bWizard)
        return;
    const int page = m_pBook->GetSelection();
    const bool last = page >= 0 && static_cast<size_t>(page + 1) == m_pBook->GetPageCount();
    if (wxWindow* back = FindWindow(wxID_BACKWARD))
        back->Show(page > 0);
    if (wxWindow* next = FindWindow(wxID_FORWARD))
        next->Show(!last);
    // Hidden, Finish still takes Enter from any page (PressButton does not ask whether it shows).
    if (wxWindow* finish = FindWindow(wxID_OK))
        finish->Show(last);
    Layout();
}

void CTovanPropertySheet::PressButton(int id) {
    // A click, not EndModal, so the pages' own checks decide whether the sheet closes.
    auto* button = dynamic_cast<wxButton*>(FindWindow(id));
    if (!button || !button->IsEnabled())
        return;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

void CTovanPropertySheet::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key == WXK_F1)
        return; // no help inside a sheet
    if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || event.HasAnyModifiers()) {
        event.Skip();
        return;
    }
    EEnterFocus focus = EEnterFocus::Other;
    // The key's own window: the one that had the focus when it was pressed.
    wxWindow* target = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!target)
        target = wxWindow::FindFocus();
    if (dynamic_cast<wxButton*>(target))
        focus = EEnterFocus::Button;
    else if (auto* text = dynamic_cast<wxTextCtrl*>(target);
             text && (text->IsMultiLine() || text->HasFlag(wxTE_PROCESS_ENTER)))
        focus = EEnterFocus::TextWantsEnter;
    switch (GetSheetEnterAction(m_bWizard, focus)) {
        case ESheetEnterAction::PassOn: event.Skip(); return;
        case ESheetEnterAction::PressOk:
        case ESheetEnterAction::PressFinish: PressButton(wxID_OK); return;
    }
}

bool BrowseForFolder(wxWindow* owner, CString& folder) {
    wxDirDialog picker(owner, wxString(), ToWx(folder), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (RunModalDialog(picker) != wxID_OK)
        return false;
    folder = FromWx(picker.GetPath());
    return true;
}
