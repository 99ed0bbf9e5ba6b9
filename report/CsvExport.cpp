#include "report/CsvExport.h"

#include <charconv>
#include <vector>

#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/TFile.h"
#include "lib/src/Tovan/TextUtil.h"
#include "lib/src/Tovan/Utf8.h"
#include "report/ListSource.h"
#include "report/ReportEntries.h"
#include "report/ReportGenerator.h"
#include "res/StringTable.h"

namespace {

constexpr unsigned kIdKeywords = 103;
constexpr unsigned kIdCompetitors = 104;
constexpr unsigned kIdAdWords = 105;
constexpr unsigned kIdSearchResult = 106;
constexpr unsigned kIdProject = 107;
constexpr unsigned kIdKeyword = 113;
constexpr unsigned kIdCompetitor = 115;
constexpr unsigned kIdOpenFailed = 145;
constexpr unsigned kIdCreateFailed = 160;

constexpr const char* kSectionEnd = "\n\n\n";

// The quoted field of text in UTF-8, as QuoteCsvField forms it; quote and zero are single
// bytes in UTF-8, so they are handled after the conversion.
void AppendField(std::string& out, const CString& text) {
    const std::string utf8 = ToUtf8String(text);
    out += '"';
    size_t start = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '"' || c == '\0') {
            out.append(utf8, start, i - start);
            if (c == '"')
                out += "\"\"";
            start = i + 1;
        }
    }
    out.append(utf8, start, std::string::npos);
    out += '"';
}

// Numbers are appended in place; the formatter would build a string for each.
void AppendInt(std::string& out, int64_t value) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

// "%4.2f": two decimals, at least four characters wide.
void AppendFixed2(std::string& out, float value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, 2);
    const size_t n = r.ec == std::errc() ? static_cast<size_t>(r.ptr - buf) : 0;
    if (n < 4)
        out.append(4 - n, ' ');
    out.append(buf, n);
}

void AppendTitleRow(std::string& out, const CListColInitParam* columns, int count) {
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += ',';
        AppendField(out, LoadResString(columns[i].nTitleId));
    }
    out += '\n';
}

// "Keyword: [shoes] AdWords Report" as one quoted field, so a quote in the keyword cannot end it.
void AppendReportTitle(std::string& out, unsigned kindId, const CString& name, unsigned reportId) {
    AppendField(out, LoadResString(kindId) + u": [" + name + u"] " + LoadResString(reportId) + u" Report");
    out += '\n';
}

void AppendKeywordNumbers(std::string& out, CPrjStatData& stat, const CString& keyword) {
    if (const CPrjKeywordData* kw = FindSummary(stat.m_mapKeywords, keyword)) {
        out += ',';
        AppendInt(out, kw->m_nTotalResults);
        out += ',';
        AppendInt(out, kw->m_nAdCount);
    }
}

void AppendPageAndOrder(std::string& out, const CAdwordItem& ad) {
    out += ',';
    AppendInt(out, ad.m_nPage);
    out += ',';
    AppendInt(out, ad.m_nOrder);
    out += ',';
}

CString WithoutLineBreaks(const CString& text) {
    CString out = text;
    out.Remove(u'\r');
    out.Remove(u'\n');
    return out;
}

class CProjectsCsvWriter {
public:
    CProjectsCsvWriter(CTFile& file, int rowLimit) : m_file(file), m_nRowLimit(rowLimit) {}

    // False when a record cannot be read (m_bRecordFailed) or a write fails.
    bool WriteProject(int index);
    bool m_bRecordFailed = false;

private:
    bool Flush() {
        const bool ok = m_file.WriteString(m_out);
        m_out.clear();
        return ok;
    }
    bool RecordFailed(const char* what) {
        VARNOLT_LOG_ERROR(what);
        m_bRecordFailed = true;
        return false;
    }
    bool WriteKeyword(int index, const CString& keyword);
    bool WriteCompetitor(int index, const CString& domain);

    CTFile& m_file;
    int m_nRowLimit;
    std::string m_out;
};

