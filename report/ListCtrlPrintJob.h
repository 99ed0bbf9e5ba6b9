// Printing one of the program's lists: the rows as a table in vertical strips of columns that
// fit the page, each strip repeating the first column. Each page has a header line (date and
// time, product name, page number), the headings with a rule under them, the rows and a footer.
#pragma once

#include <functional>

#include "platform/String.h"
#include "report/PrintJob.h"
#include "report/PrintUnit.h"

// A list as the printout reads it; the list control implements it.
class IListPrintSource {
public:
    virtual ~IListPrintSource() = default;
    virtual int GetColumnCount() const = 0;
    // Screen pixels.
    virtual int GetColumnWidth(int column) const = 0;
    virtual CString GetColumnHeading(int column) const = 0;
    virtual int GetItemCount() const = 0;
    // Row in display order.
    virtual CString GetItemText(int row, int column) const = 0;
};

// The local date and time as the header shows them, in the user's formats.
struct CPrintStamp {
    CString strDate;
    CString strTime;
};

// Screen pixels per centimetre from the display's width in pixels and millimetres; a display
// that reports no size counts as 96 dpi.
int ScreenPixelsPerCm(int widthPixels, int widthMillimetres);

class CListCtrlPrintJob : public GPrintJob {
public:
    // Counts the list's columns now; screenPxPerCm scales the screen widths to the page.
    CListCtrlPrintJob(const IListPrintSource& list, int screenPxPerCm);

    GPrintDialog* GetPrintDialog() override;
    void PrintBody() override;

    const IListPrintSource& m_list;
    int m_nColumnCount;
    bool m_bWithoutDialog = false;
    int m_nScreenPxPerCm;
    // The header's date and time; the desktop gives the user's formats.
    std::function<CPrintStamp()> m_fnStamp;
};

// One strip: column 0 and the list columns first to last.
class CListCtrlDataPage : public GPrintUnit {
public:
    CListCtrlDataPage(CListCtrlPrintJob* job, const IListPrintSource& list, int firstColumn, int lastColumn);

    bool Print() override;
    void CompleteColumnLayout() override;
    void CreatePrintFonts() override;
    void InitPrintMetrics() override;
    void StartPage() override;
    void PrintColHeadings(unsigned format, unsigned flags) override;
    void PrintFooter() override;
    void PrintHeader() override;

    PrintFont m_fontBody;
    PrintFont m_fontHeading;
    PrintFont m_fontHeader;
    PrintFont m_fontFooter;
    int m_nFirstColumn;
    int m_nLastColumn;
    const IListPrintSource& m_list;

private:
    PrintFont MakeFont(const char16_t* face, int tenthsOfPoint, int weight);
    CListCtrlPrintJob* m_pListJob;
};
