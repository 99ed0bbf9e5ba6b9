// A web or file link in a dialog: underlined, blue, purple once opened, the highlight colour
// under the pointer; a click opens the target with the desktop and reports a failure.
#pragma once

#include <wx/hyperlink.h>

#include "platform/String.h"

class CHyperLink : public wxGenericHyperlinkCtrl {
public:
    // Without a target the text is the target, and without a text the target is the text.
    CHyperLink(wxWindow* parent, wxWindowID id, const CString& text, const CString& target = CString());

    void SetLinkTarget(const CString& target);
    bool IsVisited() const { return m_bVisited; }
    // Opens the target; what a click does.
    void OnLinkClicked();

private:
    void ApplyColours();
    bool m_bVisited = false;
};
