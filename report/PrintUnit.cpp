#include "report/PrintUnit.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "lib/src/Tovan/Log.h"
#include "report/PrintJob.h"

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Whether a surrogate pair starts at i; a lone surrogate is one unit of its own.
bool PairAt(std::u16string_view text, size_t i) {
    return i + 1 < text.size() && IsHighSurrogate(text[i]) && IsLowSurrogate(text[i + 1]);
}

// The largest count in [from, n] that does not split a surrogate pair of text.
size_t CodePointFloor(std::u16string_view text, size_t from, size_t n) {
    if (n > from && PairAt(text, n - 1))
        --n;
    return n;
}

// One code point from start.
size_t NextCodePoint(std::u16string_view text, size_t start) { return start + (PairAt(text, start) ? 2 : 1); }

// The cut that keeps 1.5% of a box free at its right.
int RightGap(int width) { return static_cast<int>(width * 0.015); }

} // namespace

int GPrintTextLineParser::GetNextPart(std::u16string_view text, GPrintTextPart& part) {
    if (!m_bStarted) {
        m_bStarted = true;
        m_nPos = 0;
    } else if (m_bAtEnd) {
        return PTP_END;
    }
    part = GPrintTextPart();
    part.nAlign = std::exchange(m_nPendingAlign, 0u);
    part.bLeader = std::exchange(m_bPendingLeader, false);
    part.bLineBreak = std::exchange(m_bPendingLineBreak, false);
    std::u16string& out = part.text.str();
    for (;;) {
        if (m_nPos >= text.size()) {
            m_bAtEnd = true;
            return PTP_PART;
        }
        const char16_t c = text[m_nPos];
        const bool control = c == PTL_CENTER || c == PTL_RIGHT || c == PTL_LEADER;
        if (control && m_nPos + 1 < text.size() && text[m_nPos + 1] == c) {
            out += c;
            m_nPos += 2;
            continue;
        }
        ++m_nPos;
        if (c == u'\n') {
            m_nPendingAlign = 0;
            m_bPendingLineBreak = true;
            return PTP_PART_LINE_END;
        }
        if (c == PTL_CENTER || c == PTL_RIGHT) {
            m_nPendingAlign = c == PTL_CENTER ? DT_CENTER : DT_RIGHT;
            return PTP_PART;
        }
        if (c == PTL_LEADER) {
            m_bPendingLeader = true;
            continue;
        }
        out += c;
    }
}

IPrintDevice& GPrintUnit::DC() { return m_pJob->GetDC(); }

bool GPrintUnit::Print() {
    CreatePrintFonts();
    InitPrintMetrics();
    CompleteColumnLayout();
    return true;
}

void GPrintUnit::CompleteColumnLayout() {
    if (m_sets.empty())
        m_sets.emplace_back();
    m_pCurrentSet = &m_sets.front();
    for (auto& set : m_sets) {
        int x = m_pJob->m_rectPage.left;
        for (auto& column : set) {
            if (!column)
                continue;
            column->x = x;
            x += column->nWidth;
        }
    }
}

void GPrintUnit::InsertPrintCol(int position, const CString& heading, double fraction, int set) {
    if (set < 0)
        return;
    while (static_cast<size_t>(set) >= m_sets.size())
        m_sets.emplace_back();
    auto column = std::make_unique<tagPrintColumnDef>();
    column->strHeading = heading;
    column->fraction = fraction;
    column->nWidth = static_cast<int>(m_pJob->m_pInfo->m_rectDraw.Width() * fraction);
    column->nFlags = PCF_RIGHT_GAP;
    auto& columns = m_sets[static_cast<size_t>(set)];
    const size_t at = std::min(static_cast<size_t>(std::max(position, 0)), columns.size());
    columns.insert(columns.begin() + static_cast<std::ptrdiff_t>(at), std::move(column));
}

int GPrintUnit::GetColumnCount() const { return m_pCurrentSet ? static_cast<int>(m_pCurrentSet->size()) : 0; }

const tagPrintColumnDef* GPrintUnit::GetColumn(int column) const {
    if (column < 0 || column >= GetColumnCount())
        return nullptr;
    return (*m_pCurrentSet)[static_cast<size_t>(column)].get();
}

