// The export option dialog: where and what to export. It shows an export option model and hands
// every change of its controls to it; the model checks OK and sets the projects' export flags.
#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/treelist.h>

#include "ui/model/ExportOptionModel.h"

class wxComboBox;
class wxRadioButton;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

// Browse's two pickers on the desktop.
class CWxExportBrowser : public IExportBrowser {
public:
    explicit CWxExportBrowser(wxWindow* parent) : m_pParent(parent) {}
    bool BrowseForFolder(CString& folder) override;
    bool BrowseForCsvFile(const CString& folder, const CString& name, CString& path) override;

private:
    wxWindow* m_pParent;
};

class CExportOptionDlg : public wxDialog {
public:
    CExportOptionDlg(wxWindow* parent, CExportOptionModel& model);

    // IDOK or IDCANCEL, through the dialog runner.
    int DoModal();

    CExportOptionModel& m_model;
    wxTextCtrl* m_pLocation = nullptr;
    wxRadioButton* m_pRangeAll = nullptr;
    wxRadioButton* m_pRangeFirst = nullptr;
    wxTextCtrl* m_pCount = nullptr;
    wxSpinButton* m_pSpin = nullptr;
    wxTreeListCtrl* m_pTree = nullptr;
    wxComboBox* m_pTemplate = nullptr;
    wxComboBox* m_pExtension = nullptr;
    wxComboBox* m_pDefaultPage = nullptr;
    // The tree's items by the model's item index.
    std::vector<wxTreeListItem> m_items;

private:
    void FillTree();
    // Check marks and expansion as the model has them.
    void ShowTreeState();
    void UpdateEnabled();
    // The spin button at the count typed, when it is in range.
    void SyncSpin();
    // The controls' texts into the model.
    void ReadControls();
    void OnItemChecked(wxTreeListEvent& event);
    void OnBrowse();
    void OnOK();
    int IndexOf(const wxTreeListItem& item) const;
};
