// The Options dialog: a tree of two pages, General and Proxy, over the headless option pages.
// OK checks every page and brings up the first one whose fields do not pass.
#pragma once

#include <wx/panel.h>

#include "ui/HtmlHelpDialog.h"
#include "ui/model/OptionPagesModel.h"

class wxCheckBox;
class wxChoice;
class wxTextCtrl;
class wxTreebook;

class COptionGeneralPage : public wxPanel {
public:
    COptionGeneralPage(wxWindow* parent, COptionGeneralModel& model);
    bool ReadControls();
    wxTextCtrl* Field(int id) const;

private:
    void SetupSpins(wxSizer* row, int editId, int spinId);
    void FillDepthCombo();
    void OnSleepClicked();

    COptionGeneralModel& m_model;
    wxChoice* m_cbDepth = nullptr;
    wxCheckBox* m_chkSleep = nullptr;
};

class COptionProxyPage : public wxPanel {
public:
    COptionProxyPage(wxWindow* parent, COptionProxyModel& model);
    bool ReadControls();

private:
    void OnAuthClicked();

    COptionProxyModel& m_model;
    wxTextCtrl* m_editServer = nullptr;
    wxTextCtrl* m_editPort = nullptr;
    wxCheckBox* m_chkAuth = nullptr;
    wxTextCtrl* m_editUser = nullptr;
    wxTextCtrl* m_editPassword = nullptr;
};

class COptionDlg : public CHtmlHelpDialog {
public:
    COptionDlg(wxWindow* parent, COptionDlgModel& model);
    wxTreebook* GetBook() const { return m_pBook; }

private:
    void OnOk(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);

    COptionDlgModel& m_model;
    wxTreebook* m_pBook = nullptr;
    COptionGeneralPage* m_pageGeneral = nullptr;
    COptionProxyPage* m_pageProxy = nullptr;
};
