#include "ui/ExportHost.h"

#include <wx/filedlg.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "platform/Hooks.h"
#include "ui/DialogRunner.h"
#include "ui/ExportOptionDlg.h"
#include "ui/ExportResultDlg.h"
#include "ui/WxText.h"

int CWxExportHost::RunExportOptionDialog(CExportOptionModel& model) {
    CExportOptionDlg dialog(m_pDialogParent, model);
    return dialog.DoModal();
}

int CWxExportHost::RunExportResultDialog() {
    CExportResultDlg dialog(m_pDialogParent);
    return dialog.DoModal();
}

bool CWxExportHost::ChooseListCsvFile(const CString& folder, const CString& name, CString& path) {
    wxFileDialog dialog(m_pDialogParent, wxFileSelectorPromptStr, ToWx(folder), ToWx(name),
                        L"CSV Files (*.csv)|*.csv|All Files|*", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (RunModalDialog(dialog) != wxID_OK)
        return false;
    path = FromWx(dialog.GetPath());
    return true;
}

void CWxExportHost::SetBusy(bool busy) {
    if (busy)
        wxBeginBusyCursor();
    else
        wxEndBusyCursor();
}

CString GetExportDocumentsFolder() { return FromWx(wxStandardPaths::Get().GetDocumentsDir()); }
