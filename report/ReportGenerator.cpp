#include "report/ReportGenerator.h"

#include <algorithm>
#include <vector>

#include "engine/DetailReadScope.h"
#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/FileCopy.h"
#include "lib/src/Tovan/FolderUtil.h"
#include "lib/src/Tovan/GridGenerator.h"
#include "lib/src/Tovan/HtmlText.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/NumberFormat.h"
#include "lib/src/Tovan/PathUtil.h"
#include "lib/src/Tovan/ReportOption.h"
#include "lib/src/Tovan/ReportTemplate.h"
#include "lib/src/Tovan/ReportTemplateManager.h"
#include "lib/src/Tovan/TFile.h"
#include "lib/src/Tovan/TextUtil.h"
#include "lib/src/Tovan/Utf8.h"
#include "platform/Clock.h"
#include "platform/Hooks.h"
#include "report/MainFrameLink.h"
#include "report/ReportEntries.h"
#include "report/ReportStringIds.h"
#include "res/StringTable.h"

namespace {

constexpr size_t kNoScriptMenuReserve = 30000;

CString SafeName(const CString& text) { return MakeSafeName(text, u""); }

CString LinkTarget(const CString& url) { return url.Find(u"://") >= 0 ? url : CString(u"http://") + url; }

CString SectionTitle(unsigned kindId, const CString& name) { return LoadResString(kindId) + u": [" + name + u"]\n"; }

CString ReportTitle(unsigned kindId, const CString& name, unsigned reportId) {
    return LoadResString(kindId) + u": [" + name + u"] " + LoadResString(reportId) + u" Report\n";
}

// A cell that links to the section of that keyword or competitor on the same page.
void SetSectionLinkCell(CGridGenerator& grid, int row, int column, const CString& name) {
    grid.SetLinkCell(row, ReportCell(column), name, u"#" + SafeName(name));
}

// The ad columns of both ad tables.
void SetAdCells(CGridGenerator& grid, int row, const CAdwordItem& ad) {
    grid.SetCell(row, ReportCell(AdCols::Title), EscapePageText(ad.m_strTitle));
    grid.SetLinkCell(row, ReportCell(AdCols::Link), ad.m_strDisplayUrl, LinkTarget(ad.m_strDisplayUrl));
    grid.SetCell(row, ReportCell(AdCols::Description), EscapePageText(ad.m_strDescription));
    grid.SetCell(row, ReportCell(AdCols::Page), ad.m_nPage);
    grid.SetCell(row, ReportCell(AdCols::Order), ad.m_nOrder);
    grid.SetCell(row, ReportCell(AdCols::TopSpot), ad.m_bTopSpot ? "Y" : "N");
}

// The result columns of both result tables.
void SetResultCells(CGridGenerator& grid, int row, const CSearchResultItem& result) {
    grid.SetCell(row, ReportCell(ResultCols::Title), EscapePageText(result.m_strTitle));
    grid.SetLinkCell(row, ReportCell(ResultCols::Url), result.m_strUrl, LinkTarget(result.m_strUrl));
    grid.SetCell(row, ReportCell(ResultCols::Position), result.m_nPosition);
}

std::string ReturnLine(unsigned listTitleId, unsigned kindId) {
    return "<a href=\"#" + ToUtf8String(SafeName(LoadResString(listTitleId))) + "\">Return to " +
           ToUtf8String(LoadResString(kindId)) + " list</a><br/><br/>";
}

// A placeholder value never carries a zero byte: the piece is written as a C string and would
// end there.
void AppendValue(std::string& out, std::string_view value) {
    for (size_t start = 0; start < value.size();) {
        size_t zero = value.find('\0', start);
        if (zero == std::string_view::npos)
            zero = value.size();
        out.append(value.substr(start, zero - start));
        start = zero + 1;
    }
}

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool CloseChecked(CTFile& file) { return FinishExportFile(file, true, ReportString::kCreateFailed); }

bool OpenOrShow(CTFile& file, const CString& path, const char16_t* mode) {
    if (file.OpenReplacing(path, mode))
        return true;
    VARNOLT_LOG_ERROR("failed in creating a report file");
    ShowExportMessage(FillMessage(ReportString::kCreateFailed, path));
    return false;
}

} // namespace

