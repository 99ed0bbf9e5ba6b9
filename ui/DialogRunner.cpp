#include "ui/DialogRunner.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "platform/Hooks.h"
#include "res/StringTable.h"
#include "ui/MainFrame.h"
#include "ui/WxText.h"

namespace {
DialogRunnerHook g_dialogRunner;

// The modal dialogs running now, innermost last. A message shown while a dialog runs (most are
// that dialog's input checks) belongs to it: parented on the main window, the window manager
// would raise the main window over the dialog until the message is answered.
class ModalDialogs : public wxModalDialogHook {
public:
    wxWindow* Innermost() const {
        for (auto it = m_dialogs.rbegin(); it != m_dialogs.rend(); ++it)
            if ((*it)->IsShownOnScreen())
                return *it;
        return nullptr;
    }

protected:
    int Enter(wxDialog* dialog) override {
        m_dialogs.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        const auto it = std::find(m_dialogs.rbegin(), m_dialogs.rend(), dialog);
        if (it != m_dialogs.rend())
            m_dialogs.erase(std::next(it).base());
    }

private:
    std::vector<wxDialog*> m_dialogs;
};

ModalDialogs g_modalDialogs;
} // namespace

wxString ResText(unsigned id) { return ToWx(LoadResString(id)); }

int RunModalDialog(wxDialog& dialog) {
    if (g_dialogRunner)
        return g_dialogRunner(dialog);
    return dialog.ShowModal();
}

DialogRunnerHook SetDialogRunnerHook(DialogRunnerHook hook) {
    std::swap(hook, g_dialogRunner);
    return hook;
}

void InstallWxMessageBox() {
    static const bool registered = (g_modalDialogs.Register(), true);
    (void)registered;
    SetMessageBoxHook([](const CString& text, const CString& caption, unsigned style) {
        long wxStyle = 0;
        switch (style & MB_TYPEMASK) {
            case MB_OKCANCEL: wxStyle = wxOK | wxCANCEL; break;
            case MB_YESNO: wxStyle = wxYES_NO; break;
            case MB_YESNOCANCEL: wxStyle = wxYES_NO | wxCANCEL; break;
            default: wxStyle = wxOK; break;
        }
        switch (style & MB_ICONMASK) {
            case MB_ICONERROR: wxStyle |= wxICON_ERROR; break;
            case MB_ICONQUESTION: wxStyle |= wxICON_QUESTION; break;
            case MB_ICONWARNING: wxStyle |= wxICON_WARNING; break;
            case MB_ICONINFORMATION: wxStyle |= wxICON_INFORMATION; break;
            default: break;
        }
        if ((style & MB_DEFMASK) == MB_DEFBUTTON2)
            wxStyle |= wxNO_DEFAULT | wxCANCEL_DEFAULT;
        const wxString title = caption.IsEmpty() ? ResText(57344) : ToWx(caption);
        wxWindow* owner = g_modalDialogs.Innermost();
        wxMessageDialog box(owner ? owner : g_pMainFrame, ToWx(text), title, wxStyle);
        switch (RunModalDialog(box)) {
            case wxID_YES: return IDYES;
            case wxID_NO: return IDNO;
            case wxID_CANCEL: return IDCANCEL;
            default: return IDOK;
        }
    });
}
