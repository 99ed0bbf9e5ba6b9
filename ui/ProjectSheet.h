// The project sheet: the General page (name and search setting) and the Keywords page, as a
// wizard for a new project or a sheet with OK for an edit. Its data and checks are the headless
// CProjectSheetModel's; these windows show them and read them back.
#pragma once

#include <vector>

#include <wx/panel.h>
#include <wx/textctrl.h>

#include "ui/HtmlHelpDialog.h"
#include "ui/model/ProjectSheetModel.h"

class wxChoice;
class wxStaticText;

// The keyword list: a multi-line edit whose paste drops what follows a tab when asked to.
class CKeywordsEdit : public wxTextCtrl {
public:
    CKeywordsEdit(wxWindow* parent, wxWindowID id);

private:
    void OnPaste(wxClipboardTextEvent& event);
    void OnKeyDown(wxKeyEvent& event);
};

class CQuillaryProjectGeneralPage : public wxPanel {
public:
    CQuillaryProjectGeneralPage(wxWindow* parent, CProjectGeneralModel& model);
    // The controls into the model; false (message shown, focus moved) when they do not pass.
    bool ReadControls();

    wxTextCtrl* m_editName = nullptr;
    wxChoice* m_cbGoogleDomain = nullptr;
    wxChoice* m_cbLanguage = nullptr;
    wxChoice* m_cbCountry = nullptr;
    wxChoice* m_cbRegion = nullptr;
    wxStaticText* m_stcRegion = nullptr;
    wxStaticText* m_stcCity = nullptr;
    wxChoice* m_cbCity = nullptr;

private:
    void FillRegionCombo();
    void FillCityCombo();
    void OnCountrySelChange(wxCommandEvent& event);
    void OnRegionSelChange(wxCommandEvent& event);

    CProjectGeneralModel& m_model;
};

class CQuillaryProjectKeywordsPage : public wxPanel {
public:
    CQuillaryProjectKeywordsPage(wxWindow* parent, CProjectKeywordsModel& model);
    bool ReadControls();
    void ShowKeywords();
    void UpdateLineCount();
    void OnSelectPresetKeyword();

    CKeywordsEdit* m_editKeywords = nullptr;
    wxStaticText* m_stcLineCount = nullptr;

private:
    void OnKeywordTool(wxCommandEvent& event);
    CProjectKeywordsModel& m_model;
};

class CQuillaryProjectSheet : public CTovanPropertySheet, public IProjectSheetPages {
public:
    // title: empty for the wizard; the sheet's title otherwise.
    CQuillaryProjectSheet(wxWindow* parent, CProjectSheetModel& model, bool wizard, const wxString& title);

    CQuillaryProjectGeneralPage* m_pageGeneral = nullptr;
    CQuillaryProjectKeywordsPage* m_pageKeywords = nullptr;

    // IProjectSheetPages
    bool ReadGeneralPage() override { return m_pageGeneral->ReadControls(); }
    bool ReadKeywordsPage() override { return m_pageKeywords->ReadControls(); }
    void ActivateKeywordsPage() override;
    void ShowKeywords() override { m_pageKeywords->ShowKeywords(); }

protected:
    void FocusPage(int page) override;

private:
    void OnConfirm(wxCommandEvent& event);
    CProjectSheetModel& m_model;
};

// The keyword-tool page of the maker's site.
CString GetKeywordToolUrl();