bool CProjectsCsvWriter::WriteProject(int index) {
    CQLProject& project = g_pDataManager->m_arrProjects[index];
    CPrjStatData& stat = project.m_PrjStat;
    AppendField(m_out, LoadResString(kIdProject) + u": " + project.m_strName);
    m_out += '\n';

    auto keywords = CollectEntries(stat.m_mapKeywords);
    SortEntries(keywords, [](const auto& a, const auto& b) { return CompareSummaryEntries(a, b); });
    if (project.m_bExportKeywordSummary) {
        AppendField(m_out, LoadResString(kIdKeywords));
        m_out += '\n';
        AppendTitleRow(m_out, g_KeywordListColumns, GetColumnCount(g_KeywordListColumns));
        CutToLimit(keywords, m_nRowLimit);
        for (size_t k = keywords.size(); k-- > 0;) {
            AppendField(m_out, keywords[k]->key);
            m_out += ',';
            AppendInt(m_out, keywords[k]->value.m_nTotalResults);
            m_out += ',';
            AppendInt(m_out, keywords[k]->value.m_nAdCount);
            m_out += '\n';
        }
        m_out += '\n';
    }
    m_out += kSectionEnd;

    auto domains = CollectEntries(stat.m_mapDomains, [](const CPrjDomainData& d) { return d.m_nAdKeywords > 0; });
    SortEntries(domains, [](const auto& a, const auto& b) { return CompareSummaryEntries(a, b); });
    if (project.m_bExportCompetitorSummary) {
        AppendField(m_out, LoadResString(kIdCompetitors));
        m_out += '\n';
        CutToLimit(domains, m_nRowLimit);
        AppendTitleRow(m_out, g_CompetitorListColumns, GetColumnCount(g_CompetitorListColumns));
        for (size_t k = domains.size(); k-- > 0;) {
            const CPrjDomainData& d = domains[k]->value;
            AppendField(m_out, domains[k]->key);
            m_out += ',';
            AppendInt(m_out, d.m_nAdKeywords);
            m_out += ',';
            AppendFixed2(m_out, d.m_fAvgAdPosition);
            m_out += ',';
            AppendFixed2(m_out, d.m_fAdRank);
            if (d.m_nResultKeywords > 0) {
                m_out += ',';
                AppendInt(m_out, d.m_nResultKeywords);
                m_out += ',';
                AppendFixed2(m_out, d.m_fAvgSearchPosition);
                m_out += ',';
                AppendFixed2(m_out, d.m_fSearchRank);
            }
            m_out += '\n';
        }
        m_out += kSectionEnd;
    }
    if (!Flush())
        return false;

    for (size_t k = keywords.size(); k-- > 0;)
        if (!WriteKeyword(index, keywords[k]->key))
            return false;
    for (size_t k = domains.size(); k-- > 0;)
        if (!WriteCompetitor(index, domains[k]->key))
            return false;
    m_out += kSectionEnd;
    return Flush();
}

bool CProjectsCsvWriter::WriteKeyword(int index, const CString& keyword) {
    CQLProject& project = g_pDataManager->m_arrProjects[index];
    const CPrjKeywordData* summary = FindSummary(project.m_PrjStat.m_mapKeywords, keyword);
    if (!summary || summary->m_nOffset == 0 || !g_pDataManager->LoadKeywordDetail(index, summary->m_nOffset))
        return RecordFailed("failed in loading a keyword record");
    CKeywordResultData& detail = g_pDataManager->m_KeywordDetail;

    if (project.m_bExportKeywordAdWords) {
        const int n = LimitRows(detail.m_arrAds.GetSize(), m_nRowLimit);
        AppendReportTitle(m_out, kIdKeyword, keyword, kIdAdWords);
        AppendTitleRow(m_out, g_KeywordAdColumns, GetColumnCount(g_KeywordAdColumns));
        for (int r = 0; r < n; ++r) {
            CAdwordItem& ad = detail.m_arrAds[r];
            // One ad per line: the loaded record keeps the description as written.
            ad.m_strDescription = WithoutLineBreaks(ad.m_strDescription);
            AppendField(m_out, GetHostFromUrl(ad.m_strDisplayUrl));
            m_out += ',';
            AppendField(m_out, ad.m_strTitle);
            m_out += ',';
            AppendField(m_out, ad.m_strDisplayUrl);
            m_out += ',';
            AppendField(m_out, ad.m_strDescription);
            AppendPageAndOrder(m_out, ad);
            m_out += ad.m_bTopSpot ? "Y\n" : "N\n";
        }
        m_out += kSectionEnd;
    }
    if (project.m_bExportKeywordResults) {
        const int n = LimitRows(detail.m_arrResults.GetSize(), m_nRowLimit);
        AppendReportTitle(m_out, kIdKeyword, keyword, kIdSearchResult);
        AppendTitleRow(m_out, g_KeywordResultColumns, GetColumnCount(g_KeywordResultColumns));
        for (int r = 0; r < n; ++r) {
            const CSearchResultItem& result = detail.m_arrResults[r];
            AppendField(m_out, GetHostFromUrl(result.m_strUrl));
            m_out += ',';
            AppendField(m_out, result.m_strTitle);
            m_out += ',';
            AppendField(m_out, result.m_strUrl);
            m_out += ',';
            AppendInt(m_out, result.m_nPosition);
            m_out += '\n';
        }
        m_out += kSectionEnd;
    }
    return Flush();
}

