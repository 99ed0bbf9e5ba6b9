// Dialog bases: the help-aware dialog (F1 opens the program's help book), the property sheet
// and wizard base, and the folder picker.
#pragma once

#include <wx/dialog.h>

#include "platform/String.h"

class wxBookCtrlBase;
class wxHtmlHelpController;

class CHtmlHelpDialog : public wxDialog {
public:
    CHtmlHelpDialog(wxWindow* parent, const wxString& title, long style = wxDEFAULT_DIALOG_STYLE);

    // Empty stands for the book's table of contents.
    CString m_strHelpTopic;

    // The help book: data/varnolt.htb in the program folder, else beside the executable.
    static CString GetHelpFilePath();
    // From a modal dialog the help is modal too (a frame opened during one would get no input).
    static void ShowHelpTopic(const char16_t* topic, bool fromModal, wxWindow* parent = nullptr);

private:
    void OnCharHook(wxKeyEvent& event);
};

// The program's one help controller, made on first use; its frame outlives the dialog that
// opened it, so the main window quits it when it closes.
wxHtmlHelpController& GetHelpController();
// Lets wx's help read the zipped book; called before any book is opened.
void AddHelpBookHandler();
void QuitHelpController();

class CTovanPropertySheet : public wxDialog {
public:
    // A sheet of tabs, or a wizard of pages with Back, Next and Finish. Caption "New Project".
    CTovanPropertySheet(wxWindow* parent, bool wizard);

    bool IsWizard() const { return m_bWizard; }
    wxBookCtrlBase* GetBook() const { return m_pBook; }
    void AddPage(wxWindow* page, const wxString& title);
    // Lays out the buttons; call once the pages are in.
    void FinishLayout();

protected:
    // Brings up a page: the wizard's buttons follow it and the focus goes into it.
    void ShowPage(int page);
    // Wizard buttons: Back from the second page on, Next before the last page, Finish on it.
    void UpdateWizardButtons();
    // The focus when a page comes up: its first control unless a sheet knows better.
    virtual void FocusPage(int page);

private:
    void OnCharHook(wxKeyEvent& event);
    void PressButton(int id);

    bool m_bWizard;
    wxBookCtrlBase* m_pBook = nullptr;
};

// The native folder picker, parented to owner and started at folder. OK writes the chosen folder
// (no slash added) and returns true; Cancel returns false and leaves folder as it was.
bool BrowseForFolder(wxWindow* owner, CString& folder);