int CompareSummaryEntries(const CPrjKeywordData& a, const CPrjKeywordData& b) {
    return CompareValues(a.m_nAdCount, b.m_nAdCount);
}

int CompareSummaryEntries(const CPrjDomainData& a, const CPrjDomainData& b) {
    return CompareValues(a.m_nAdKeywords, b.m_nAdKeywords);
}

int CompareAdEntries(const CAdwordItem& a, const CAdwordItem& b) { return CompareValues(a.m_nOrder, b.m_nOrder); }

int CompareResultEntries(const CSearchResultItem& a, const CSearchResultItem& b) {
    return CompareValues(a.m_nPosition, b.m_nPosition);
}

bool IsProjectExported(const CQLProject& p) {
    return p.m_bExportKeywordSummary || p.m_bExportKeywordAdWords || p.m_bExportKeywordResults ||
           p.m_bExportCompetitorSummary || p.m_bExportCompetitorAdWords || p.m_bExportCompetitorResults;
}

bool IsLastExportedProject(const CProjectArray& projects, int projectIndex) {
    if (projectIndex < 0 || projectIndex >= projects.GetSize())
        return false;
    for (int i = projectIndex + 1; i < projects.GetSize(); ++i)
        if (IsProjectExported(projects[i]))
            return false;
    return true;
}

CString FillMessage(unsigned int stringId, const CString& arg) {
    CString text = LoadResString(stringId);
    const int at = text.Find(u"%s");
    if (at < 0)
        return text;
    return text.Left(at) + arg + text.Mid(at + 2);
}

void ShowExportMessage(const CString& text) { ShowMessageBox(text, LoadResString(ReportString::kAppTitle), MB_OK); }

bool FinishExportFile(CTFile& file, bool complete, unsigned int stringId) {
    const CString path = file.GetPath();
    if (complete && file.Close())
        return true;
    // Close has already dropped a file whose writes failed; a stopped export drops it here.
    const bool writeFailed = complete || file.HasFailed();
    file.Abandon();
    if (writeFailed) {
        VARNOLT_LOG_ERROR("failed in writing an export file");
        ShowExportMessage(FillMessage(stringId, path));
    }
    return false;
}

bool CReportGenerator::GenerateHtmlReport(const CString& outputFolder, int rowLimit, const CString& templateName,
                                          const CString& indexPageName, const CString& pageExtension) {
    // Every record of every page is read through one open ostat.dat per project.
    CDetailReadScope detailReads;
    m_strOutputFolder = outputFolder;
    m_strIndexPageName = indexPageName;
    m_strPageExtension = pageExtension;
    // A folder that cannot be made shows up as the first file that cannot be created.
    CreateDirectoryTree(m_strOutputFolder);
    SelectCurrentProject();

    m_pTemplate = CReportTemplateManager::GetInstance().FindTemplate(ToUtf8String(templateName));
    if (!m_pTemplate) {
        VARNOLT_LOG_ERROR("no report template is loaded");
        return false;
    }
    UseTemplateRowClasses();

    if (!CopyTemplateFiles(m_strOutputFolder))
        return false;
    m_strIndexPath = BuildIndexPath();

    const CProjectArray& projects = m_data.m_arrProjects;
    int exported = 0;
    for (int i = 0; i < projects.GetSize(); ++i)
        if (IsProjectExported(projects[i]))
            ++exported;
    for (int i = 0; i < projects.GetSize(); ++i)
        if (IsProjectExported(projects[i]) && !WriteProjectPage(i, rowLimit, exported))
            return false;

    if (exported > 1) {
        if (!WriteMenuScript())
            return false;
        m_strTitle = FillMessage(ReportString::kAppReport, LoadResString(ReportString::kAppTitle));
        if (!WriteIndexPage() || !WriteLeftMenuPage())
            return false;
    }
    return true;
}

