#include "report/CsvExport.h"

#include <charconv>
#include <vector>

#include "engine/DetailReadScope.h"
#include "engine/QuillaryDataManager.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/TFile.h"
#include "lib/src/Tovan/TextUtil.h"
#include "lib/src/Tovan/Utf8.h"
#include "platform/Utf.h"
#include "report/ListSource.h"
#include "report/ReportEntries.h"
#include "report/ReportGenerator.h"
#include "report/ReportStringIds.h"
#include "res/StringTable.h"

namespace {

constexpr const char* kSectionEnd = "\n\n\n";

// U+0000 would end a field before its closing quote. It is left out before anything else reads
// the text, so the characters on either side of it meet as they would without it (a high and a
// low surrogate become one pair). The text itself when it holds none, else scratch without them.
std::u16string_view WithoutZeros(const std::u16string& text, std::u16string& scratch) {
    if (text.find(u'\0') == std::u16string::npos)
        return text;
    scratch.clear();
    for (char16_t c : text)
        if (c != u'\0')
            scratch += c;
    return scratch;
}

// The quoted field of text in UTF-8, as QuoteCsvField forms it, converted straight into out:
// the quote is ASCII, so runs of ASCII are copied with it doubled and the rest is converted as
// it stands.
void AppendField(std::string& out, const CString& text) {
    std::u16string scratch;
    const std::u16string_view s = WithoutZeros(text.str(), scratch);
    out += '"';
    for (size_t i = 0; i < s.size();) {
        size_t end = i;
        while (end < s.size() && s[end] < 0x80)
            ++end;
        if (end > i) {
            // Most runs hold no quote: those are narrowed in one branch-free pass.
            bool plain = true;
            for (size_t k = i; k < end; ++k)
                plain &= s[k] != u'"';
            const size_t at = out.size();
            out.resize(at + (plain ? 1 : 2) * (end - i));
            char* dest = out.data() + at;
            if (plain) {
                for (size_t k = i; k < end; ++k)
                    dest[k - i] = static_cast<char>(s[k]);
                i = end;
            } else {
                for (; i < end; ++i) {
                    const char c = static_cast<char>(s[i]);
                    if (c == '"')
                        *dest++ = '"';
                    *dest++ = c;
                }
                out.resize(static_cast<size_t>(dest - out.data()));
            }
        }
        while (end < s.size() && s[end] >= 0x80)
            ++end;
        AppendUtf16AsUtf8(out, s.substr(i, end - i));
        i = end;
    }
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


// One CSV line: fields joined by commas, texts quoted, numbers as they are.
class CCsvLine {
public:
    explicit CCsvLine(std::string& out) : m_out(out) {}
    CCsvLine& Text(const CString& text) {
        Separate();
        AppendField(m_out, text);
        return *this;
    }
    CCsvLine& Int(int64_t value) {
        Separate();
        AppendInt(m_out, value);
        return *this;
    }
    CCsvLine& Fixed(float value) {
        Separate();
        AppendFixed2(m_out, value);
        return *this;
    }
    CCsvLine& Flag(bool set) {
        Separate();
        m_out += set ? 'Y' : 'N';
        return *this;
    }
    // The ad columns of both ad tables (AdCols, from Title to TopSpot), in their order.
    CCsvLine& AdFields(const CAdwordItem& ad, const CString& description) {
        return Text(ad.m_strTitle).Text(ad.m_strDisplayUrl).Text(description).Int(ad.m_nPage).Int(ad.m_nOrder).Flag(
            ad.m_bTopSpot);
    }
    // The result columns of both result tables (ResultCols, from Title to Position).
    CCsvLine& ResultFields(const CSearchResultItem& result) {
        return Text(result.m_strTitle).Text(result.m_strUrl).Int(result.m_nPosition);
    }
    // The total result count and ad count of the entry's keyword, when the summaries hold it:
    // the last two columns of the competitor's ad and result tables.
    template <class ENTRY>
    CCsvLine& KeywordNumbers(CPrjStatData& stat, const ENTRY& entry) {
        if (const CPrjKeywordData* kw = FindSummaryOf(stat.m_mapKeywords, entry))
            Int(kw->m_nTotalResults).Int(kw->m_nAdCount);
        return *this;
    }
    void End() { m_out += '\n'; }

private:
    void Separate() {
        if (m_bFields)
            m_out += ',';
        m_bFields = true;
    }
    std::string& m_out;
    bool m_bFields = false;
};

CString WithoutLineBreaks(const CString& text) {
    CString out = text;
    out.Remove(u'\r');
    out.Remove(u'\n');
    return out;
}

// "Keyword: [shoes] AdWords Report" as one quoted field, so a quote in the keyword cannot end it.
void AppendReportTitle(std::string& out, unsigned kindId, const CString& name, unsigned reportId) {
    CCsvLine(out).Text(LoadResString(kindId) + u": [" + name + u"] " + LoadResString(reportId) + u" Report").End();
}

void AppendTitleRow(std::string& out, const CListColInitParam* columns, int count) {
    CCsvLine line(out);
    for (int i = 0; i < count; ++i)
        line.Text(LoadResString(columns[i].nTitleId));
    line.End();
}

class CProjectsCsvWriter {
public:
    CProjectsCsvWriter(CQuillaryDataManager& data, CTFile& file, int rowLimit)
        : m_data(data), m_file(file), m_nRowLimit(rowLimit) {}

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

    CQuillaryDataManager& m_data;
    CTFile& m_file;
    int m_nRowLimit;
    std::string m_out;
    // The records of the section being written.
    CKeywordResultData m_keywordRecord;
    CDomainResultData m_domainRecord;
};

bool CProjectsCsvWriter::WriteProject(int index) {
    CQLProject& project = m_data.m_arrProjects[index];
    CPrjStatData& stat = project.m_PrjStat;
    CCsvLine(m_out).Text(LoadResString(ReportString::kProject) + u": " + project.m_strName).End();

    auto keywords = CollectEntries(stat.m_mapKeywords);
    SortEntries(keywords, [](const auto& a, const auto& b) { return CompareSummaryEntries(a, b); });
    if (project.m_bExportKeywordSummary) {
        CCsvLine(m_out).Text(LoadResString(ReportString::kKeywords)).End();
        AppendTitleRow(m_out, g_KeywordListColumns, GetColumnCount(g_KeywordListColumns));
        CutToLimit(keywords, m_nRowLimit);
        for (size_t k = keywords.size(); k-- > 0;)
            CCsvLine(m_out).Text(keywords[k]->key).Int(keywords[k]->value.m_nTotalResults).Int(
                keywords[k]->value.m_nAdCount).End();
        m_out += '\n';
    }
    m_out += kSectionEnd;

    auto domains = CollectEntries(stat.m_mapDomains, [](const CPrjDomainData& d) { return d.m_nAdKeywords > 0; });
    SortEntries(domains, [](const auto& a, const auto& b) { return CompareSummaryEntries(a, b); });
    if (project.m_bExportCompetitorSummary) {
        CCsvLine(m_out).Text(LoadResString(ReportString::kCompetitors)).End();
        CutToLimit(domains, m_nRowLimit);
        AppendTitleRow(m_out, g_CompetitorListColumns, GetColumnCount(g_CompetitorListColumns));
        for (size_t k = domains.size(); k-- > 0;) {
            const CPrjDomainData& d = domains[k]->value;
            CCsvLine line(m_out);
            line.Text(domains[k]->key).Int(d.m_nAdKeywords).Fixed(d.m_fAvgAdPosition).Fixed(d.m_fAdRank);
            // Seven values under six captions, as the list has always been written.
            if (d.m_nResultKeywords > 0)
                line.Int(d.m_nResultKeywords).Fixed(d.m_fAvgSearchPosition).Fixed(d.m_fSearchRank);
            line.End();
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
    CQLProject& project = m_data.m_arrProjects[index];
    const CPrjKeywordData* summary = FindSummary(project.m_PrjStat.m_mapKeywords, keyword);
    if (!summary || summary->m_nOffset == 0 || !m_data.ReadKeywordDetail(index, summary->m_nOffset, m_keywordRecord))
        return RecordFailed("failed in loading a keyword record");
    CKeywordResultData& detail = m_keywordRecord;

    if (project.m_bExportKeywordAdWords) {
        const int n = LimitRows(detail.m_arrAds.GetSize(), m_nRowLimit);
        AppendReportTitle(m_out, ReportString::kKeyword, keyword, ReportString::kAdWords);
        AppendTitleRow(m_out, g_KeywordAdColumns, GetColumnCount(g_KeywordAdColumns));
        for (int r = 0; r < n; ++r) {
            CAdwordItem& ad = detail.m_arrAds[r];
            // One ad per line: the loaded record keeps the description as written.
            ad.m_strDescription = WithoutLineBreaks(ad.m_strDescription);
            CCsvLine(m_out).Text(GetHostFromUrl(ad.m_strDisplayUrl)).AdFields(ad, ad.m_strDescription).End();
        }
        m_out += kSectionEnd;
    }
    if (project.m_bExportKeywordResults) {
        const int n = LimitRows(detail.m_arrResults.GetSize(), m_nRowLimit);
        AppendReportTitle(m_out, ReportString::kKeyword, keyword, ReportString::kSearchResult);
        AppendTitleRow(m_out, g_KeywordResultColumns, GetColumnCount(g_KeywordResultColumns));
        for (int r = 0; r < n; ++r) {
            const CSearchResultItem& result = detail.m_arrResults[r];
            CCsvLine(m_out).Text(GetHostFromUrl(result.m_strUrl)).ResultFields(result).End();
        }
        m_out += kSectionEnd;
    }
    return Flush();
}

bool CProjectsCsvWriter::WriteCompetitor(int index, const CString& domain) {
    CQLProject& project = m_data.m_arrProjects[index];
    CPrjStatData& stat = project.m_PrjStat;
    const CPrjDomainData* summary = FindSummary(stat.m_mapDomains, domain);
    if (!summary || summary->m_nOffset == 0 || !m_data.ReadDomainDetail(index, summary->m_nOffset, m_domainRecord))
        return RecordFailed("failed in loading a competitor record");
    CDomainResultData& detail = m_domainRecord;

    auto ads = CollectEntries(detail.m_mapAds);
    SortEntries(ads, CompareAdEntries);
    if (project.m_bExportCompetitorAdWords) {
        const int n = LimitRows(static_cast<int>(ads.size()), m_nRowLimit);
        AppendReportTitle(m_out, ReportString::kCompetitor, domain, ReportString::kAdWords);
        AppendTitleRow(m_out, g_CompetitorAdColumns, GetColumnCount(g_CompetitorAdColumns));
        for (int r = 0; r < n; ++r) {
            const auto* entry = ads[static_cast<size_t>(r)];
            const CAdwordItem& ad = entry->value;
            CCsvLine(m_out).Text(entry->key).AdFields(ad, ad.m_strDescription).KeywordNumbers(stat, *entry).End();
        }
        m_out += kSectionEnd;
    }

    auto results = CollectEntries(detail.m_mapResults);
    SortEntries(results, CompareResultEntries);
    if (project.m_bExportCompetitorResults) {
        const int n = LimitRows(static_cast<int>(results.size()), m_nRowLimit);
        AppendReportTitle(m_out, ReportString::kCompetitor, domain, ReportString::kSearchResult);
        AppendTitleRow(m_out, g_CompetitorResultColumns, GetColumnCount(g_CompetitorResultColumns));
        for (int r = 0; r < n; ++r) {
            const auto* entry = results[static_cast<size_t>(r)];
            CCsvLine(m_out).Text(entry->key).ResultFields(entry->value).KeywordNumbers(stat, *entry).End();
        }
        m_out += kSectionEnd;
    }
    return Flush();
}

} // namespace

CString QuoteCsvField(const CString& text) {
    std::u16string scratch;
    const std::u16string_view s = WithoutZeros(text.str(), scratch);
    std::u16string out;
    out.reserve(s.size() + 2);
    out += u'"';
    for (char16_t c : s) {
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

bool ExportProjectsCsv(CQuillaryDataManager& data, const CString& path, int rowLimit) {
    CTFile file;
    if (!file.OpenReplacing(path, u"wt")) {
        VARNOLT_LOG_ERROR("failed in opening the CSV file");
        ShowExportMessage(FillMessage(ReportString::kOpenFailed, path));
        return false;
    }
    bool ok = file.WriteString("\xEF\xBB\xBF");
    // Every record is read through one open ostat.dat per project.
    CDetailReadScope detailReads;
    CProjectsCsvWriter writer(data, file, rowLimit);
    const CProjectArray& projects = data.m_arrProjects;
    for (int i = 0; ok && i < projects.GetSize(); ++i)
        if (IsProjectExported(projects[i]))
            ok = writer.WriteProject(i);
    // A record that could not be read ends the export silently; either way a file stopped
    // part-way is dropped and the earlier one stays.
    if (writer.m_bRecordFailed) {
        file.Abandon();
        return false;
    }
    return FinishExportFile(file, ok, ReportString::kOpenFailed);
}

bool ExportListCsv(const IListSource& list, const CString& path) {
    CTFile file;
    if (!file.OpenReplacing(path, u"wt")) {
        VARNOLT_LOG_ERROR("failed in creating the CSV file");
        ShowExportMessage(FillMessage(ReportString::kCreateFailed, path));
        return false;
    }
    const std::vector<CListColInitParam>& columns = list.GetColumns();
    const int count = static_cast<int>(columns.size());
    std::string out;
    AppendTitleRow(out, columns.data(), count);
    for (int r = 0; r < list.GetItemCount(); ++r) {
        CCsvLine line(out);
        for (int c = 0; c < count; ++c)
            line.Text(list.GetItemText(r, c));
        line.End();
    }
    out += '\n';
    return FinishExportFile(file, file.WriteString(out), ReportString::kCreateFailed);
}
