// The HTML report: a small static web site built from a report template. The template's files
// are copied into the output folder, one page per exported project is written from the
// template's pieces and tables of the project's statistics, and with several projects an index
// page, a left-menu page and "menu.js" tie the pages together. Detail records are read one at
// a time from ostat.dat through the data manager. UI thread only; one generator per export.
#pragma once

#include <string>
#include <string_view>

#include "engine/AdwordItem.h"
#include "engine/PrjStatData.h"
#include "engine/SearchResultItem.h"
#include "platform/String.h"
#include "report/ListColumns.h"

class CGridGenerator;
class IListSource;
class CProjectArray;
class CQLProject;
class CQuillaryDataManager;
class CReportOption;
class CReportTemplate;
class CTFile;

class CReportGenerator {
public:
    // The projects and their statistics come from data; the records of the sections are read
    // into the generator's own objects, never into the data manager's loaded-detail slots.
    explicit CReportGenerator(CQuillaryDataManager& data) : m_data(data) {}
    CReportGenerator(const CReportGenerator&) = delete;
    CReportGenerator& operator=(const CReportGenerator&) = delete;

    // Writes the report of every project with an export flag set; rowLimit 0 or less means no
    // limit. Every failure the user must know of is shown here; the result only says whether
    // the report is complete.
    bool GenerateHtmlReport(const CString& outputFolder, int rowLimit, const CString& templateName,
                            const CString& indexPageName, const CString& pageExtension);
    CString GetIndexPath() const { return m_strIndexPath; }
    // Writes one list as the user sees it as one page of the template (report/ListHtmlExport.cpp).
    bool ExportListHtml(const IListSource& list, const CString& templateName, const CString& outputFolder,
                        const CString& indexPageName, const CString& pageExtension);

    // Fills the %name% placeholders of a template piece from the generator's state; always true.
    static bool ExpandTemplate(const CReportOption& option, const std::string& piece, CReportGenerator& generator,
                               std::string& output);
    // Expands the header or footer text of one of the template's piece styles and writes it;
    // false when no template is set (logged) or the write fails. The six writers below are
    // this one function, each for its piece.
    template <auto Style, auto Piece>
    static bool WriteStylePiece(const CReportOption& option, CTFile& file, CReportGenerator& generator);
    using PieceWriter = bool (*)(const CReportOption& option, CTFile& file, CReportGenerator& generator);
    static const PieceWriter WritePageHeader;
    static const PieceWriter WritePageFooter;
    static const PieceWriter WriteSectionHeader;
    static const PieceWriter WriteSectionFooter;
    static const PieceWriter WriteTableHeader;
    static const PieceWriter WriteTableFooter;

    // Shared with the export of a single list.
    bool SelectCurrentProject();
    bool CopyTemplateFiles(const CString& outputFolder);
    CString BuildIndexPath() const;
    CString GetProjectPageName(int projectIndex) const;
    CString GetDefaultCategoryFile() const;
    void AddGridColumns(const CListColInitParam* columns);
    // The table builder takes its row classes from the chosen template.
    void UseTemplateRowClasses();
    static bool WriteAnchor(CTFile& file, const CString& name);
    bool WriteMenuScript();
    std::string BuildNoScriptMenu() const;
    bool WriteIndexPage();
    bool WriteLeftMenuPage();

    CQuillaryDataManager& m_data;
    CReportTemplate* m_pTemplate = nullptr;
    CQLProject* m_pCurProject = nullptr;
    CGridGenerator* m_pGrid = nullptr;
    CString m_strTitle;
    CString m_strOutputFolder;
    CString m_strIndexPath;
    CString m_strIndexPageName;
    CString m_strPageExtension;

private:
    bool WriteProjectPage(int projectIndex, int rowLimit, int exportedCount);
    bool WritePageBody(int projectIndex, int rowLimit, const CReportOption& option, CTFile& file);
    bool WriteTable(const CReportOption& option, CTFile& file);
    bool WriteKeywordSection(int projectIndex, const CString& keyword, int rowLimit, const CReportOption& option,
                             CTFile& file);
    bool WriteCompetitorSection(int projectIndex, const CString& domain, int rowLimit, const CReportOption& option,
                                CTFile& file);
    bool WritePiece(const CReportOption& option, const std::string& piece, CTFile& file);

    // The records of the section being written.
    CKeywordResultData m_keywordRecord;
    CDomainResultData m_domainRecord;
};

// The sort orders of the lists: ascending, -1, 0 or 1. Keywords by their ad count, competitors
// by their number of keywords with an ad, ads by order number, results by position.
int CompareSummaryEntries(const CPrjKeywordData& a, const CPrjKeywordData& b);
int CompareSummaryEntries(const CPrjDomainData& a, const CPrjDomainData& b);
int CompareAdEntries(const CAdwordItem& a, const CAdwordItem& b);
int CompareResultEntries(const CSearchResultItem& a, const CSearchResultItem& b);

// True when no project after projectIndex is exported; false for an index past the list.
bool IsLastExportedProject(const CProjectArray& projects, int projectIndex);
// True when any of the project's six export flags is set.
bool IsProjectExported(const CQLProject& project);

// Text from web pages made safe to stand in HTML text: '<' and '>' as entities, '&' left alone
// so that the entities a page already holds still read as it showed them.
CString EscapePageText(const CString& text);
// A string-table text with its one "%s" replaced by arg, joined rather than formatted, so that
// a long name is never cut.
CString FillMessage(unsigned int stringId, const CString& arg);
// The message boxes of the exports: OK only, the application title as caption.
void ShowExportMessage(const CString& text);
// Ends a file that an export opened with CTFile::OpenReplacing: renamed into place when the
// export wrote it completely and every write succeeded; otherwise dropped, so the file of the
// earlier export stays whole. A failed write shows the message stringId filled with the path;
// an export stopped for another reason shows nothing. True when the new file is in place.
bool FinishExportFile(CTFile& file, bool complete, unsigned int stringId);
