// The CSV exports: every selected project's analysis in one file (the CSV twin of the HTML
// report, walking the data in the same order with the same row limit), and one list as the
// user sees it. UTF-8, lines ending in CR LF, text fields quoted with their quotes doubled.
#pragma once

#include <string>

#include "platform/String.h"
#include "report/ListColumns.h"

class CQuillaryDataManager;
class CTFile;
class IListSource;

// Writes the projects whose export flags are set; rowLimit 0 or less means no limit. A file
// that cannot be opened or written shows "Failed in opening %s"; a record that cannot be read
// ends the export without a message. The file takes the place of the earlier one only when it
// was written whole; otherwise the earlier one stays. True when the whole file was written.
// The projects come from data; their records are read into the export's own objects, never
// into the data manager's loaded-detail slots.
bool ExportProjectsCsv(CQuillaryDataManager& data, const CString& path, int rowLimit);
// Writes the list's heading line and rows; "Failed in creating %s" when the file cannot be
// opened or written.
bool ExportListCsv(const IListSource& list, const CString& path);
// The heading line of a column table (up to its end row); false when the write fails.
bool WriteCsvTitleRow(const CListColInitParam* table, CTFile& file);
// A double quote, the text with each double quote doubled and U+0000 left out (it would end
// the field before its closing quote), a double quote.
CString QuoteCsvField(const CString& text);
