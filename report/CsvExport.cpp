#include "report/CsvExport.h"

#include <charconv>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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

// The quoted field of text in UTF-8, as QuoteCsvField forms it, converted straight into out
// in one pass once the zeros are gone: a quote is doubled and every other unit converted as
// AppendUtf16AsUtf8 does (a lone surrogate becomes U+FFFD). No unit needs more than three bytes,
// so the room is made once and trimmed at the end.
void AppendField(std::string& out, const CString& text) {
    std::u16string scratch;
    const std::u16string_view s = WithoutZeros(text.str(), scratch);
    const size_t n = s.size();
    const size_t at = out.size();
    out.resize(at + 3 * n + 2);
    char* dest = out.data() + at;
    *dest++ = '"';
    for (size_t i = 0; i < n;) {
#if defined(__SSE2__)
        // Eight plain ASCII units at a time: none at 0x80 or above, no quote.
        const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
        const __m128i quote = _mm_set1_epi16('"');
        const __m128i zero = _mm_setzero_si128();
        while (i + 8 <= n) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
            const __m128i special =
                _mm_or_si128(_mm_cmpeq_epi16(units, quote),
                             _mm_xor_si128(_mm_cmpeq_epi16(_mm_and_si128(units, high), zero), _mm_set1_epi16(-1)));
            if (_mm_movemask_epi8(special) != 0)
                break;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dest), _mm_packus_epi16(units, units));
            dest += 8;
            i += 8;
        }
        if (i == n)
            break;
#endif
        const char16_t c = s[i++];
        if (c < 0x80) {
            if (c == u'"')
                *dest++ = '"';
            *dest++ = static_cast<char>(c);
            continue;
        }
        char32_t cp = c;
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i < n && s[i] >= 0xDC00 && s[i] <= 0xDFFF)
                cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (s[i++] - 0xDC00);
            else
                cp = 0xFFFD;
        }
        if (cp < 0x800) {
            *dest++ = static_cast<char>(0xC0 | (cp >> 6));
        } else if (cp < 0x10000) {
            *dest++ = static_cast<char>(0xE0 | (cp >> 12));
            *dest++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        } else {
            *dest++ = static_cast<char>(0xF0 | (cp >> 18));
            *dest++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *dest++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        }
        *dest++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    *dest++ = '"';
    out.resize(static_cast<size_t>(dest - out.data()));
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
        return Text(ad.m_strTitle)
            .Text(ad.m_strDisplayUrl)
            .Text(description)
            .Int(ad.m_nPage)
            .Int(ad.m_nOrder)
            .Flag(ad.m_bTopSpot);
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
            CCsvLine(m_out)
                .Text(keywords[k]->key)
                .Int(keywords[k]->value.m_nTotalResults)
                .Int(keywords[k]->value.m_nAdCount)
                .End();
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
