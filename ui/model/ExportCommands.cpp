#include "ui/model/ExportCommands.h"

#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/PathUtil.h"
#include "lib/src/Tovan/ReportOutputFolderNameMacroManager.h"
#include "platform/Hooks.h"
#include "platform/Utf.h"
#include "report/CsvExport.h"
#include "report/ReportGenerator.h"
#include "ui/model/ExportOptionModel.h"

namespace {

// The dialog starts at the remembered export path when there is one.
bool RunOptionDialog(IExportCommandHost& host, CExportOptionModel& dialog) {
    const CString& stored = CQuillaryDataManager::GetInstance().m_strExportPath;
    if (!stored.IsEmpty())
        dialog.m_strExportLocation = stored;
    return host.RunExportOptionDialog(dialog) == IDOK;
}

CString Expand(const CString& location) {
    CReportOutputFolderNameMacroManager macros;
    CString out;
    macros.ExpandMacros(location, out);
    return out;
}

// After a success: the path is remembered as typed (so date macros expand anew next time) and
// the result box may open what was written.
void Finish(IExportCommandHost& host, const CString& storedPath, const CString& written) {
    CQuillaryDataManager::GetInstance().m_strExportPath = storedPath;
    if (host.RunExportResultDialog() == IDOK)
        ShellOpenTarget(NativePath(written));
}

} // namespace

bool RenumberProjectsIfNeeded(const CString& configPath) {
    CQuillaryDataManager& dm = CQuillaryDataManager::GetInstance();
    if (!dm.NeedsRenumbering())
        return false;
    dm.RenumberProjectIds();
    if (!configPath.IsEmpty() && !dm.SaveConfigFile(configPath))
        VARNOLT_LOG_ERROR("failed in saving the renumbered projects");
    return true;
}

bool RunExportHtmlCommand(IExportCommandHost& host, const CString& documentsFolder) {
    // The dialog finds projects by id: duplicates would share one project's checks.
    host.RenumberIfNeeded();
    CExportOptionModel dialog(0, documentsFolder);
    dialog.m_nRangeMode = 1;
    if (!RunOptionDialog(host, dialog))
        return false;
    CReportGenerator generator(CQuillaryDataManager::GetInstance());
    if (!generator.GenerateHtmlReport(Expand(dialog.m_strExportLocation), dialog.m_nMaxItems, dialog.m_strTemplateName,
                                      dialog.m_strDefaultPage, dialog.m_strExtension))
        return false;
    Finish(host, dialog.m_strExportLocation, generator.GetIndexPath());
    return true;
}

bool RunExportCsvCommand(IExportCommandHost& host, const CString& documentsFolder) {
    host.RenumberIfNeeded();
    CExportOptionModel dialog(1, documentsFolder);
    if (!RunOptionDialog(host, dialog))
        return false;
    const CString path = Expand(dialog.m_strExportLocation);
    host.SetBusy(true);
    const bool written = ExportProjectsCsv(CQuillaryDataManager::GetInstance(), path, dialog.m_nMaxItems);
    host.SetBusy(false);
    if (!written)
        return false;
    Finish(host, dialog.m_strExportLocation, path);
    return true;
}

bool RunExportListHtmlCommand(IExportCommandHost& host, const IListSource& list, const CString& documentsFolder) {
    host.RenumberIfNeeded();
    CExportOptionModel dialog(2, documentsFolder);
    if (!RunOptionDialog(host, dialog))
        return false;
    CReportGenerator generator(CQuillaryDataManager::GetInstance());
    if (!generator.ExportListHtml(list, u"general", Expand(dialog.m_strExportLocation), dialog.m_strDefaultPage,
                                  dialog.m_strExtension))
        return false;
    Finish(host, dialog.m_strExportLocation, generator.GetIndexPath());
    return true;
}

bool RunExportListCsvCommand(IExportCommandHost& host, const IListSource& list) {
    const CsvSaveDialog dialog = [&host](const CString& folder, const CString& name, CString& path) {
        return host.ChooseListCsvFile(folder, name, path);
    };
    CString path;
    if (!ChooseCsvFile(dialog, CQuillaryDataManager::GetInstance().m_strExportPath, path))
        return false;
    if (!ExportListCsv(list, path))
        return false;
    Finish(host, GetParentFolder(path), path);
    return true;
}