bool CReportGenerator::SelectCurrentProject() {
    m_strIndexPath.Empty();
    m_pGrid = &CGridGenerator::GetInstance();
    m_pCurProject = nullptr;
    int id = 0;
    const IMainFrameLink* frame = GetMainFrameLink();
    const int index = frame && frame->GetCurrentProjectId(id) ? m_data.FindProjectById(id) : -1;
    if (index < 0) {
        VARNOLT_LOG_ERROR("the main window shows no project");
        return true;
    }
    m_pCurProject = &m_data.m_arrProjects[index];
    return true;
}

bool CReportGenerator::CopyTemplateFiles(const CString& outputFolder) {
    if (!m_pTemplate)
        return false;
    for (const CString& name : m_pTemplate->m_arrCopyFiles) {
        const CString source = m_pTemplate->GetFullPath(name);
        const CString destination = PathJoin(outputFolder, source.Mid(GetFileNamePart(source)));
        // A name that leaves the template folder could copy any file the user can read into
        // the folder the user publishes.
        if (!m_pTemplate->IsInsideFolder(name) || !CopyRegularFile(source, destination)) {
            VARNOLT_LOG_ERROR("failed in copying a template file");
            ShowExportMessage(CString(u"Failed in copying ") + source + u" to " + destination);
            return false;
        }
    }
    return true;
}

CString CReportGenerator::BuildIndexPath() const {
    return PathJoin(m_strOutputFolder, m_strIndexPageName + u"." + m_strPageExtension);
}

CString CReportGenerator::GetProjectPageName(int projectIndex) const {
    return CString(u"prj") + FormatString(u"%d", projectIndex) + u"." + m_strPageExtension;
}

CString CReportGenerator::GetDefaultCategoryFile() const {
    const CProjectArray& projects = m_data.m_arrProjects;
    for (int i = 0; i < projects.GetSize(); ++i)
        if (IsProjectExported(projects[i]))
            return GetProjectPageName(i);
    return CString();
}

void CReportGenerator::AddGridColumns(const CListColInitParam* columns) {
    // The untitled first column holds the row number; the table builder centres it.
    m_pGrid->AddColumn("", "", "", true, true);
    for (int i = 0; columns && !IsColumnTableEnd(columns[i]); ++i) {
        const bool right = columns[i].nFormat == LVCFMT_RIGHT;
        m_pGrid->AddColumn(ToUtf8String(LoadResString(columns[i].nTitleId)), "", right ? "right" : "left", right,
                           false);
    }
}

bool CReportGenerator::WriteAnchor(CTFile& file, const CString& name) {
    const std::string safe = ToUtf8String(SafeName(name));
    return file.WriteString("<a name=\"" + safe + "\" id=\"" + safe + "\"></a>\n");
}

bool CReportGenerator::WritePiece(const CReportOption& option, const std::string& piece, CTFile& file) {
    std::string out;
    ExpandTemplate(option, piece, *this, out);
    // Written as a C string: up to the first zero byte.
    return file.WriteString(std::string_view(out).substr(0, out.find('\0')));
}

namespace {

bool NoTemplate() {
    VARNOLT_LOG_ERROR("no report template is set");
    return false;
}

} // namespace

void CReportGenerator::UseTemplateRowClasses() {
    const CTemplateTableStyle& style = m_pTemplate->m_TableStyle;
    m_pGrid->m_strTitleClass = style.m_strTitleRowClass;
    m_pGrid->m_strOddClass = style.m_strOddRowClass;
    m_pGrid->m_strEvenClass = style.m_strEvenRowClass;
    m_pGrid->m_strSummaryClass = style.m_strSummaryRowClass;
    m_pGrid->m_strSolidClass = style.m_strSolidRowClass;
    m_pGrid->m_strWeekendClass = style.m_strWeekendRowClass;
}

template <auto Style, auto Piece>
bool CReportGenerator::WriteStylePiece(const CReportOption& option, CTFile& file, CReportGenerator& generator) {
    const CReportTemplate* t = generator.m_pTemplate;
    return t ? generator.WritePiece(option, (t->*Style).*Piece, file) : NoTemplate();
}

using PieceStyle = CTemplatePieceStyle;
const CReportGenerator::PieceWriter CReportGenerator::WritePageHeader =
    &WriteStylePiece<&CReportTemplate::m_PageStyle, &PieceStyle::m_strHeaderText>;
