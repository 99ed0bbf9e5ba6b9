// Builds the rows of one HTML table at a time for the reports: the caller declares the columns,
// fills cells by row and column, and has the rows written into an open page file. Cell texts
// are HTML already and are written unchanged; the table element itself comes from the template.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/String.h"

class CTFile;

class CGridCol {
public:
    virtual ~CGridCol() = default;

    std::string m_strTitle;
    std::string m_strWidth; // empty: no width attribute
    std::string m_strAlign = "right";
    bool m_bCellNoWrap = true;
    bool m_bHeaderNoWrap = true;
};

// One row, its cells in column order.
class CGridRow : public std::vector<std::string> {
public:
    using std::vector<std::string>::vector;
    virtual ~CGridRow() = default;
};

class CGridGenerator {
public:
    CGridGenerator() = default;
    virtual ~CGridGenerator() = default;
    CGridGenerator(const CGridGenerator&) = delete;
    CGridGenerator& operator=(const CGridGenerator&) = delete;

    // The one builder the reports share, built on first use.
    static CGridGenerator& GetInstance();

    // Removes columns and rows; the classes stay.
    void Reset();
    void AddColumn(std::string_view title, std::string_view width, std::string_view align, bool cellNoWrap,
                   bool headerNoWrap);
    void SetRowCount(int count);
    // Row == the row count appends a row; any other row or a column outside the row is logged
    // and changes nothing.
    void SetCell(int row, int column, std::string_view text);
    void SetCell(int row, int column, const CString& text);
    void SetCell(int row, int column, double value); // "%0.2f", no grouping
    // Integers are written with digit grouping; the template keeps an int from meeting the
    // double overload.
    template <std::integral T>
    requires(!std::is_same_v<T, bool>) void SetCell(int row, int column, T value) {
        SetInt64Cell(row, column, static_cast<int64_t>(value));
    }
    void SetLinkCell(int row, int column, const CString& text, const CString& target);
    bool WriteHeaderRow(CTFile& file) const;
    bool WriteRows(CTFile& file) const;

    int GetColumnCount() const { return static_cast<int>(m_arrCols.size()); }
    int GetRowCount() const { return static_cast<int>(m_arrRows.size()); }

    std::string m_strTitleClass;
    std::string m_strOddClass;
    std::string m_strEvenClass;
    std::string m_strSummaryClass;
    std::string m_strSolidClass;
    std::string m_strWeekendClass;
    std::vector<CGridCol> m_arrCols;
    std::vector<CGridRow> m_arrRows;

private:
    void SetInt64Cell(int row, int column, int64_t value);
    // SetCell with the text handed over rather than copied.
    void SetCellText(int row, int column, std::string&& text);

    // Room reused by every link cell for its target and text before they are converted.
    std::u16string m_strScratch;
};
