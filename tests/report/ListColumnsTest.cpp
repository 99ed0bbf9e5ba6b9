#include "report/ListColumns.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "res/StringTable.h"

namespace {

struct Row {
    const char16_t* caption;
    uint32_t id;
    int32_t format;
    int32_t width;
    int32_t type;
};

struct Table {
    const char* name;
    const CListColInitParam* columns;
    std::vector<Row> rows;
};

constexpr int32_t L = LVCFMT_LEFT;
constexpr int32_t R = LVCFMT_RIGHT;

const std::vector<Table>& Tables() {
    static const std::vector<Table> tables = {
        {"keyword list",
         g_KeywordListColumns,
         {{u"Keyword", 113, L, 200, 2}, {u"Search Result", 114, R, 100, 0}, {u"Adword Count", 111, R, 100, 0}}},
        {"competitor list",
         g_CompetitorListColumns,
         {{u"Competitor", 115, L, 200, 1},
          {u"Adword Count", 111, R, 100, 0},
          {u"Average Position", 116, R, 100, 0},
          {u"Ad Rank", 133, R, 100, 0},
          {u"Search Result", 114, R, 100, 0},
          {u"Average Search Position", 117, R, 100, 0}}},
        {"keyword ads",
         g_KeywordAdColumns,
         {{u"Competitor", 115, L, 200, 1},
          {u"Title", 126, L, 100, 0},
          {u"Link", 127, L, 100, 6},
          {u"Description", 130, L, 100, 0},
          {u"Page No", 118, R, 100, 0},
          {u"Position", 119, R, 100, 0},
          {u"Is Top Spots", 131, R, 100, 0}}},
        {"keyword results",
         g_KeywordResultColumns,
         {{u"Competitor", 115, L, 200, 0},
          {u"Title", 120, L, 100, 0},
          {u"URL", 121, L, 100, 6},
          {u"Position", 125, R, 100, 0}}},
        {"competitor ads",
         g_CompetitorAdColumns,
         {{u"Keyword", 113, L, 150, 2},
          {u"Title", 126, L, 100, 0},
          {u"Link", 127, L, 100, 6},
          {u"Description", 130, L, 100, 0},
          {u"Page No", 118, R, 100, 0},
          {u"Position", 119, R, 100, 0},
          {u"Is Top Spots", 131, R, 100, 0},
          {u"Search Result", 114, R, 100, 0},
          {u"Adword Count", 111, R, 100, 0}}},
        {"competitor results",
         g_CompetitorResultColumns,
         {{u"Keyword", 113, L, 200, 2},
          {u"Title", 120, L, 100, 0},
          {u"URL", 121, L, 100, 6},
          {u"Position", 125, R, 100, 0},
          {u"Search Result", 114, R, 100, 0},
          {u"Adword Count", 111, R, 100, 0}}},
    };
    return tables;
}

} // namespace

TEST(ListColumns, EveryTableHoldsItsColumnsInOrderAndEndsWithAnIdZeroRow) {
    for (const Table& t : Tables()) {
        SCOPED_TRACE(t.name);
        ASSERT_EQ(GetColumnCount(t.columns), static_cast<int>(t.rows.size()));
        for (size_t i = 0; i < t.rows.size(); ++i) {
            SCOPED_TRACE(i);
            const CListColInitParam& c = t.columns[i];
            const Row& r = t.rows[i];
            EXPECT_EQ(c.nTitleId, r.id);
            EXPECT_EQ(LoadResString(c.nTitleId), CString(r.caption));
            EXPECT_EQ(c.nFormat, r.format);
            EXPECT_EQ(c.nWidth, r.width);
            EXPECT_EQ(c.nColType, r.type);
        }
        EXPECT_EQ(t.columns[t.rows.size()].nTitleId, 0u);
    }
}

TEST(ListColumns, RecordIsFourThirtyTwoBitFieldsInOrder) {
    static_assert(sizeof(CListColInitParam) == 16);
    static_assert(offsetof(CListColInitParam, nTitleId) == 0);
    static_assert(offsetof(CListColInitParam, nFormat) == 4);
    static_assert(offsetof(CListColInitParam, nWidth) == 8);
    static_assert(offsetof(CListColInitParam, nColType) == 12);
    EXPECT_EQ(LVCFMT_LEFT, 0);
    EXPECT_EQ(LVCFMT_RIGHT, 1);
    EXPECT_EQ(eColumnText, 0);
    EXPECT_EQ(eColumnUrl, 6);
    EXPECT_EQ(eListKeywords, 1);
    EXPECT_EQ(eListCompetitorResults, 6);
}

TEST(ListColumns, AnIdThatIsNotPositiveAsSignedEndsATable) {
    const CListColInitParam table[] = {
        {113, LVCFMT_LEFT, 200, eColumnKeywordLink},
        {0x80000000u, LVCFMT_LEFT, 100, eColumnText},
        {114, LVCFMT_RIGHT, 100, eColumnText},
        {0, 0, 0, 0},
    };
    EXPECT_EQ(GetColumnCount(table), 1);
    EXPECT_EQ(GetColumnCount(table + 2), 1);
    EXPECT_EQ(GetColumnCount(table + 3), 0);
    EXPECT_EQ(GetColumnCount(nullptr), 0);
}
