// The export commands without their windows: Export to HTML and to CSV of the main window, and
// a list's Export to CSV and to HTML. Each opens its dialog, runs the exporter, remembers the
// export path only after a success and offers to open what was written.
#pragma once

#include "platform/String.h"

class CExportOptionModel;
class IListSource;

// What the commands need of the desktop.
class IExportCommandHost {
public:
    virtual ~IExportCommandHost() = default;
    // The main window's renumbering of duplicate project ids (it saves config.ml and refills
    // the tree when it renumbers).
    virtual void RenumberIfNeeded() = 0;
    // The export option dialog over model; IDOK or IDCANCEL.
    virtual int RunExportOptionDialog(CExportOptionModel& model) = 0;
    // The "Succeeded" box; IDOK for "View exported file".
    virtual int RunExportResultDialog() = 0;
    // The save dialog of a list's CSV export, starting in folder with name typed when they are
    // not empty; it asks itself before replacing the name as typed.
    virtual bool ChooseListCsvFile(const CString& folder, const CString& name, CString& path) = 0;
    // The wait cursor while the CSV file of the projects is written.
    virtual void SetBusy(bool busy) {}
};

// Each returns true when something was exported.
bool RunExportHtmlCommand(IExportCommandHost& host, const CString& documentsFolder);
bool RunExportCsvCommand(IExportCommandHost& host, const CString& documentsFolder);
bool RunExportListHtmlCommand(IExportCommandHost& host, const IListSource& list, const CString& documentsFolder);
bool RunExportListCsvCommand(IExportCommandHost& host, const IListSource& list);

// Renumbers duplicate project ids and saves config.ml at configPath; true when it renumbered.
// The main window's RenumberIfNeeded does this and then refills its tree.
bool RenumberProjectsIfNeeded(const CString& configPath);
