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

CString SectionTitle(unsigned kindId, const CString& name) {
    return LoadResString(kindId) + u": [" + name + u"]\n";
}

CString ReportTitle(unsigned kindId, const CString& name, unsigned reportId) {
    return LoadResString(kindId) + u": [" + name + u"] " + LoadResString(reportId) + u" Report\n";
}

std::string ReturnLine(unsigned listTitleId, unsigned kindId) {
    return "<a href=\"#" + ToUtf8String(SafeName(LoadResString(listTitleId))) + "\">Return to " +
           ToUtf8String(LoadResString(kindId)) + " list</a><br/><br/>";
}

bool HasDotDotComponent(const CString& name) {
    CString path = name;
    path.Replace(u'\\', u'/');
    const std::u16string& s = path.str();
    size_t start = 0;
    for (;;) {
        const size_t end = s.find(u'/', start);
        if (s.compare(start, end == std::u16string::npos ? std::u16string::npos : end - start, u"..") == 0)
            return true;
        if (end == std::u16string::npos)
            return false;
        start = end + 1;
    }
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

bool CloseChecked(CTFile& file) {
    const CString path = file.GetPath();
    if (file.Close())
        return true;
    ShowExportMessage(FillMessage(ReportString::kCreateFailed, path));
    return false;
}

bool OpenOrShow(CTFile& file, const CString& path, const char16_t* mode) {
    if (file.Open(path, mode))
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

bool IsLastExportedProject(int projectIndex) {
    const CProjectArray& projects = g_pDataManager->m_arrProjects;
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

    const CProjectArray& projects = g_pDataManager->m_arrProjects;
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
    const int index = frame && frame->GetCurrentProjectId(id) ? g_pDataManager->FindProjectById(id) : -1;
    if (index < 0) {
        VARNOLT_LOG_ERROR("the main window shows no project");
        return true;
    }
    m_pCurProject = &g_pDataManager->m_arrProjects[index];
    return true;
}

bool CReportGenerator::CopyTemplateFiles(const CString& outputFolder) {
    if (!m_pTemplate)
        return false;
    for (const CString& name : m_pTemplate->m_arrCopyFiles) {
        const CString source = m_pTemplate->GetFullPath(name);
        const CString destination = PathJoin(outputFolder, source.Mid(GetFileNamePart(source)));
        // A name that climbs out of the template folder could copy any file the user can read.
        if (HasDotDotComponent(name) || !CopyRegularFile(source, destination)) {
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
    const CProjectArray& projects = g_pDataManager->m_arrProjects;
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

bool CReportGenerator::WritePageHeader(const CReportOption& option, CTFile& file, CReportGenerator& generator) {
    const CReportTemplate* t = generator.m_pTemplate;
    return t ? generator.WritePiece(option, t->m_PageStyle.m_strHeaderText, file) : NoTemplate();
}

bool CReportGenerator::WritePageFooter(const CReportOption& option, CTFile& file, CReportGenerator& generator) {
    const CReportTemplate* t = generator.m_pTemplate;
    return t ? generator.WritePiece(option, t->m_PageStyle.m_strFooterText, file) : NoTemplate();
}

bool CReportGenerator::WriteSectionHeader(const CReportOption& option, CTFile& file, CReportGenerator& generator) {
    const CReportTemplate* t = generator.m_pTemplate;
    return t ? generator.WritePiece(option, t->m_SectionStyle.m_strHeaderText, file) : NoTemplate();
}

bool CReportGenerator::WriteSectionFooter(const CReportOption& option, CTFile& file, CReportGenerator& generator) {
    const CReportTemplate* t = generator.m_pTemplate;
    return t ? generator.WritePiece(option, t->m_SectionStyle.m_strFooterText, file) : NoTemplate();
}

bool CReportGenerator::WriteTableHeader(const CReportOption& option, CTFile& file, CReportGenerator& generator) {
    const CReportTemplate* t = generator.m_pTemplate;
    return t ? generator.WritePiece(option, t->m_TableStyle.m_strHeaderText, file) : NoTemplate();
}

bool CReportGenerator::WriteTableFooter(const CReportOption& option, CTFile& file, CReportGenerator& generator) {
    const CReportTemplate* t = generator.m_pTemplate;
    return t ? generator.WritePiece(option, t->m_TableStyle.m_strFooterText, file) : NoTemplate();
}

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
        for (char& c : name)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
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
    CQLProject& project = g_pDataManager->m_arrProjects[projectIndex];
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
    // A write that failed anywhere on the way shows when the file is closed.
    return CloseChecked(file) && ok;
}

bool CReportGenerator::WriteTable(const CReportOption& option, CTFile& file) {
    return WriteTableHeader(option, file, *this) && m_pGrid->WriteHeaderRow(file) && m_pGrid->WriteRows(file) &&
           WriteTableFooter(option, file, *this);
}

bool CReportGenerator::WritePageBody(int projectIndex, int rowLimit, const CReportOption& option, CTFile& file) {
    CQLProject& project = g_pDataManager->m_arrProjects[projectIndex];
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
            m_pGrid->SetCell(r, 0, r + 1);
            m_pGrid->SetLinkCell(r, 1, entry->key, u"#" + SafeName(entry->key));
            m_pGrid->SetCell(r, 2, entry->value.m_nTotalResults);
            m_pGrid->SetCell(r, 3, entry->value.m_nAdCount);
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
            m_pGrid->SetCell(r, 0, r + 1);
            m_pGrid->SetLinkCell(r, 1, entry->key, u"#" + SafeName(entry->key));
            m_pGrid->SetCell(r, 2, d.m_nAdKeywords);
            m_pGrid->SetCell(r, 3, static_cast<double>(d.m_fAvgAdPosition));
            m_pGrid->SetCell(r, 4, static_cast<double>(d.m_fAdRank));
            if (d.m_nResultKeywords > 0) {
                m_pGrid->SetCell(r, 5, d.m_nResultKeywords);
                m_pGrid->SetCell(r, 6, static_cast<double>(d.m_fAvgSearchPosition));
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
    CQLProject& project = g_pDataManager->m_arrProjects[projectIndex];
    CPrjStatData& stat = project.m_PrjStat;
    const CPrjKeywordData* summary = FindSummary(stat.m_mapKeywords, keyword);
    if (!summary || summary->m_nOffset == 0 || !g_pDataManager->LoadKeywordDetail(projectIndex, summary->m_nOffset)) {
        VARNOLT_LOG_ERROR("failed in loading a keyword record");
        return false;
    }
    const CKeywordResultData& detail = g_pDataManager->m_KeywordDetail;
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
                const CString competitor = GetHostFromUrl(ad.m_strDisplayUrl);
                m_pGrid->SetCell(r, 0, r + 1);
                m_pGrid->SetLinkCell(r, 1, competitor, u"#" + SafeName(competitor));
                m_pGrid->SetCell(r, 2, EscapePageText(ad.m_strTitle));
                m_pGrid->SetLinkCell(r, 3, ad.m_strDisplayUrl, LinkTarget(ad.m_strDisplayUrl));
                m_pGrid->SetCell(r, 4, EscapePageText(ad.m_strDescription));
                m_pGrid->SetCell(r, 5, ad.m_nPage);
                m_pGrid->SetCell(r, 6, ad.m_nOrder);
                m_pGrid->SetCell(r, 7, ad.m_bTopSpot ? "Y" : "N");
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
                m_pGrid->SetCell(r, 0, r + 1);
                // Only a listed competitor (one with an ad) has a section to link to.
                const CPrjDomainData* domain = FindSummary(stat.m_mapDomains, competitor);
                if (domain && domain->m_nAdKeywords > 0)
                    m_pGrid->SetLinkCell(r, 1, competitor, u"#" + SafeName(competitor));
                else
                    m_pGrid->SetCell(r, 1, EscapePageText(competitor));
                m_pGrid->SetCell(r, 2, EscapePageText(result.m_strTitle));
                m_pGrid->SetLinkCell(r, 3, result.m_strUrl, LinkTarget(result.m_strUrl));
                m_pGrid->SetCell(r, 4, result.m_nPosition);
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
    CQLProject& project = g_pDataManager->m_arrProjects[projectIndex];
    CPrjStatData& stat = project.m_PrjStat;
    const CPrjDomainData* summary = FindSummary(stat.m_mapDomains, domain);
    if (!summary || summary->m_nOffset == 0 || !g_pDataManager->LoadDomainDetail(projectIndex, summary->m_nOffset)) {
        VARNOLT_LOG_ERROR("failed in loading a competitor record");
        return false;
    }
    CDomainResultData& detail = g_pDataManager->m_DomainDetail;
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
                const CAdwordItem& ad = entry->value;
                m_pGrid->SetCell(r, 0, r + 1);
                m_pGrid->SetLinkCell(r, 1, entry->key, u"#" + SafeName(entry->key));
                m_pGrid->SetCell(r, 2, EscapePageText(ad.m_strTitle));
                m_pGrid->SetLinkCell(r, 3, ad.m_strDisplayUrl, LinkTarget(ad.m_strDisplayUrl));
                m_pGrid->SetCell(r, 4, EscapePageText(ad.m_strDescription));
                m_pGrid->SetCell(r, 5, ad.m_nPage);
                m_pGrid->SetCell(r, 6, ad.m_nOrder);
                m_pGrid->SetCell(r, 7, ad.m_bTopSpot ? "Y" : "N");
                if (const CPrjKeywordData* kw = FindSummaryOf(stat.m_mapKeywords, *entry)) {
                    m_pGrid->SetCell(r, 8, kw->m_nTotalResults);
                    m_pGrid->SetCell(r, 9, kw->m_nAdCount);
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
                const CSearchResultItem& result = entry->value;
                m_pGrid->SetCell(r, 0, r + 1);
                m_pGrid->SetLinkCell(r, 1, entry->key, u"#" + SafeName(entry->key));
                m_pGrid->SetCell(r, 2, EscapePageText(result.m_strTitle));
                m_pGrid->SetLinkCell(r, 3, result.m_strUrl, LinkTarget(result.m_strUrl));
                m_pGrid->SetCell(r, 4, result.m_nPosition);
                if (const CPrjKeywordData* kw = FindSummaryOf(stat.m_mapKeywords, *entry)) {
                    m_pGrid->SetCell(r, 5, kw->m_nTotalResults);
                    m_pGrid->SetCell(r, 6, kw->m_nAdCount);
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
    const CProjectArray& projects = g_pDataManager->m_arrProjects;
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
    const CProjectArray& projects = g_pDataManager->m_arrProjects;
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
        out += IsLastExportedProject(i) ? "ftv2lastnode.gif" : "ftv2node.gif";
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
