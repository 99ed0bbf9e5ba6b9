#include "ui/model/BrowseRows.h"

#include <algorithm>

#include "lib/src/Tovan/NumberFormat.h"
#include "lib/src/Tovan/TextUtil.h"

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

bool StartsWithNoCase(const CString& text, std::u16string_view prefix) {
    if (text.GetLength() < static_cast<int>(prefix.size()))
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = text[static_cast<int>(i)];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

std::vector<CListRowCells> BuildKeywordListRows(const CPrjStatData& summary) {
    std::vector<CListRowCells> rows;
    rows.reserve(static_cast<size_t>(summary.m_mapKeywords.GetCount()));
    ForEachAssoc(summary.m_mapKeywords, [&](const auto& a) {
        rows.push_back({a.key, FormatInt64(a.value.m_nTotalResults), FormatInt64(a.value.m_nAdCount)});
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
        CListRowCells row{a.key, FormatInt64(d.m_nAdKeywords), FormatDouble(d.m_fAvgAdPosition),
                          FormatDouble(d.m_fAdRank), CString(), CString()};
        if (d.m_nResultKeywords > 0) {
            row[4] = FormatInt64(d.m_nResultKeywords);
            row[5] = FormatDouble(d.m_fAvgSearchPosition);
        }
        rows.push_back(std::move(row));
    });
    return rows;
}

std::vector<CListRowCells> BuildKeywordAdRows(const CKeywordResultData& detail) {
    std::vector<CListRowCells> rows;
    for (int i = 0; i < detail.m_arrAds.GetSize(); ++i) {
        const CAdwordItem& ad = detail.m_arrAds[i];
        rows.push_back({GetHostFromUrl(ad.m_strDisplayUrl), ad.m_strTitle, ad.m_strDisplayUrl, ad.m_strDescription,
                        FormatInt64(ad.m_nPage), FormatInt64(ad.m_nOrder), YesNo(ad.m_bTopSpot)});
    }
    return rows;
}

std::vector<CListRowCells> BuildKeywordResultRows(const CKeywordResultData& detail) {
    std::vector<CListRowCells> rows;
    for (int i = 0; i < detail.m_arrResults.GetSize(); ++i) {
        const CSearchResultItem& r = detail.m_arrResults[i];
        rows.push_back({GetHostFromUrl(r.m_strUrl), r.m_strTitle, r.m_strUrl, FormatInt64(r.m_nPosition)});
    }
    return rows;
}

std::vector<CListRowCells> BuildCompetitorAdRows(const CDomainResultData& detail, CPrjStatData& summary) {
    std::vector<CListRowCells> rows;
    ForEachAssoc(detail.m_mapAds, [&](const auto& a) {
        const CPrjKeywordData* k = FindKeyword(summary, a.key);
        if (!k)
            return;
        const CAdwordItem& ad = a.value;
        rows.push_back({a.key, ad.m_strTitle, ad.m_strDisplayUrl, ad.m_strDescription, FormatInt64(ad.m_nPage),
                        FormatInt64(ad.m_nOrder), YesNo(ad.m_bTopSpot), FormatInt64(k->m_nTotalResults),
                        FormatInt64(k->m_nAdCount)});
    });
    return rows;
}

std::vector<CListRowCells> BuildCompetitorResultRows(const CDomainResultData& detail, CPrjStatData& summary) {
    std::vector<CListRowCells> rows;
    ForEachAssoc(detail.m_mapResults, [&](const auto& a) {
        const CPrjKeywordData* k = FindKeyword(summary, a.key);
        if (!k)
            return;
        const CSearchResultItem& r = a.value;
        rows.push_back({a.key, r.m_strTitle, r.m_strUrl, FormatInt64(r.m_nPosition), FormatInt64(k->m_nTotalResults),
                        FormatInt64(k->m_nAdCount)});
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
