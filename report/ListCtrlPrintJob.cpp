#include "report/ListCtrlPrintJob.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/NumberFormat.h"
#include "platform/Clock.h"
#include "res/StringTable.h"

namespace {

constexpr int kMaxHeading = 2047;
constexpr int kMaxCell = 4095;
constexpr int kMaxStamp = 200;

// The list's texts are read into buffers of a fixed size; the cut never splits a character.
CString CutText(const CString& text, int max) {
    if (text.GetLength() <= max)
        return text;
    int n = max;
    const char16_t last = text[n - 1];
    if (last >= 0xD800 && last <= 0xDBFF)
        --n;
    return text.Left(n);
}

CPrintStamp DefaultStamp() {
    const int64_t now = GetClock().GetTime();
    const CString dateTime = FormatDateTime(now);
    const int blank = dateTime.ReverseFind(u' ');
    return {blank > 0 ? dateTime.Left(blank) : dateTime, blank > 0 ? dateTime.Mid(blank + 1) : CString()};
}

} // namespace

int ScreenPixelsPerCm(int widthPixels, int widthMillimetres) {
    if (widthMillimetres <= 0 || widthPixels <= 0)
        return 96 * 100 / 254;
    return static_cast<int>(static_cast<int64_t>(widthPixels) * 10 / widthMillimetres);
}

CListCtrlPrintJob::CListCtrlPrintJob(const IListPrintSource& list, int screenPxPerCm)
    : m_list(list), m_nColumnCount(list.GetColumnCount()), m_nScreenPxPerCm(screenPxPerCm), m_fnStamp(DefaultStamp) {}

GPrintDialog* CListCtrlPrintJob::GetPrintDialog() {
    if (!m_bWithoutDialog)
        return GPrintJob::GetPrintDialog();
    UseDefaultPrinter();
    return nullptr;
}

void CListCtrlPrintJob::PrintBody() {
    if (m_nColumnCount <= 0)
        return;
    const double budget = m_nScreenPxPerCm * (m_rectPage.Width() / 100) / 1.5;
    if (m_nColumnCount == 1) {
        CListCtrlDataPage(this, m_list, 1, 0).Print();
        return;
    }
    const int width0 = m_list.GetColumnWidth(0);
    int sum = width0;
    int first = 1;
    for (int c = 1; c < m_nColumnCount && m_pInfo->m_bContinuePrinting; ++c) {
        sum += m_list.GetColumnWidth(c);
        if (sum > budget || c == m_nColumnCount - 1) {
            CListCtrlDataPage(this, m_list, first, c).Print();
            first = c + 1;
            sum = width0;
        }
    }
}

CListCtrlDataPage::CListCtrlDataPage(CListCtrlPrintJob* job, const IListPrintSource& list, int firstColumn,
                                     int lastColumn)
    : GPrintUnit(job), m_nFirstColumn(firstColumn), m_nLastColumn(lastColumn), m_list(list), m_pListJob(job) {}

bool CListCtrlDataPage::Print() {
    CreatePrintFonts();
    InitPrintMetrics();
    CompleteColumnLayout();
    StartPage();
    {
        GSelectGdiObject body(DC(), m_fontBody);
        const PrintFont* previousFont = std::exchange(m_pCurrentFont, &m_fontBody);
        const int rows = m_list.GetItemCount();
        for (int r = 0; r < rows && ContinuePrinting(); ++r) {
            CheckPageBreak(-2);
            const CString first = CutText(m_list.GetItemText(r, 0), kMaxCell);
            if (!first.IsEmpty())
                PrintColText(0, first, 0);
            int printColumn = 1;
            for (int c = m_nFirstColumn; c <= m_nLastColumn; ++c, ++printColumn) {
                const CString text = CutText(m_list.GetItemText(r, c), kMaxCell);
                if (!text.IsEmpty())
                    PrintColText(printColumn, text, 0);
            }
            EndRow(true);
        }
        EndPage();
        m_pCurrentFont = previousFont;
    }
    return true;
}

