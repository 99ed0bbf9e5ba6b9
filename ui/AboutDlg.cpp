#include "ui/AboutDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "ui/Art.h"
#include "ui/HyperLink.h"

namespace {
const char16_t kHomePage[] = u"https://www.example.com/varnolt/";
const char16_t kSupport[] = u"support@example.com";
} // namespace

CAboutDlg::CAboutDlg(wxWindow* parent) : CHtmlHelpDialog(parent, L"About Varnolt") {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticBitmap(this, wxID_ANY, GetProgramIcon(48)), 0, wxALL, 12);
    auto* name = new wxStaticText(this, 1029, L"Varnolt 1.01", wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    name->SetFont(name->GetFont().Bold().Larger());
    top->Add(name, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 24);
    auto* ok = new wxButton(this, wxID_OK);
    ok->SetDefault();
    top->Add(ok, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);

    auto* links = new wxFlexGridSizer(2, wxSize(8, 4));
    m_pHomePage = new CHyperLink(this, 1008, kHomePage);
    m_pFeedback = new CHyperLink(this, 1009, kSupport, CString(u"mailto:") + kSupport);
    links->Add(new wxStaticText(this, 1043, L"Home Page:"), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    links->Add(m_pHomePage, 0, wxALIGN_CENTER_VERTICAL);
    links->Add(new wxStaticText(this, 1044, L"Feedback:"), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    links->Add(m_pFeedback, 0, wxALIGN_CENTER_VERTICAL);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND | wxTOP | wxBOTTOM, 4);
    sizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    sizer->Add(links, 0, wxALL, 16);
    SetSizerAndFit(sizer);
    CentreOnParent();
}