const CReportGenerator::PieceWriter CReportGenerator::WritePageFooter =
    &WriteStylePiece<&CReportTemplate::m_PageStyle, &PieceStyle::m_strFooterText>;
const CReportGenerator::PieceWriter CReportGenerator::WriteSectionHeader =
    &WriteStylePiece<&CReportTemplate::m_SectionStyle, &PieceStyle::m_strHeaderText>;
const CReportGenerator::PieceWriter CReportGenerator::WriteSectionFooter =
    &WriteStylePiece<&CReportTemplate::m_SectionStyle, &PieceStyle::m_strFooterText>;
const CReportGenerator::PieceWriter CReportGenerator::WriteTableHeader =
    &WriteStylePiece<&CReportTemplate::m_TableStyle, &PieceStyle::m_strHeaderText>;
const CReportGenerator::PieceWriter CReportGenerator::WriteTableFooter =
    &WriteStylePiece<&CReportTemplate::m_TableStyle, &PieceStyle::m_strFooterText>;

bool CReportGenerator::ExpandTemplate(const CReportOption& option, const std::string& piece,
                                      CReportGenerator& generator, std::string& output) {
    output.clear();
    output.reserve(piece.size() * 2);
    const size_t n = piece.size();
    size_t i = 0;
    while (i < n) {
        if (piece[i] != '%') {
            const size_t next = piece.find('%', i);
            const size_t end = next == std::string::npos ? n : next;
            output.append(piece, i, end - i);
            i = end;
            continue;
        }
        const size_t close = piece.find('%', i + 1);
        if (close == std::string::npos) {
            output.append(piece, i, std::string::npos);
            break;
        }
        std::string name = piece.substr(i + 1, close - i - 1);
        if (!std::all_of(name.begin(), name.end(), IsNameChar)) {
            // The closing sign is read again: it may open a placeholder of its own.
            output += '%';
            ++i;
            continue;
        }
        LowerAscii(name);
        const CQLProject* project = generator.m_pCurProject;
        if (name == "reporttitle" || name == "pagetitle" || name == "sectiontitle" || name == "tabletitle" ||
            name == "charttitle")
            AppendValue(output, ToUtf8String(EscapePageText(generator.m_strTitle)));
        else if (name == "noscriptmenu")
            AppendValue(output, generator.BuildNoScriptMenu());
        else if (name == "timerrangesubtitle") {
            if (project)
                AppendValue(output, ToUtf8String(LoadResString(ReportString::kLastUpdated) + u": " +
                                                 FormatDateTime(project->m_PrjStat.m_tLastUpdate)));
        } else if (name == "rightframe")
            output += "basefrm";
        else if (name == "leftrame")
            output += "treeframe";
        else if (name == "projectname") {
            if (project)
                AppendValue(output, ToUtf8String(EscapePageText(project->m_strName)));
        } else if (name == "generationtime")
            AppendValue(output, ToUtf8String(FormatDateTime(GetClock().GetTime())));
        else if (name == "defaultcategoryfile")
            AppendValue(output, ToUtf8String(generator.GetDefaultCategoryFile()));
        else if (name == "sectionname")
            AppendValue(output, option.GetDisplayTitle());
        else if (name == "chartheight")
            output += FormatStringA("%d", option.m_nChartHeight);
        else if (name == "chartwidth")
            output += FormatStringA("%d", option.m_nChartWidth);
        else if (name == "chartfile")
            AppendValue(output, option.GetChartFileName());
        // "categorytitle" and every other name stand for nothing.
        i = close + 1;
    }
    return true;
}

