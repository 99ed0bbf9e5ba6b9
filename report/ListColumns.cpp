#include "report/ListColumns.h"

#include <cstddef>
#include <initializer_list>

constexpr CListColInitParam g_KeywordListColumns[] = {
    {113, LVCFMT_LEFT, 200, eColumnKeywordLink},
    {114, LVCFMT_RIGHT, 100, eColumnText},
    {111, LVCFMT_RIGHT, 100, eColumnText},
    {0, 0, 0, 0},
};

constexpr CListColInitParam g_CompetitorListColumns[] = {
    {115, LVCFMT_LEFT, 200, eColumnCompetitorLink},
    {111, LVCFMT_RIGHT, 100, eColumnText},
    {116, LVCFMT_RIGHT, 100, eColumnText},
    {133, LVCFMT_RIGHT, 100, eColumnText},
    {114, LVCFMT_RIGHT, 100, eColumnText},
    {117, LVCFMT_RIGHT, 100, eColumnText},
    {0, 0, 0, 0},
};

constexpr CListColInitParam g_KeywordAdColumns[] = {
    {115, LVCFMT_LEFT, 200, eColumnCompetitorLink},
    {126, LVCFMT_LEFT, 100, eColumnText},
    {127, LVCFMT_LEFT, 100, eColumnUrl},
    {130, LVCFMT_LEFT, 100, eColumnText},
    {118, LVCFMT_RIGHT, 100, eColumnText},
    {119, LVCFMT_RIGHT, 100, eColumnText},
    {131, LVCFMT_RIGHT, 100, eColumnText},
    {0, 0, 0, 0},
};

// The competitor of a search result is plain text: only advertisers have a page of their own.
constexpr CListColInitParam g_KeywordResultColumns[] = {
    {115, LVCFMT_LEFT, 200, eColumnText},
    {120, LVCFMT_LEFT, 100, eColumnText},
    {121, LVCFMT_LEFT, 100, eColumnUrl},
    {125, LVCFMT_RIGHT, 100, eColumnText},
    {0, 0, 0, 0},
};

constexpr CListColInitParam g_CompetitorAdColumns[] = {
    {113, LVCFMT_LEFT, 150, eColumnKeywordLink}, {126, LVCFMT_LEFT, 100, eColumnText},
    {127, LVCFMT_LEFT, 100, eColumnUrl},         {130, LVCFMT_LEFT, 100, eColumnText},
    {118, LVCFMT_RIGHT, 100, eColumnText},       {119, LVCFMT_RIGHT, 100, eColumnText},
    {131, LVCFMT_RIGHT, 100, eColumnText},       {114, LVCFMT_RIGHT, 100, eColumnText},
    {111, LVCFMT_RIGHT, 100, eColumnText},       {0, 0, 0, 0},
};

constexpr CListColInitParam g_CompetitorResultColumns[] = {
    {113, LVCFMT_LEFT, 200, eColumnKeywordLink},
    {120, LVCFMT_LEFT, 100, eColumnText},
    {121, LVCFMT_LEFT, 100, eColumnUrl},
    {125, LVCFMT_RIGHT, 100, eColumnText},
    {114, LVCFMT_RIGHT, 100, eColumnText},
    {111, LVCFMT_RIGHT, 100, eColumnText},
    {0, 0, 0, 0},
};

namespace {

template <size_t N>
constexpr bool Matches(const CListColInitParam (&table)[N], int count, std::initializer_list<uint32_t> titles) {
    if (static_cast<int>(N) != count + 1 || !IsColumnTableEnd(table[N - 1]))
        return false;
    size_t i = 0;
    for (uint32_t id : titles)
        if (table[i++].nTitleId != id)
            return false;
    return i == N - 1;
}

// The named columns stand where the tables' rows are: each name by its caption's string id.
static_assert(Matches(g_KeywordListColumns, KeywordListCol::Count, {113, 114, 111}));
static_assert(Matches(g_CompetitorListColumns, CompetitorListCol::Count, {115, 111, 116, 133, 114, 117}));
static_assert(Matches(g_KeywordAdColumns, KeywordAdCol::Count, {115, 126, 127, 130, 118, 119, 131}));
static_assert(Matches(g_KeywordResultColumns, KeywordResultCol::Count, {115, 120, 121, 125}));
static_assert(Matches(g_CompetitorAdColumns, CompetitorAdCol::Count, {113, 126, 127, 130, 118, 119, 131, 114, 111}));
static_assert(Matches(g_CompetitorResultColumns, CompetitorResultCol::Count, {113, 120, 121, 125, 114, 111}));
} // namespace

int GetColumnCount(const CListColInitParam* table) {
    int n = 0;
    if (table)
        while (!IsColumnTableEnd(table[n]))
            ++n;
    return n;
}