void CListCtrlDataPage::CompleteColumnLayout() {
    std::vector<int> columns{0};
    for (int c = m_nFirstColumn; c <= m_nLastColumn; ++c)
        columns.push_back(c);
    int64_t total = 0;
    for (int c : columns)
        total += std::max(m_list.GetColumnWidth(c), 0);
    for (size_t i = 0; i < columns.size(); ++i) {
        // Columns that are all zero wide share the page equally.
        const double fraction = total > 0 ? std::max(m_list.GetColumnWidth(columns[i]), 0) / static_cast<double>(total)
                                          : 1.0 / static_cast<double>(columns.size());
        InsertPrintCol(static_cast<int>(i), CutText(m_list.GetColumnHeading(columns[i]), kMaxHeading), fraction);
    }
    GPrintUnit::CompleteColumnLayout();
}

PrintFont CListCtrlDataPage::MakeFont(const char16_t* face, int tenthsOfPoint, int weight) {
    // Heights in printer pixels: point sizes are not scaled to the printer by themselves.
    const int dpi = DC().GetLogPixelsY();
    return {CString(face), static_cast<int>((static_cast<int64_t>(tenthsOfPoint) * dpi + 360) / 720), weight};
}

void CListCtrlDataPage::CreatePrintFonts() {
    m_fontBody = MakeFont(u"Arial", 90, 400);
    m_fontHeading = MakeFont(u"Arial", 90, 700);
    m_fontHeader = MakeFont(u"Garamond", 110, 400);
    m_fontFooter = MakeFont(u"Garamond", 90, 400);
}

void CListCtrlDataPage::InitPrintMetrics() {
    auto height = [this](const PrintFont& font) {
        GSelectGdiObject select(DC(), font);
        return DC().GetTextHeight();
    };
    const int header = height(m_fontHeader);
    const int footer = height(m_fontFooter);
    m_nTopMargin = 2 * header;
    m_nHeaderLineHeight = header;
    m_nBottomMargin = 2 * footer;
    m_nFooterLineHeight = footer;
    m_nRowHeight = height(m_fontBody);
    m_nHeadingHeight = height(m_fontHeading);
    m_nLeftMargin = 0;
    m_nRightMargin = 0;
    ApplyMargins();
}

void CListCtrlDataPage::StartPage() {
    GPrintUnit::StartPage();
    GSelectGdiObject heading(DC(), m_fontHeading);
    PrintColHeadings(0, 0);
}

void CListCtrlDataPage::PrintColHeadings(unsigned format, unsigned flags) {
    if (m_nHeadingsGuard)
        return;
    GPrintUnit::PrintColHeadings(format, flags);
    const int y = m_pJob->m_ptCursor.y;
    DC().DrawLine(m_pJob->m_rectPage.left, y, m_pJob->m_rectPage.right, y);
    m_pJob->m_ptCursor.y += 10;
}

void CListCtrlDataPage::PrintHeader() {
    GSelectGdiObject header(DC(), m_fontHeader);
    const CPrintStamp stamp = m_pListJob->m_fnStamp ? m_pListJob->m_fnStamp() : CPrintStamp();
    CString text = CutText(stamp.strDate, kMaxStamp) + u" " + CutText(stamp.strTime, kMaxStamp);
    text += PTL_CENTER;
    text += LoadResString(166);
    text += PTL_RIGHT;
    text += FormatString(LoadResString(167).str(), m_pJob->m_pInfo->m_nCurPage);
    GPrintTextLines request;
    request.pText = &text;
    request.left = m_pJob->m_rectPage.left;
    request.top = m_pJob->m_rectPage.top - m_nTopMargin;
    request.right = m_pJob->m_rectPage.right;
    request.nLineHeight = m_nHeaderLineHeight;
    PrintTextLines(&request);
}

void CListCtrlDataPage::PrintFooter() {
    GSelectGdiObject footer(DC(), m_fontFooter);
    CString text = LoadResString(168);
    text += PTL_CENTER;
    text += PTL_RIGHT;
    text += LoadResString(170);
    GPrintTextLines request;
    request.pText = &text;
    request.left = m_pJob->m_rectPage.left;
    request.top = m_pJob->m_rectPage.bottom;
    request.right = m_pJob->m_rectPage.right;
    request.nLineHeight = m_nFooterLineHeight;
    PrintTextLines(&request);
}