bool CProjectsCsvWriter::WriteCompetitor(int index, const CString& domain) {
    CQLProject& project = g_pDataManager->m_arrProjects[index];
    CPrjStatData& stat = project.m_PrjStat;
    const CPrjDomainData* summary = FindSummary(stat.m_mapDomains, domain);
    if (!summary || summary->m_nOffset == 0 || !g_pDataManager->LoadDomainDetail(index, summary->m_nOffset))
        return RecordFailed("failed in loading a competitor record");
    CDomainResultData& detail = g_pDataManager->m_DomainDetail;

    auto ads = CollectEntries(detail.m_mapAds);
    SortEntries(ads, CompareAdEntries);
    if (project.m_bExportCompetitorAdWords) {
        const int n = LimitRows(static_cast<int>(ads.size()), m_nRowLimit);
        AppendReportTitle(m_out, kIdCompetitor, domain, kIdAdWords);
        AppendTitleRow(m_out, g_CompetitorAdColumns, GetColumnCount(g_CompetitorAdColumns));
        for (int r = 0; r < n; ++r) {
            const auto* entry = ads[static_cast<size_t>(r)];
            const CAdwordItem& ad = entry->value;
            AppendField(m_out, entry->key);
            m_out += ',';
            AppendField(m_out, ad.m_strTitle);
            m_out += ',';
            AppendField(m_out, ad.m_strDisplayUrl);
            m_out += ',';
            AppendField(m_out, ad.m_strDescription);
            AppendPageAndOrder(m_out, ad);
            m_out += ad.m_bTopSpot ? "Y" : "N";
            AppendKeywordNumbers(m_out, stat, entry->key);
            m_out += '\n';
        }
        m_out += kSectionEnd;
    }

    auto results = CollectEntries(detail.m_mapResults);
    SortEntries(results, CompareResultEntries);
    if (project.m_bExportCompetitorResults) {
        const int n = LimitRows(static_cast<int>(results.size()), m_nRowLimit);
        AppendReportTitle(m_out, kIdCompetitor, domain, kIdSearchResult);
        AppendTitleRow(m_out, g_CompetitorResultColumns, GetColumnCount(g_CompetitorResultColumns));
        for (int r = 0; r < n; ++r) {
            const auto* entry = results[static_cast<size_t>(r)];
            AppendField(m_out, entry->key);
            m_out += ',';
            AppendField(m_out, entry->value.m_strTitle);
            m_out += ',';
            AppendField(m_out, entry->value.m_strUrl);
            m_out += ',';
            AppendInt(m_out, entry->value.m_nPosition);
            AppendKeywordNumbers(m_out, stat, entry->key);
            m_out += '\n';
        }
        m_out += kSectionEnd;
    }
    return Flush();
}

} // namespace

CString QuoteCsvField(const CString& text) {
    std::u16string out;
    out.reserve(text.str().size() + 2);
    out += u'"';
    for (char16_t c : text.str()) {
        if (c == u'\0')
            continue;
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
    return CString(std::move(out));
}

bool WriteCsvTitleRow(const CListColInitParam* table, CTFile& file) {
    std::string out;
    AppendTitleRow(out, table, GetColumnCount(table));
    return file.WriteString(out);
}

bool ExportProjectsCsv(const CString& path, int rowLimit) {
    CTFile file;
    if (!file.Open(path, u"wt")) {
        VARNOLT_LOG_ERROR("failed in opening the CSV file");
        ShowExportMessage(FillMessage(kIdOpenFailed, path));
        return false;
    }
    bool ok = file.WriteString("\xEF\xBB\xBF");
    CProjectsCsvWriter writer(file, rowLimit);
    const CProjectArray& projects = g_pDataManager->m_arrProjects;
    for (int i = 0; ok && i < projects.GetSize(); ++i)
        if (IsProjectExported(projects[i]))
            ok = writer.WriteProject(i);
    // What was written stays; a record that could not be read ends the export silently.
    const bool closed = file.Close();
    if (writer.m_bRecordFailed)
        return false;
    if (!closed || !ok) {
        VARNOLT_LOG_ERROR("failed in writing the CSV file");
        ShowExportMessage(FillMessage(kIdOpenFailed, path));
        return false;
    }
    return true;
}

bool ExportListCsv(const IListSource& list, const CString& path) {
    CTFile file;
    if (!file.Open(path, u"wt")) {
        VARNOLT_LOG_ERROR("failed in creating the CSV file");
        ShowExportMessage(FillMessage(kIdCreateFailed, path));
        return false;
    }
    const std::vector<CListColInitParam>& columns = list.GetColumns();
    const int count = static_cast<int>(columns.size());
    std::string out;
    AppendTitleRow(out, columns.data(), count);
    for (int r = 0; r < list.GetItemCount(); ++r) {
        for (int c = 0; c < count; ++c) {
            if (c > 0)
                out += ',';
            AppendField(out, list.GetItemText(r, c));
        }
        out += '\n';
    }
    out += '\n';
    const bool written = file.WriteString(out);
    if (!file.Close() || !written) {
        VARNOLT_LOG_ERROR("failed in writing the CSV file");
        ShowExportMessage(FillMessage(kIdCreateFailed, path));
        return false;
    }
    return true;
}