void GPrintUnit::StartPage() {
    m_pJob->m_nFlags |= PJF_PAGE_OPEN;
    m_pJob->m_ptCursor = {m_pJob->m_rectPage.left, m_pJob->m_rectPage.top};
    if (!DC().StartPage())
        m_pJob->OnDeviceFailed();
    PrintHeader();
}

void GPrintUnit::EndPage() {
    m_pJob->m_nFlags &= ~PJF_PAGE_OPEN;
    PrintFooter();
    if (!DC().EndPage())
        m_pJob->OnDeviceFailed();
    ++m_pJob->m_pInfo->m_nCurPage;
}

void GPrintUnit::EjectPage(bool counted) {
    m_pJob->m_ptCursor = {m_pJob->m_rectPage.left, m_pJob->m_rectPage.top};
    if (!DC().StartPage() || !DC().EndPage())
        m_pJob->OnDeviceFailed();
    if (counted)
        ++m_pJob->m_pInfo->m_nCurPage;
}

void GPrintUnit::NewPage() {
    EndPage();
    StartPage();
}

bool GPrintUnit::CheckPageBreak(int height) {
    if (height == -1)
        height = m_nHeadingHeight;
    else if (height == -2)
        height = m_nRowHeight;
    else if (height < 1)
        height = 0;
    if (m_pJob->m_ptCursor.y + height > m_pJob->m_rectPage.bottom) {
        EndPage();
        StartPage();
        return true;
    }
    return false;
}

bool GPrintUnit::ContinuePrinting() const { return m_pJob->m_pInfo->m_bContinuePrinting; }

void GPrintUnit::PrintColText(int column, const CString& text, unsigned format) {
    if (!m_pCurrentSet || column < 0 || column >= GetColumnCount())
        return;
    tagPrintColumnDef* def = (*m_pCurrentSet)[static_cast<size_t>(column)].get();
    if (!def)
        return;
    const PrintPoint& cursor = m_pJob->m_ptCursor;
    PrintRect box{def->x, cursor.y, def->x + def->nWidth, cursor.y + m_nRowHeight};
    if (def->nFlags & PCF_RIGHT_GAP)
        box.right -= RightGap(box.Width());
    const int used = DrawColText(text.str(), box, format, column, *def);
    m_nRowMax = std::max(m_nRowMax, used);
    m_pJob->m_ptCursor.x += def->nWidth;
}

int GPrintUnit::DrawColText(std::u16string_view text, PrintRect box, unsigned format, int column,
                            tagPrintColumnDef& def) {
    const PrintSize extent = DC().GetTextExtent(text);
    if (!(format & DT_EDITCONTROL) || extent.cx < box.Width()) {
        DC().DrawText(text, box, format & ~DT_EDITCONTROL);
        return extent.cy;
    }
    box.bottom = m_pJob->m_rectPage.bottom;
    std::unique_ptr<GSelectGdiObject> font;
    if (m_pCurrentFont)
        font = std::make_unique<GSelectGdiObject>(DC(), *m_pCurrentFont);
    const int fitted = FormatRange(text, box, true);
    if (static_cast<size_t>(fitted) < text.size())
        def.strPending = CString(text.substr(static_cast<size_t>(fitted)));
    return std::abs(box.Height());
}

