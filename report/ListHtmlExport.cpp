// The export of one list as one HTML page; a member of the report generator, kept apart from
// the report itself.
#include <vector>

#include "lib/src/Tovan/FolderUtil.h"
#include "lib/src/Tovan/GridGenerator.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/PathUtil.h"
#include "lib/src/Tovan/ReportOption.h"
#include "lib/src/Tovan/ReportTemplate.h"
#include "lib/src/Tovan/ReportTemplateManager.h"
#include "lib/src/Tovan/TFile.h"
#include "lib/src/Tovan/Utf8.h"
#include "report/ListSource.h"
#include "report/MainFrameLink.h"
#include "report/ReportGenerator.h"
#include "report/ReportStringIds.h"

bool CReportGenerator::ExportListHtml(const IListSource& list, const CString& templateName, const CString& outputFolder,
                                      const CString& indexPageName, const CString& pageExtension) {
    m_strOutputFolder = outputFolder;
    // A folder that cannot be made shows up as the page that cannot be created.
    CreateDirectoryTree(m_strOutputFolder);
    SelectCurrentProject();
    const IMainFrameLink* frame = GetMainFrameLink();
    m_strTitle = frame ? frame->GetListTitle(list.GetTitleKind()) : CString();

    m_pTemplate = CReportTemplateManager::GetInstance().FindTemplate(ToUtf8String(templateName));
    if (!m_pTemplate) {
        VARNOLT_LOG_ERROR("no report template is loaded");
        return false;
    }
    if (!CopyTemplateFiles(m_strOutputFolder))
        return false;
    m_strIndexPath = PathJoin(m_strOutputFolder, indexPageName + u"." + pageExtension);

    CTFile file;
    if (!file.OpenReplacing(m_strIndexPath, u"wt")) {
        VARNOLT_LOG_ERROR("failed in creating the list page");
        ShowExportMessage(FillMessage(ReportString::kCreateFailed, m_strIndexPath));
        return false;
    }
    const CReportOption option(m_strTitle, m_strTitle);

    m_pGrid->Reset();
    UseTemplateRowClasses();
    std::vector<CListColInitParam> columns = list.GetColumns();
    const int columnCount = static_cast<int>(columns.size());
    columns.push_back({}); // the end row the table walk stops at
    AddGridColumns(columns.data());

    const int rows = list.GetItemCount();
    m_pGrid->SetRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        m_pGrid->SetCell(r, kRowNumberCell, r + 1);
        for (int c = 0; c < columnCount; ++c) {
            const CString text = list.GetItemText(r, c);
            // The cells hold what the result pages said: shown as text, never as markup.
            if (columns[static_cast<size_t>(c)].nColType == eColumnUrl)
                m_pGrid->SetLinkCell(r, ReportCell(c), text,
                                     text.Find(u"://") >= 0 ? text : CString(u"http://") + text);
            else
                m_pGrid->SetCell(r, ReportCell(c), EscapePageText(text));
        }
    }

    const bool written = WritePageHeader(option, file, *this) && WriteSectionHeader(option, file, *this) &&
                         WriteTableHeader(option, file, *this) && m_pGrid->WriteHeaderRow(file) &&
                         m_pGrid->WriteRows(file) && WriteTableFooter(option, file, *this) &&
                         WriteSectionFooter(option, file, *this) && WritePageFooter(option, file, *this);
    return FinishExportFile(file, written, ReportString::kCreateFailed);
}
