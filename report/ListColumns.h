// The column tables of the program's six lists. The list control builds its columns from them,
// and the HTML reports and CSV exports take their column heads from the same rows, so a list on
// screen and its export always agree.
#pragma once

#include <cstdint>

// Column alignment; right alignment also marks a numeric column for sorting and copying.
constexpr int32_t LVCFMT_LEFT = 0;
constexpr int32_t LVCFMT_RIGHT = 1;

// How a column's cells are drawn and sorted.
enum EColumnType : int32_t {
    eColumnText = 0,
    eColumnCompetitorLink = 1,
    eColumnKeywordLink = 2,
    eColumnRange = 3, // two numbers joined by a hyphen
    eColumnRange2 = 4,
    eColumnBar = 5, // a value out of 40 drawn as a bar
    eColumnUrl = 6,
};

// Which of the six lists a list control shows.
enum EListTitleKind : int32_t {
    eListKeywords = 1,
    eListCompetitors = 2,
    eListKeywordAds = 3,
    eListKeywordResults = 4,
    eListCompetitorAds = 5,
    eListCompetitorResults = 6,
};

// One column description. A row whose id is not positive when read as signed ends a table.
struct CListColInitParam {
    uint32_t nTitleId; // string-table id of the caption
    int32_t nFormat;   // LVCFMT_LEFT or LVCFMT_RIGHT
    int32_t nWidth;    // pixels
    int32_t nColType;  // EColumnType
};

extern const CListColInitParam g_KeywordListColumns[];
extern const CListColInitParam g_CompetitorListColumns[];
extern const CListColInitParam g_KeywordAdColumns[];
extern const CListColInitParam g_KeywordResultColumns[];
extern const CListColInitParam g_CompetitorAdColumns[];
extern const CListColInitParam g_CompetitorResultColumns[];

// Each table's columns by name, in the order of its rows (ListColumns.cpp checks the two agree
// at compile time). The list's cells, the report tables' cells and the CSV fields are all
// written by these names, so the three stay the same table; a report table puts the row number
// in front, so its cell of column c is ReportCell(c).
struct KeywordListCol {
    enum : int { Keyword, TotalResults, AdCount, Count };
};
struct CompetitorListCol {
    enum : int { Competitor, AdKeywords, AvgAdPosition, AdRank, ResultKeywords, AvgSearchPosition, Count };
};
// The ad columns of both ad tables, after the table's first column; written by one helper.
struct AdCols {
    enum : int { Title = 1, Link, Description, Page, Order, TopSpot };
};
struct KeywordAdCol : AdCols {
    enum : int { Competitor = 0, Count = TopSpot + 1 };
};
struct CompetitorAdCol : AdCols {
    enum : int { Keyword = 0, TotalResults = TopSpot + 1, AdCount, Count };
};
// The result columns of both result tables, after the table's first column.
struct ResultCols {
    enum : int { Title = 1, Url, Position };
};
struct KeywordResultCol : ResultCols {
    enum : int { Competitor = 0, Count = Position + 1 };
};
struct CompetitorResultCol : ResultCols {
    enum : int { Keyword = 0, TotalResults = Position + 1, AdCount, Count };
};

// The report table cell of a list column: the row number comes first.
constexpr int ReportCell(int column) { return column + 1; }
constexpr int kRowNumberCell = 0;

// The rows of a table before its end row.
int GetColumnCount(const CListColInitParam* table);
// The end row test, shared by everything that walks a table.
constexpr bool IsColumnTableEnd(const CListColInitParam& row) { return static_cast<int32_t>(row.nTitleId) <= 0; }