int GPrintUnit::FormatRange(std::u16string_view text, PrintRect& box, bool render) {
    const int lineHeight = std::max(DC().GetTextHeight(), 1);
    const int width = box.Width();
    const size_t n = text.size();
    auto fits = [&](size_t from, size_t to) { return DC().GetTextExtent(text.substr(from, to - from)).cx <= width; };
    int y = box.top;
    size_t i = 0;
    while (i < n && y + lineHeight <= box.bottom) {
        size_t paragraphEnd = text.find(u'\n', i);
        if (paragraphEnd == std::u16string_view::npos)
            paragraphEnd = n;
        // The longest start of the paragraph that fits; extents grow with the length.
        size_t lo = i;
        size_t hi = paragraphEnd;
        while (lo < hi) {
            const size_t mid = lo + (hi - lo + 1) / 2;
            if (fits(i, mid))
                lo = mid;
            else
                hi = mid - 1;
        }
        size_t lineEnd = CodePointFloor(text, i, lo);
        size_t next = lineEnd;
        if (lineEnd < paragraphEnd) {
            // Break after the last blank that fits; a word wider than the box breaks where it
            // reaches the edge, and at least one character goes on each line.
            const size_t blank = text.substr(i, lineEnd - i + 1).find_last_of(u' ');
            if (blank != std::u16string_view::npos && blank > 0) {
                lineEnd = i + blank;
                next = lineEnd;
            } else if (lineEnd == i) {
                lineEnd = NextCodePoint(text, i);
                next = lineEnd;
            }
            while (next < paragraphEnd && text[next] == u' ')
                ++next;
        } else if (paragraphEnd < n) {
            next = paragraphEnd + 1;
        }
        if (render) {
            std::u16string_view line = text.substr(i, lineEnd - i);
            if (!line.empty() && line.back() == u'\r')
                line.remove_suffix(1);
            DC().DrawText(line, {box.left, y, box.right, y + lineHeight}, DT_LEFT | DT_SINGLELINE);
        }
        y += lineHeight;
        i = next;
    }
    box.bottom = y;
    return static_cast<int>(i);
}

bool GPrintUnit::EndRow(bool continueOverflow) {
    auto pendingLength = [this] {
        size_t total = 0;
        if (m_pCurrentSet)
            for (const auto& def : *m_pCurrentSet)
                if (def)
                    total += def->strPending.str().size();
        return total;
    };
    const size_t before = continueOverflow ? pendingLength() : 0;
    if (before > 0 && ContinuePrinting()) {
        NewPage();
        m_nRowStart = 0;
        m_nRowMax = 0;
        for (int c = 0; c < GetColumnCount(); ++c) {
            tagPrintColumnDef* def = (*m_pCurrentSet)[static_cast<size_t>(c)].get();
            if (!def || def->strPending.IsEmpty())
                continue;
            const CString text = std::exchange(def->strPending, CString());
            PrintColText(c, text, DT_EDITCONTROL);
        }
        // A rest that did not shrink on a fresh page never will: drop it so the job ends.
        if (pendingLength() >= before) {
            VARNOLT_LOG_ERROR("a cell does not fit on an empty page; its rest is left out");
            for (auto& def : *m_pCurrentSet)
                if (def)
                    def->strPending.Empty();
        }
        EndRow(continueOverflow);
        return true;
    }
    // A row with nothing printed still takes one line, so the rows below never overprint it.
    m_pJob->m_ptCursor.y += m_nRowMax > 0 ? m_nRowMax : m_nRowHeight;
    m_pJob->m_ptCursor.x = m_pJob->m_rectPage.left;
    m_nRowStart = 0;
    m_nRowMax = 0;
    return false;
}

void GPrintUnit::PrintColHeadings(unsigned format, unsigned flags) {
    if (m_nHeadingsGuard)
        return;
    ++m_nHeadingsGuard;
    CheckPageBreak(-1);
    const int y = m_pJob->m_ptCursor.y;
    for (int c = 0; c < GetColumnCount(); ++c) {
        const tagPrintColumnDef* def = (*m_pCurrentSet)[static_cast<size_t>(c)].get();
        if (!def)
            continue;
        PrintRect box{def->x, y, def->x + def->nWidth, y + m_nHeadingHeight};
        if (def->nFlags & PCF_RIGHT_GAP)
            box.right -= RightGap(box.Width());
        if (flags && !(flags & 1))
            DecorateColHeading(box, format, flags);
        DrawClippedText(def->strHeading.str(), box, format);
        if (flags & 1)
            DecorateColHeading(box, format, flags);
    }
    m_nRowMax = m_nHeadingHeight;
    EndRow(false);
    --m_nHeadingsGuard;
}

void GPrintUnit::DrawClippedText(std::u16string_view text, const PrintRect& box, unsigned format) {
    const int width = box.Width();
    while (!text.empty() && DC().GetTextExtent(text).cx > width) {
        size_t cut = text.size() - 1;
        if (cut > 0 && IsHighSurrogate(text[cut - 1]))
            --cut;
        text = text.substr(0, cut);
    }
    DC().DrawText(text, box, format);
}