bool CReportGenerator::WriteProjectPage(int projectIndex, int rowLimit, int exportedCount) {
    CQLProject& project = m_data.m_arrProjects[projectIndex];
    m_pCurProject = &project;
    m_strTitle = FillMessage(ReportString::kReportFor, project.m_strName);
    const CString path =
        exportedCount == 1 ? m_strIndexPath : PathJoin(m_strOutputFolder, GetProjectPageName(projectIndex));
    CTFile file;
    // Not made writable first: a read-only page of this name stops the export.
    if (!OpenOrShow(file, path, u"wt"))
        return false;
    const CReportOption option(m_strTitle, m_strTitle);
    const bool ok = WritePageHeader(option, file, *this) && WritePageBody(projectIndex, rowLimit, option, file) &&
                    WritePageFooter(option, file, *this);
    // A page stopped part-way is dropped: the page of the earlier export stays whole.
    return FinishExportFile(file, ok, ReportString::kCreateFailed);
}

bool CReportGenerator::WriteTable(const CReportOption& option, CTFile& file) {
    return WriteTableHeader(option, file, *this) && m_pGrid->WriteHeaderRow(file) && m_pGrid->WriteRows(file) &&
           WriteTableFooter(option, file, *this);
}

bool CReportGenerator::WritePageBody(int projectIndex, int rowLimit, const CReportOption& option, CTFile& file) {
    CQLProject& project = m_data.m_arrProjects[projectIndex];
    CPrjStatData& stat = project.m_PrjStat;

    // Keyword list; its anchor stands whether or not the list is exported.
    m_strTitle = LoadResString(ReportString::kKeywords);
    if (!WriteAnchor(file, m_strTitle))
        return false;
    auto keywords = CollectEntries(stat.m_mapKeywords);
    SortEntries(keywords, [](const auto& a, const auto& b) { return CompareSummaryEntries(a, b); });
    m_pGrid->Reset();
    if (project.m_bExportKeywordSummary && !keywords.empty()) {
        if (!WriteSectionHeader(option, file, *this))
            return false;
        AddGridColumns(g_KeywordListColumns);
        CutToLimit(keywords, rowLimit);
        const int n = static_cast<int>(keywords.size());
        m_pGrid->SetRowCount(n);
        for (int r = 0; r < n; ++r) {
            const auto* entry = keywords[static_cast<size_t>(n - 1 - r)];
            m_pGrid->SetCell(r, kRowNumberCell, r + 1);
            SetSectionLinkCell(*m_pGrid, r, KeywordListCol::Keyword, entry->key);
            m_pGrid->SetCell(r, ReportCell(KeywordListCol::TotalResults), entry->value.m_nTotalResults);
            m_pGrid->SetCell(r, ReportCell(KeywordListCol::AdCount), entry->value.m_nAdCount);
        }
        if (!WriteTable(option, file) || !WriteSectionFooter(option, file, *this))
            return false;
    }

    // Competitor list: only competitors with an ad on some keyword.
    m_strTitle = LoadResString(ReportString::kCompetitors);
    if (!WriteAnchor(file, m_strTitle))
        return false;
    auto domains = CollectEntries(stat.m_mapDomains, [](const CPrjDomainData& d) { return d.m_nAdKeywords > 0; });
    SortEntries(domains, [](const auto& a, const auto& b) { return CompareSummaryEntries(a, b); });
    m_pGrid->Reset();
    if (project.m_bExportCompetitorSummary && !domains.empty()) {
        if (!WriteSectionHeader(option, file, *this))
            return false;
        AddGridColumns(g_CompetitorListColumns);
        CutToLimit(domains, rowLimit);
        const int n = static_cast<int>(domains.size());
        m_pGrid->SetRowCount(n);
        for (int r = 0; r < n; ++r) {
            const auto* entry = domains[static_cast<size_t>(n - 1 - r)];
            const CPrjDomainData& d = entry->value;
            m_pGrid->SetCell(r, kRowNumberCell, r + 1);
            SetSectionLinkCell(*m_pGrid, r, CompetitorListCol::Competitor, entry->key);
            m_pGrid->SetCell(r, ReportCell(CompetitorListCol::AdKeywords), d.m_nAdKeywords);
            m_pGrid->SetCell(r, ReportCell(CompetitorListCol::AvgAdPosition), static_cast<double>(d.m_fAvgAdPosition));
            m_pGrid->SetCell(r, ReportCell(CompetitorListCol::AdRank), static_cast<double>(d.m_fAdRank));
            if (d.m_nResultKeywords > 0) {
                m_pGrid->SetCell(r, ReportCell(CompetitorListCol::ResultKeywords), d.m_nResultKeywords);
                m_pGrid->SetCell(r, ReportCell(CompetitorListCol::AvgSearchPosition),
                                 static_cast<double>(d.m_fAvgSearchPosition));
            }
        }
        if (!WriteTable(option, file) || !WriteSectionFooter(option, file, *this))
            return false;
    }

    for (size_t k = keywords.size(); k-- > 0;)
        if (!WriteKeywordSection(projectIndex, keywords[k]->key, rowLimit, option, file))
            return false;
    for (size_t k = domains.size(); k-- > 0;)
        if (!WriteCompetitorSection(projectIndex, domains[k]->key, rowLimit, option, file))
            return false;
    return true;
}

