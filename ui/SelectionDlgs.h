// The check-box list dialogs: the projects to analyse, the columns to copy, and the keywords
// other projects already hold. Each shows the rows of its headless model and reads the boxes
// back on its confirming button.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/dialog.h>

#include "report/ListColumns.h"
#include "ui/model/ProjectSheetModel.h"
#include "ui/model/SelectionDlgModel.h"

class CCheckListCtrl;

constexpr int IDC_PRJSEL_LIST = 1014;
constexpr int IDC_COLSEL_LIST = 1016;
constexpr int IDC_DUP_LIST = 1026;

class CPrjSelDlg : public wxDialog {
public:
    // ids: the projects ticked at the start; after OK the ticked ones in the rows' order.
    CPrjSelDlg(wxWindow* parent, std::vector<uint32_t>& ids);
    CCheckListCtrl* GetList() const { return m_pList; }

private:
    void SetupColumns();
    void FillProjects();
    void OnOk(wxCommandEvent& event);

    std::vector<uint32_t>& m_arrIds;
    std::vector<CSelectionRow> m_rows;
    CCheckListCtrl* m_pList = nullptr;
};

class CColSelDlg : public wxDialog {
public:
    CColSelDlg(wxWindow* parent, const std::vector<CListColInitParam>& columns, std::vector<int32_t>& states);
    CCheckListCtrl* GetList() const { return m_pList; }

private:
    void SetupColumn();
    void FillColumns();
    void OnOk(wxCommandEvent& event);

    const std::vector<CListColInitParam>& m_arrColumns;
    std::vector<int32_t>& m_arrStates;
    CCheckListCtrl* m_pList = nullptr;
};

class CDupKeywordsDlg : public wxDialog {
public:
    CDupKeywordsDlg(wxWindow* parent, std::vector<CDupKeywordItem>& items);
    CCheckListCtrl* GetList() const { return m_pList; }

private:
    void FillList();
    void ReadChecks();
    void OnRemove(wxCommandEvent& event);

    std::vector<CDupKeywordItem>& m_arrItems;
    CCheckListCtrl* m_pList = nullptr;
};

// The sheet's prompt: the dialog above, run modally over parent.
class CDupKeywordsPromptWx : public IDupKeywordsPrompt {
public:
    explicit CDupKeywordsPromptWx(wxWindow* parent) : m_pParent(parent) {}
    int Run(std::vector<CDupKeywordItem>& items) override;

private:
    wxWindow* m_pParent;
};
