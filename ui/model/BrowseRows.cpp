#include "ui/model/BrowseRows.h"

#include <algorithm>

#include "lib/src/Tovan/NumberFormat.h"
#include "lib/src/Tovan/TextUtil.h"
#include "report/ListColumns.h"

namespace {

CString YesNo(bool value) { return CString(value ? u"Y" : u"N"); }

// Walks a map in its iteration order without looking anything up in it.
template <class VALUE, class F>
void ForEachAssoc(const CStringMap<VALUE>& map, F f) {
    for (POSITION pos = map.GetStartPosition(); pos;)
        f(*map.GetNextAssoc(pos));
}

CPrjKeywordData* FindKeyword(CPrjStatData& summary, const CString& keyword) {
    uint32_t hash = 0;
    auto* assoc = summary.m_mapKeywords.GetAssocAt(keyword.str(), hash);
    return assoc ? &assoc->value : nullptr;
}

// The ad columns of both ad lists.
void SetAdCells(CListRowCells& row, const CAdwordItem& ad) {
    row[AdCols::Title] = ad.m_strTitle;
    row[AdCols::Link] = ad.m_strDisplayUrl;
    row[AdCols::Description] = ad.m_strDescription;
    row[AdCols::Page] = FormatInt64(ad.m_nPage);
    row[AdCols::Order] = FormatInt64(ad.m_nOrder);
    row[AdCols::TopSpot] = YesNo(ad.m_bTopSpot);
}

// The result columns of both result lists.
void SetResultCells(CListRowCells& row, const CSearchResultItem& result) {
    row[ResultCols::Title] = result.m_strTitle;
    row[ResultCols::Url] = result.m_strUrl;
    row[ResultCols::Position] = FormatInt64(result.m_nPosition);
}

bool StartsWithNoCase(const CString& text, std::u16string_view prefix) {
    if (text.GetLength() < static_cast<int>(prefix.size()))
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (AsciiLower(text[static_cast<int>(i)]) != prefix[i])
            return false;
    }
    return true;
}

} // namespace

std::vector<CListRowCells> BuildKeywordListRows(const CPrjStatData& summary) {
    std::vector<CListRowCells> rows;
    rows.reserve(static_cast<size_t>(summary.m_mapKeywords.GetCount()));
    ForEachAssoc(summary.m_mapKeywords, [&](const auto& a) {
        CListRowCells& row = rows.emplace_back(KeywordListCol::Count);
        row[KeywordListCol::Keyword] = a.key;
        row[KeywordListCol::TotalResults] = FormatInt64(a.value.m_nTotalResults);
        row[KeywordListCol::AdCount] = FormatInt64(a.value.m_nAdCount);
    });
    return rows;
}

std::vector<CListRowCells> BuildCompetitorListRows(const CPrjStatData& summary) {
    std::vector<CListRowCells> rows;
    rows.reserve(static_cast<size_t>(summary.m_mapDomains.GetCount()));
    ForEachAssoc(summary.m_mapDomains, [&](const auto& a) {
        const CPrjDomainData& d = a.value;
        if (d.m_nAdKeywords <= 0)
            return;
        CListRowCells& row = rows.emplace_back(CompetitorListCol::Count);
        row[CompetitorListCol::Competitor] = a.key;
        row[CompetitorListCol::AdKeywords] = FormatInt64(d.m_nAdKeywords);
        row[CompetitorListCol::AvgAdPosition] = FormatDouble(d.m_fAvgAdPosition);
        row[CompetitorListCol::AdRank] = FormatDouble(d.m_fAdRank);
        if (d.m_nResultKeywords > 0) {
            row[CompetitorListCol::ResultKeywords] = FormatInt64(d.m_nResultKeywords);
            row[CompetitorListCol::AvgSearchPosition] = FormatDouble(d.m_fAvgSearchPosition);
        }
    });
    return rows;
}

std::vector<CListRowCells> BuildKeywordAdRows(const CKeywordResultData& detail) {
    std::vector<CListRowCells> rows;
    for (int i = 0; i < detail.m_arrAds.GetSize(); ++i) {
        const CAdwordItem& ad = detail.m_arrAds[i];
        CListRowCells& row = rows.emplace_back(KeywordAdCol::Count);
        row[KeywordAdCol::Competitor] = GetHostFromUrl(ad.m_strDisplayUrl);
        SetAdCells(row, ad);
    }
    return rows;
}

std::vector<CListRowCells> BuildKeywordResultRows(const CKeywordResultData& detail) {
    std::vector<CListRowCells> rows;
    for (int i = 0; i < detail.m_arrResults.GetSize(); ++i) {
        const CSearchResultItem& result = detail.m_arrResults[i];
        CListRowCells& row = rows.emplace_back(KeywordResultCol::Count);
        row[KeywordResultCol::Competitor] = GetHostFromUrl(result.m_strUrl);
        SetResultCells(row, result);
    }
    return rows;
}

std::vector<CListRowCells> BuildCompetitorAdRows(const CDomainResultData& detail, CPrjStatData& summary) {
    std::vector<CListRowCells> rows;
    ForEachAssoc(detail.m_mapAds, [&](const auto& a) {
        const CPrjKeywordData* k = FindKeyword(summary, a.key);
        if (!k)
            return;
        CListRowCells& row = rows.emplace_back(CompetitorAdCol::Count);
        row[CompetitorAdCol::Keyword] = a.key;
        SetAdCells(row, a.value);
        row[CompetitorAdCol::TotalResults] = FormatInt64(k->m_nTotalResults);
        row[CompetitorAdCol::AdCount] = FormatInt64(k->m_nAdCount);
    });
    return rows;
}

std::vector<CListRowCells> BuildCompetitorResultRows(const CDomainResultData& detail, CPrjStatData& summary) {
    std::vector<CListRowCells> rows;
    ForEachAssoc(detail.m_mapResults, [&](const auto& a) {
        const CPrjKeywordData* k = FindKeyword(summary, a.key);
        if (!k)
            return;
        CListRowCells& row = rows.emplace_back(CompetitorResultCol::Count);
        row[CompetitorResultCol::Keyword] = a.key;
        SetResultCells(row, a.value);
        row[CompetitorResultCol::TotalResults] = FormatInt64(k->m_nTotalResults);
        row[CompetitorResultCol::AdCount] = FormatInt64(k->m_nAdCount);
    });
    return rows;
}

void OrderRowsAsInserted(std::vector<CListRowCells>& rows) {
    static const CString kEmpty;
    const auto first = [](const CListRowCells& row) -> const CString* { return row.empty() ? &kEmpty : &row[0]; };
    std::stable_sort(rows.begin(), rows.end(), [&](const CListRowCells& a, const CListRowCells& b) {
        return CompareStringsNoCase(first(a), first(b)) < 0;
    });
}

bool GetUrlCellTarget(const CString& text, CString& target) {
    target = text.Find(u"://") > 0 ? text : CString(u"http://") + text;
    return StartsWithNoCase(target, u"http://") || StartsWithNoCase(target, u"https://");
}