bool CReportGenerator::WriteKeywordSection(int projectIndex, const CString& keyword, int rowLimit,
                                           const CReportOption& option, CTFile& file) {
    CQLProject& project = m_data.m_arrProjects[projectIndex];
    CPrjStatData& stat = project.m_PrjStat;
    const CPrjKeywordData* summary = FindSummary(stat.m_mapKeywords, keyword);
    if (!summary || summary->m_nOffset == 0 ||
        !m_data.ReadKeywordDetail(projectIndex, summary->m_nOffset, m_keywordRecord)) {
        VARNOLT_LOG_ERROR("failed in loading a keyword record");
        return false;
    }
    const CKeywordResultData& detail = m_keywordRecord;
    const bool anyTable = project.m_bExportKeywordAdWords || project.m_bExportKeywordResults;
    if (!WriteAnchor(file, keyword))
        return false;
    m_strTitle = SectionTitle(ReportString::kKeyword, keyword);
    if (anyTable && !WriteSectionHeader(option, file, *this))
        return false;
    m_strTitle = ReportTitle(ReportString::kKeyword, keyword, ReportString::kAdWords);

    int n = detail.m_arrAds.GetSize();
    if (n > 0) {
        n = LimitRows(n, rowLimit);
        m_pGrid->Reset();
        if (project.m_bExportKeywordAdWords) {
            AddGridColumns(g_KeywordAdColumns);
            m_pGrid->SetRowCount(n);
            for (int r = 0; r < n; ++r) {
                const CAdwordItem& ad = detail.m_arrAds[r];
                m_pGrid->SetCell(r, kRowNumberCell, r + 1);
                SetSectionLinkCell(*m_pGrid, r, KeywordAdCol::Competitor, GetHostFromUrl(ad.m_strDisplayUrl));
                SetAdCells(*m_pGrid, r, ad);
            }
            if (!WriteTable(option, file))
                return false;
        }
    }

    n = detail.m_arrResults.GetSize();
    if (n > 0) {
        n = LimitRows(n, rowLimit);
        m_pGrid->Reset();
        m_strTitle = ReportTitle(ReportString::kKeyword, keyword, ReportString::kSearchResult);
        if (project.m_bExportKeywordResults) {
            AddGridColumns(g_KeywordResultColumns);
            m_pGrid->SetRowCount(n);
            for (int r = 0; r < n; ++r) {
                const CSearchResultItem& result = detail.m_arrResults[r];
                const CString competitor = GetHostFromUrl(result.m_strUrl);
                m_pGrid->SetCell(r, kRowNumberCell, r + 1);
                // Only a listed competitor (one with an ad) has a section to link to.
                const CPrjDomainData* domain = FindSummary(stat.m_mapDomains, competitor);
                if (domain && domain->m_nAdKeywords > 0)
                    SetSectionLinkCell(*m_pGrid, r, KeywordResultCol::Competitor, competitor);
                else
                    m_pGrid->SetCell(r, ReportCell(KeywordResultCol::Competitor), EscapePageText(competitor));
                SetResultCells(*m_pGrid, r, result);
            }
            if (!WriteTable(option, file))
                return false;
        }
    }

    if (anyTable && !WriteSectionFooter(option, file, *this))
        return false;
    return file.WriteString(ReturnLine(ReportString::kKeywords, ReportString::kKeyword));
}

