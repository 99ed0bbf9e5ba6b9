// One printable table inside a print job: columns in sets, printed row by row onto pages with
// page breaks, column headings, a header and a footer line per page, cell text that wraps and
// continues on the next page, and a table of contents. Subclasses create the fonts, set the
// metrics, define the columns and print the rows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/String.h"
#include "report/PrintDevice.h"

class GPrintJob;

// Column flag: keep 1.5% of the column's width free at its right edge.
constexpr unsigned PCF_RIGHT_GAP = 0x1;

struct tagPrintColumnDef {
    CString strHeading;
    CString strPending; // the rest of the row's cell that did not fit on the page
    double fraction = 0;
    int nWidth = 0;
    int x = 0;
    unsigned nFlags = 0;
};

// Text-lines request flags.
constexpr unsigned PTL_CHECK_PAGE_BREAK = 0x1;
constexpr unsigned PTL_END_ROW = 0x2;

struct GPrintTextLines {
    const CString* pText = nullptr;
    unsigned nFormat = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;      // not read
    int nLineHeight = 0; // 0: the unit's row height
    unsigned nFlags = 0;
};

// Control characters of header, footer and contents lines.
constexpr char16_t PTL_CENTER = 0x1F;
constexpr char16_t PTL_RIGHT = 0x1E;
constexpr char16_t PTL_LEADER = 0x1C;

struct GPrintTextPart {
    CString text;
    unsigned nAlign = 0; // 0 left, DT_CENTER, DT_RIGHT
    bool bLeader = false;
    bool bLineBreak = false;
};

// Results of GPrintTextLineParser::GetNextPart.
constexpr int PTP_END = 1;
constexpr int PTP_PART = 2;
constexpr int PTP_PART_LINE_END = 3;

// Splits a line text into its left, centred and right parts.
class GPrintTextLineParser {
public:
    int GetNextPart(std::u16string_view text, GPrintTextPart& part);

private:
    size_t m_nPos = 0;
    bool m_bStarted = false;
    bool m_bAtEnd = false;
    unsigned m_nPendingAlign = 0;
    bool m_bPendingLeader = false;
    bool m_bPendingLineBreak = false;
};

// Contents entry flags.
constexpr unsigned PTE_LEADERS = 0x1;
constexpr unsigned PTE_PAGE_NUMBER = 0x2;

struct GPrintTocEntry {
    CString strText;
    unsigned nFlags = 0;
    const std::vector<GPrintTocEntry>* pChildren = nullptr;
    uint16_t nPage = 0;
};

struct GPrintTocStyle {
    const PrintFont* pFont = nullptr;
    int nIndent = 0;
    int nLineHeight = 0; // 0: the height of the line's text
};

class GPrintUnit {
public:
    explicit GPrintUnit(GPrintJob* job) : m_pJob(job) {}
    virtual ~GPrintUnit() = default;
    GPrintUnit(const GPrintUnit&) = delete;
    GPrintUnit& operator=(const GPrintUnit&) = delete;

    virtual bool Print();
    virtual void CompleteColumnLayout();
    virtual void CreatePrintFonts() {}
    virtual void InitPrintMetrics() {}
    virtual void InsertPrintCol(int position, const CString& heading, double fraction, int set = 0);
    virtual void StartPage();
    virtual void EndPage();
    virtual void EjectPage(bool counted);
    // height -1: the heading height, -2: the row height; true when a new page was started.
    virtual bool CheckPageBreak(int height);
    // True when the row's overflow started a new page.
    virtual bool EndRow(bool continueOverflow);
    virtual void NewPage();
    virtual bool ContinuePrinting() const;
    // Every coordinate is in printer pixels already: nothing to convert.
    virtual void ConvertMetricsToDevice() {}
    virtual void PrintColText(int column, const CString& text, unsigned format);
    virtual int DrawColText(std::u16string_view text, PrintRect box, unsigned format, int column,
                            tagPrintColumnDef& def);
    // Breaks text into lines at blanks (between characters where a word is wider than the box)
    // and draws them from the box's top while they fit above its bottom. Returns the index of
    // the first character that did not fit; box.bottom becomes the bottom of the last line.
    virtual int FormatRange(std::u16string_view text, PrintRect& box, bool render);
    virtual void PrintColHeadings(unsigned format, unsigned flags);
    virtual void DrawClippedText(std::u16string_view text, const PrintRect& box, unsigned format);
    virtual void DecorateColHeading(const PrintRect& box, unsigned format, unsigned flags) {}
    virtual void PrintFooter() {}
    virtual void PrintHeader() {}
    virtual void ApplyMargins();
    virtual void PrintTextLines(const GPrintTextLines* request);
    virtual void PrintTocEntries(const std::vector<GPrintTocEntry>& entries, int level);
    virtual void PrintTocEntry(const GPrintTocEntry& entry, int level);
    virtual GPrintTocStyle GetTocIndent(const GPrintTocEntry& entry, int level);

    // Read by tests and subclasses.
    int GetColumnCount() const;
    const tagPrintColumnDef* GetColumn(int column) const;

protected:
    IPrintDevice& DC();

    int m_nRowStart = 0;
    int m_nRowMax = 0; // the height of the row being printed
    int m_nHeadingHeight = 0;
    int m_nBottomMargin = 0;
    int m_nTopMargin = 0;
    int m_nRightMargin = 0;
    int m_nLeftMargin = 0;
    int m_nFooterLineHeight = 0;
    int m_nHeaderLineHeight = 0;
    int m_nRowHeight = 0;
    std::vector<std::unique_ptr<tagPrintColumnDef>>* m_pCurrentSet = nullptr;
    std::vector<std::vector<std::unique_ptr<tagPrintColumnDef>>> m_sets;
    const PrintFont* m_pCurrentFont = nullptr;
    int m_nHeadingsGuard = 0;
    GPrintJob* m_pJob;
};
