// The About box: the program's icon, name and version, and links to its home page and support.
#pragma once

#include "ui/HtmlHelpDialog.h"

class CHyperLink;

class CAboutDlg : public CHtmlHelpDialog {
public:
    explicit CAboutDlg(wxWindow* parent);

    CHyperLink* m_pHomePage = nullptr;
    CHyperLink* m_pFeedback = nullptr;
};
