#include "ui/HyperLink.h"

#include <wx/settings.h>
#include <wx/utils.h>

#include "platform/Hooks.h"
#include "res/StringTable.h"
#include "ui/Art.h"
#include "ui/WxText.h"
#include "ui/model/HyperLinkModel.h"

CHyperLink::CHyperLink(wxWindow* parent, wxWindowID id, const CString& text, const CString& target)
    : wxGenericHyperlinkCtrl(parent, id, ToWx(text.IsEmpty() ? target : text), ToWx(target.IsEmpty() ? text : target),
                             wxDefaultPosition, wxDefaultSize, wxHL_ALIGN_LEFT | wxBORDER_NONE) {
    SetToolTip(GetURL());
    ApplyColours();
    // Handled here, without Skip: wx would open the address itself.
    Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { OnLinkClicked(); });
}

void CHyperLink::SetLinkTarget(const CString& target) {
    SetURL(ToWx(target));
    SetToolTip(ToWx(target));
}

void CHyperLink::ApplyColours() {
    const bool dark = wxSystemSettings::GetAppearance().IsDark();
    SetNormalColour(RgbColour(GetHyperlinkColour(m_bVisited, dark)));
    SetVisitedColour(RgbColour(GetHyperlinkColour(true, dark)));
    SetHoverColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    SetVisited(m_bVisited);
    Refresh();
}

void CHyperLink::OnLinkClicked() {
    const int code = OpenHyperlinkTarget(FromWx(GetURL()));
    m_bVisited = code > 32;
    ApplyColours();
    if (!m_bVisited) {
        wxBell();
        ShowMessageBox(GetHyperlinkErrorText(code), LoadResString(57344), MB_OK | MB_ICONWARNING);
    }
}
