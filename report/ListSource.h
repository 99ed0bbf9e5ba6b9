// One list as the user sees it, for the exports of a single list: its columns, its rows in
// display order and each cell's text. The list control implements it.
#pragma once

#include <vector>

#include "platform/String.h"
#include "report/ListColumns.h"

class IListSource {
public:
    virtual ~IListSource() = default;
    // The list's columns in column order (m_arrColumns); no end row.
    virtual const std::vector<CListColInitParam>& GetColumns() const = 0;
    // The current number of rows; asked anew before each row is read.
    virtual int GetItemCount() const = 0;
    // The text of a cell as the list shows it; row in display order.
    virtual CString GetItemText(int row, int column) const = 0;
    // Which of the six lists this is (m_nTitleKind).
    virtual EListTitleKind GetTitleKind() const = 0;
};
