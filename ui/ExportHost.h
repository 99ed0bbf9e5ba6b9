// The export commands' desktop: the export dialogs, the list CSV's save dialog and the wait
// cursor. The main window adds its renumbering of projects; a list without a main window uses
// this one as it stands.
#pragma once

#include "ui/model/ExportCommands.h"

class wxWindow;

class CWxExportHost : public IExportCommandHost {
public:
    explicit CWxExportHost(wxWindow* parent) : m_pDialogParent(parent) {}

    void RenumberIfNeeded() override {}
    int RunExportOptionDialog(CExportOptionModel& model) override;
    int RunExportResultDialog() override;
    bool ChooseListCsvFile(const CString& folder, const CString& name, CString& path) override;
    void SetBusy(bool busy) override;

private:
    wxWindow* m_pDialogParent;
};

// The user's documents folder, where exports go by default; not created here.
CString GetExportDocumentsFolder();
