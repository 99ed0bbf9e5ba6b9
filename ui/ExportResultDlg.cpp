#include "ui/ExportResultDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/Hooks.h"
#include "ui/DialogRunner.h"

CExportResultDlg::CExportResultDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, L"Succeeded") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, L"Successfully epxorted", wxDefaultPosition, wxDefaultSize,
                                wxALIGN_CENTRE_HORIZONTAL),
               0, wxEXPAND | wxALL, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* view = new wxButton(this, wxID_OK, L"View exported file");
    view->SetDefault();
    buttons->Add(view, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Close"));
    sizer->Add(buttons, 0, wxALIGN_CENTRE_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(sizer);
    // Over the window whose export succeeded, as the other dialogs of the program open.
    CentreOnParent();
}

int CExportResultDlg::DoModal() { return RunModalDialog(*this) == wxID_OK ? IDOK : IDCANCEL; }
