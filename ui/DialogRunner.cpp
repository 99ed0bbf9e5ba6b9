#include "ui/DialogRunner.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include "platform/Hooks.h"
#include "res/StringTable.h"
#include "ui/MainFrame.h"
#include "ui/WxText.h"

namespace {
DialogRunnerHook g_dialogRunner;
}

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
        wxMessageDialog box(g_pMainFrame, ToWx(text), title, wxStyle);
        switch (RunModalDialog(box)) {
        case wxID_YES: return IDYES;
        case wxID_NO: return IDNO;
        case wxID_CANCEL: return IDCANCEL;
        default: return IDOK;
        }
    });
}