bool CReportGenerator::WriteCompetitorSection(int projectIndex, const CString& domain, int rowLimit,
                                              const CReportOption& option, CTFile& file) {
    CQLProject& project = m_data.m_arrProjects[projectIndex];
    CPrjStatData& stat = project.m_PrjStat;
    const CPrjDomainData* summary = FindSummary(stat.m_mapDomains, domain);
    if (!summary || summary->m_nOffset == 0 ||
        !m_data.ReadDomainDetail(projectIndex, summary->m_nOffset, m_domainRecord)) {
        VARNOLT_LOG_ERROR("failed in loading a competitor record");
        return false;
    }
    CDomainResultData& detail = m_domainRecord;
    if (!WriteAnchor(file, domain))
        return false;
    m_strTitle = SectionTitle(ReportString::kCompetitor, domain);
    if (!WriteSectionHeader(option, file, *this))
        return false;
    m_strTitle = ReportTitle(ReportString::kCompetitor, domain, ReportString::kAdWords);

    auto ads = CollectEntries(detail.m_mapAds);
    SortEntries(ads, CompareAdEntries);
    if (!ads.empty()) {
        const int n = LimitRows(static_cast<int>(ads.size()), rowLimit);
        m_pGrid->Reset();
        m_strTitle = ReportTitle(ReportString::kCompetitor, domain, ReportString::kAdWords);
        if (project.m_bExportCompetitorAdWords) {
            AddGridColumns(g_CompetitorAdColumns);
            m_pGrid->SetRowCount(n);
            for (int r = 0; r < n; ++r) {
                const auto* entry = ads[static_cast<size_t>(r)];
                m_pGrid->SetCell(r, kRowNumberCell, r + 1);
                SetSectionLinkCell(*m_pGrid, r, CompetitorAdCol::Keyword, entry->key);
                SetAdCells(*m_pGrid, r, entry->value);
                if (const CPrjKeywordData* kw = FindSummaryOf(stat.m_mapKeywords, *entry)) {
                    m_pGrid->SetCell(r, ReportCell(CompetitorAdCol::TotalResults), kw->m_nTotalResults);
                    m_pGrid->SetCell(r, ReportCell(CompetitorAdCol::AdCount), kw->m_nAdCount);
                }
            }
            if (!WriteTable(option, file))
                return false;
        }
    }

    auto results = CollectEntries(detail.m_mapResults);
    SortEntries(results, CompareResultEntries);
    if (!results.empty()) {
        const int n = LimitRows(static_cast<int>(results.size()), rowLimit);
        m_pGrid->Reset();
        m_strTitle = ReportTitle(ReportString::kCompetitor, domain, ReportString::kSearchResult);
        if (project.m_bExportCompetitorResults) {
            AddGridColumns(g_CompetitorResultColumns);
            m_pGrid->SetRowCount(n);
            for (int r = 0; r < n; ++r) {
                const auto* entry = results[static_cast<size_t>(r)];
                m_pGrid->SetCell(r, kRowNumberCell, r + 1);
                SetSectionLinkCell(*m_pGrid, r, CompetitorResultCol::Keyword, entry->key);
                SetResultCells(*m_pGrid, r, entry->value);
                if (const CPrjKeywordData* kw = FindSummaryOf(stat.m_mapKeywords, *entry)) {
                    m_pGrid->SetCell(r, ReportCell(CompetitorResultCol::TotalResults), kw->m_nTotalResults);
                    m_pGrid->SetCell(r, ReportCell(CompetitorResultCol::AdCount), kw->m_nAdCount);
                }
            }
            if (!WriteTable(option, file))
                return false;
        }
    }

    if (!WriteSectionFooter(option, file, *this))
        return false;
    return file.WriteString(ReturnLine(ReportString::kCompetitors, ReportString::kCompetitor));
}

