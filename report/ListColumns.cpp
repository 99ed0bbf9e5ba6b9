#include "report/ListColumns.h"

const CListColInitParam g_KeywordListColumns[] = {
    {113, LVCFMT_LEFT, 200, eColumnKeywordLink},
    {114, LVCFMT_RIGHT, 100, eColumnText},
    {111, LVCFMT_RIGHT, 100, eColumnText},
    {0, 0, 0, 0},
};

const CListColInitParam g_CompetitorListColumns[] = {
    {115, LVCFMT_LEFT, 200, eColumnCompetitorLink},
    {111, LVCFMT_RIGHT, 100, eColumnText},
    {116, LVCFMT_RIGHT, 100, eColumnText},
    {133, LVCFMT_RIGHT, 100, eColumnText},
    {114, LVCFMT_RIGHT, 100, eColumnText},
    {117, LVCFMT_RIGHT, 100, eColumnText},
    {0, 0, 0, 0},
};

const CListColInitParam g_KeywordAdColumns[] = {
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
const CListColInitParam g_KeywordResultColumns[] = {
    {115, LVCFMT_LEFT, 200, eColumnText},
    {120, LVCFMT_LEFT, 100, eColumnText},
    {121, LVCFMT_LEFT, 100, eColumnUrl},
    {125, LVCFMT_RIGHT, 100, eColumnText},
    {0, 0, 0, 0},
};

const CListColInitParam g_CompetitorAdColumns[] = {
    {113, LVCFMT_LEFT, 150, eColumnKeywordLink},
    {126, LVCFMT_LEFT, 100, eColumnText},
    {127, LVCFMT_LEFT, 100, eColumnUrl},
    {130, LVCFMT_LEFT, 100, eColumnText},
    {118, LVCFMT_RIGHT, 100, eColumnText},
    {119, LVCFMT_RIGHT, 100, eColumnText},
    {131, LVCFMT_RIGHT, 100, eColumnText},
    {114, LVCFMT_RIGHT, 100, eColumnText},
    {111, LVCFMT_RIGHT, 100, eColumnText},
    {0, 0, 0, 0},
};

const CListColInitParam g_CompetitorResultColumns[] = {
    {113, LVCFMT_LEFT, 200, eColumnKeywordLink},
    {120, LVCFMT_LEFT, 100, eColumnText},
    {121, LVCFMT_LEFT, 100, eColumnUrl},
    {125, LVCFMT_RIGHT, 100, eColumnText},
    {114, LVCFMT_RIGHT, 100, eColumnText},
    {111, LVCFMT_RIGHT, 100, eColumnText},
    {0, 0, 0, 0},
};

int GetColumnCount(const CListColInitParam* table) {
    int n = 0;
    if (table)
        while (!IsColumnTableEnd(table[n]))
            ++n;
    return n;
}