void GPrintUnit::ApplyMargins() {
    PrintRect r = m_pJob->m_pInfo->m_rectDraw;
    r.top += m_nTopMargin;
    r.bottom -= m_nBottomMargin;
    r.left += m_nLeftMargin;
    r.right -= m_nRightMargin;
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    m_pJob->m_rectPage = r;
}

void GPrintUnit::PrintTextLines(const GPrintTextLines* request) {
    if (!request || !request->pText)
        return;
    const std::u16string_view text = request->pText->str();
    const int lineHeight = request->nLineHeight ? request->nLineHeight : m_nRowHeight;
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), u'\n'));
    int top = request->top;
    if ((request->nFlags & PTL_CHECK_PAGE_BREAK) && CheckPageBreak(lineHeight * lines))
        top = m_pJob->m_ptCursor.y;

    PrintRect line{request->left, top, request->right, top + lineHeight};
    const bool leaders = text.find(PTL_LEADER) != std::u16string_view::npos;
    int previousEnd = line.left;
    GPrintTextLineParser parser;
    GPrintTextPart part;
    while (parser.GetNextPart(text, part) != PTP_END) {
        if (part.bLineBreak) {
            line.top += lineHeight;
            line.bottom += lineHeight;
            previousEnd = line.left;
        }
        if (!part.text.IsEmpty())
            DC().DrawText(part.text.str(), line, request->nFormat | part.nAlign);
        if (!leaders)
            continue;
        int start = line.right;
        int end = line.right;
        if (!part.text.IsEmpty()) {
            const int width = std::min(DC().GetTextExtent(part.text.str()).cx, line.Width());
            if (part.nAlign == DT_CENTER)
                start = std::max(line.left, line.left + (line.Width() - width) / 2);
            else if (part.nAlign == DT_RIGHT)
                start = line.right - width;
            else
                start = line.left;
            end = part.nAlign == DT_RIGHT ? line.right : start + width;
        }
        if (part.bLeader && previousEnd < start) {
            const int dot = DC().GetTextExtent(u".").cx;
            const int count = dot > 0 ? (start - previousEnd) / dot : 0;
            if (count > 0)
                DC().DrawText(CString(u'.', count).str(), {previousEnd, line.top, start, line.bottom}, DT_SINGLELINE);
        }
        previousEnd = end;
    }
    m_nRowMax = lineHeight * lines;
    if (request->nFlags & PTL_END_ROW)
        EndRow(false);
}

void GPrintUnit::PrintTocEntries(const std::vector<GPrintTocEntry>& entries, int level) {
    for (const GPrintTocEntry& entry : entries) {
        PrintTocEntry(entry, level);
        if (entry.pChildren)
            PrintTocEntries(*entry.pChildren, level + 1);
    }
}

void GPrintUnit::PrintTocEntry(const GPrintTocEntry& entry, int level) {
    CString text = entry.strText;
    if (entry.nFlags & PTE_PAGE_NUMBER) {
        if (entry.nFlags & PTE_LEADERS)
            text += PTL_LEADER;
        text += PTL_RIGHT;
        text += FormatString(u"%d", static_cast<int>(entry.nPage));
    }
    const GPrintTocStyle style = GetTocIndent(entry, level);
    std::unique_ptr<GSelectGdiObject> font;
    if (style.pFont)
        font = std::make_unique<GSelectGdiObject>(DC(), *style.pFont);
    GPrintTextLines request;
    request.pText = &text;
    request.left = m_pJob->m_rectPage.left + style.nIndent;
    request.top = m_pJob->m_ptCursor.y;
    request.right = m_pJob->m_rectPage.right;
    request.nLineHeight = style.nLineHeight ? style.nLineHeight : DC().GetTextExtent(text.str()).cy;
    request.nFlags = PTL_CHECK_PAGE_BREAK | PTL_END_ROW;
    PrintTextLines(&request);
}

GPrintTocStyle GPrintUnit::GetTocIndent(const GPrintTocEntry& entry, int level) {
    GPrintTocStyle style;
    style.nIndent = 100 * level;
    return style;
}