bool CReportGenerator::WriteMenuScript() {
    const CString path = PathJoin(m_strOutputFolder, u"menu.js");
    MakeOwnerWritable(path);
    CTFile file;
    if (!OpenOrShow(file, path, u"wt"))
        return false;
    std::string out = "rightframe = \"basefrm\"\n"
                      "AutoClose = 1\n"
                      "USETEXTLINKS = 1\n"
                      "STARTALLOPEN = 0\n"
                      "ICONPATH = ''\n"
                      "foldersTree = gFld(\"<p>Table of Contents</p>\")\n";
    const CProjectArray& projects = m_data.m_arrProjects;
    for (int i = 0; i < projects.GetSize(); ++i) {
        if (!IsProjectExported(projects[i]))
            continue;
        out += "insDoc(foldersTree, gLnk(\"R\", \"";
        out += EscapeHtml(ToUtf8String(projects[i].m_strName));
        out += "\", \"";
        out += ToUtf8String(GetProjectPageName(i));
        out += "\"))\n";
    }
    file.WriteString(out);
    return CloseChecked(file);
}

std::string CReportGenerator::BuildNoScriptMenu() const {
    std::string out;
    out.reserve(kNoScriptMenuReserve);
    out += "        <div id=\"domRoot\">\n"
           "<div style=\"display: block;\">\n"
           "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\">\n"
           "<tbody>\n"
           "<tr>\n"
           "<td valign=\"top\"><a><img src=\"ftv2folderopen.gif\" height=\"0\" width=\"0\"></a></td>\n"
           "<td nowrap=\"nowrap\" valign=\"middle\" width=\"100%\"></td>\n"
           "</tr>\n"
           "</tbody>\n"
           "</table>\n"
           "</div>\n";
    const CProjectArray& projects = m_data.m_arrProjects;
    for (int i = 0; i < projects.GetSize(); ++i) {
        if (!IsProjectExported(projects[i]))
            continue;
        const std::string page = ToUtf8String(GetProjectPageName(i));
        out += "                    <div style=\"display: block;\">\n"
               "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\">\n"
               "<tbody>\n"
               "<tr>\n"
               "<td valign=\"top\"><img src=\"ftv2blank.gif\" height=\"22\" width=\"16\"></td>\n"
               "<td valign=\"top\"><img src=\"";
        out += IsLastExportedProject(projects, i) ? "ftv2lastnode.gif" : "ftv2node.gif";
        out += "\" height=\"22\" width=\"16\"></td>\n<td valign=\"top\"><a href=\"";
        out += page;
        out += "\" target=\"basefrm\"><img src=\"ftv2doc.gif\" border=\"0\"></a></td>\n"
               "<td nowrap=\"nowrap\" valign=\"middle\" width=\"100%\"><a href=\"";
        out += page;
        out += "\" target=\"basefrm\">";
        out += EscapeHtml(ToUtf8String(projects[i].m_strName));
        out += "</a></td>\n</tr>\n</tbody>\n</table>\n</div>\n";
    }
    out += "</div>";
    return out;
}

bool CReportGenerator::WriteIndexPage() {
    const CString path = BuildIndexPath();
    MakeOwnerWritable(path);
    CTFile file;
    if (!OpenOrShow(file, path, u"wb"))
        return false;
    WritePiece(CReportOption(), m_pTemplate ? m_pTemplate->m_strIndexText : std::string(), file);
    return CloseChecked(file);
}

bool CReportGenerator::WriteLeftMenuPage() {
    if (!m_pTemplate)
        return false;
    if (m_pTemplate->m_strLeftMenuFile.empty()) {
        LogError("old template file, left html file is missed");
        return true;
    }
    CString name = FromUtf8String(m_pTemplate->m_strLeftMenuFile);
    name.Replace(u'\\', u'/');
    const CString path = PathJoin(m_strOutputFolder, name);
    // The name comes from the template: it must not climb out of the output folder.
    if (HasDotDotComponent(name)) {
        VARNOLT_LOG_ERROR("left-menu page name leaves the output folder");
        ShowExportMessage(FillMessage(ReportString::kCreateFailed, path));
        return false;
    }
    MakeOwnerWritable(path);
    CTFile file;
    if (!OpenOrShow(file, path, u"wb"))
        return false;
    WritePiece(CReportOption(), m_pTemplate->m_strLeftMenuText, file);
    const bool ok = CloseChecked(file);
    MakeOwnerWritable(path);
    return ok;
}
