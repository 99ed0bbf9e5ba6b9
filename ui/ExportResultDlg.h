// The box after a successful export: "View exported file" (IDOK) or "Close".
#pragma once

#include <wx/dialog.h>

class CExportResultDlg : public wxDialog {
public:
    explicit CExportResultDlg(wxWindow* parent);
    // IDOK or IDCANCEL, through the dialog runner.
    int DoModal();
};
