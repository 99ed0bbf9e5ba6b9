#include "lib/src/Tovan/GridGenerator.h"

#include "lib/src/Tovan/HtmlText.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/NumberFormat.h"
#include "lib/src/Tovan/TFile.h"
#include "lib/src/Tovan/Utf8.h"
#include "platform/Utf.h"

namespace {

// Room reserved for the rows of a table filled row by row: report tables are often long.
constexpr size_t kReservedRows = 10000;
// Rows are handed to the file in pieces of about this size, so a long table needs neither one
// write per line nor a copy of the whole table in memory.
constexpr size_t kWriteChunk = 1 << 20;

// A value ends at its first zero byte, as a C string of it would.
void AppendText(std::string& out, std::string_view text) { out.append(text.substr(0, text.find('\0'))); }

} // namespace

CGridGenerator& CGridGenerator::GetInstance() {
    static CGridGenerator generator;
    return generator;
}

void CGridGenerator::Reset() {
    m_arrCols.clear();
    m_arrRows.clear();
}

void CGridGenerator::AddColumn(std::string_view title, std::string_view width, std::string_view align, bool cellNoWrap,
                               bool headerNoWrap) {
    CGridCol col;
    if (!title.empty())
        col.m_strTitle = title;
    col.m_bCellNoWrap = cellNoWrap;
    col.m_bHeaderNoWrap = headerNoWrap;
    if (!width.empty())
        col.m_strWidth = width;
    if (!align.empty()) {
        col.m_strAlign = align;
    } else if (m_arrCols.empty() && title.empty()) {
        // The untitled first column holds the row number: centred, and it may wrap.
        col.m_strAlign = "center";
        col.m_bCellNoWrap = false;
    }
    m_arrCols.push_back(std::move(col));
}

void CGridGenerator::SetRowCount(int count) {
    m_arrRows.resize(count > 0 ? static_cast<size_t>(count) : 0);
    for (CGridRow& row : m_arrRows)
        row.resize(m_arrCols.size());
}

void CGridGenerator::SetCell(int row, int column, std::string_view text) {
    SetCellText(row, column, std::string(text));
}

void CGridGenerator::SetCellText(int row, int column, std::string&& text) {
    if (row < 0 || row > GetRowCount()) {
        LogError("table row %d out of range (%d rows)", row, GetRowCount());
        return;
    }
    if (row == GetRowCount()) {
        if (m_arrRows.empty())
            m_arrRows.reserve(kReservedRows);
        m_arrRows.emplace_back(m_arrCols.size());
    }
    CGridRow& cells = m_arrRows[static_cast<size_t>(row)];
    if (column < 0 || static_cast<size_t>(column) >= cells.size()) {
        LogError("table column %d out of range (%d cells)", column, static_cast<int>(cells.size()));
        return;
    }
    cells[static_cast<size_t>(column)] = std::move(text);
}

void CGridGenerator::SetCell(int row, int column, const CString& text) { SetCellText(row, column, ToUtf8String(text)); }

void CGridGenerator::SetCell(int row, int column, double value) {
    SetCellText(row, column, FormatStringA("%0.2f", value));
}

void CGridGenerator::SetInt64Cell(int row, int column, int64_t value) {
    std::string text;
    AppendInt64Utf8(text, value);
    SetCellText(row, column, std::move(text));
}

void CGridGenerator::SetLinkCell(int row, int column, const CString& text, const CString& target) {
    // Only addresses outside the report open in a new window.
    const bool external = target.Find(u"://") >= 0;
    // Built in UTF-8 piece by piece; the pieces meet at ASCII, so this is the text converted whole.
    std::string cell;
    cell.reserve(40 + static_cast<size_t>(target.GetLength() + text.GetLength()) * 5 / 4);
    cell += external ? "<a target=_blank href=\"" : "<a href=\"";
    m_strScratch.clear();
    AppendSanitizedHref(m_strScratch, target.str());
    AppendUtf16AsUtf8(cell, m_strScratch);
    cell += "\">";
    m_strScratch.clear();
    AppendBreakableText(m_strScratch, text.str());
    AppendUtf16AsUtf8(cell, m_strScratch);
    cell += "</a>";
    SetCellText(row, column, std::move(cell));
}

bool CGridGenerator::WriteHeaderRow(CTFile& file) const {
    std::string out = "<tr class=\"";
    AppendText(out, m_strTitleClass);
    out += "\">\n";
    for (const CGridCol& col : m_arrCols) {
        out += "<td";
        if (!col.m_strWidth.empty()) {
            out += " width=\"";
            AppendText(out, col.m_strWidth);
            out += '"';
        }
        if (col.m_bHeaderNoWrap)
            out += " nowrap";
        out += "><p align=\"center\">&nbsp;";
        AppendText(out, col.m_strTitle);
        out += "&nbsp;</p></td>\n";
    }
    out += "</tr>\n";
    return file.WriteString(out);
}

bool CGridGenerator::WriteRows(CTFile& file) const {
    // The opening of every cell of a column and of both row kinds, formed once per table.
    auto cellOpening = [](const CGridCol* col) {
        std::string text = col && col->m_bCellNoWrap ? "<td nowrap><p align=\"" : "<td><p align=\"";
        AppendText(text, col ? std::string_view(col->m_strAlign) : std::string_view("right"));
        text += "\">&nbsp;";
        return text;
    };
    std::vector<std::string> openings;
    openings.reserve(m_arrCols.size());
    for (const CGridCol& col : m_arrCols)
        openings.push_back(cellOpening(&col));
    const std::string beyond = cellOpening(nullptr);
    auto rowOpening = [](const std::string& cls) {
        std::string text = "<tr class=\"";
        AppendText(text, cls);
        text += "\">\n";
        return text;
    };
    const std::string evenRow = rowOpening(m_strEvenClass);
    const std::string oddRow = rowOpening(m_strOddClass);

    std::string out;
    for (size_t i = 0; i < m_arrRows.size(); ++i) {
        const CGridRow& row = m_arrRows[i];
        out += i % 2 == 0 ? evenRow : oddRow;
        for (size_t j = 0; j < row.size(); ++j) {
            out += j < openings.size() ? openings[j] : beyond;
            AppendText(out, row[j]);
            out += "&nbsp;</p></td>\n";
        }
        out += "</tr>\n";
        if (out.size() >= kWriteChunk) {
            if (!file.WriteString(out))
                return false;
            out.clear();
        }
    }
    return out.empty() || file.WriteString(out);
}
