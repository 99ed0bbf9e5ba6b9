#include "report/PrintDevice.h"

#include <algorithm>

CRecordingPrintDevice::CRecordingPrintDevice(int horzRes, int vertRes, int dpi)
    : m_nHorzRes(horzRes), m_nVertRes(vertRes), m_nDpi(dpi) {}

bool CRecordingPrintDevice::StartDoc(const CString& outputFile) {
    ++m_nStartDocs;
    m_strOutputFile = outputFile;
    return !m_bFailStartDoc;
}

bool CRecordingPrintDevice::EndDoc() {
    ++m_nEndDocs;
    return true;
}

void CRecordingPrintDevice::AbortDoc() { ++m_nAbortDocs; }

bool CRecordingPrintDevice::StartPage() {
    if (m_nFailStartPage > 0 && static_cast<int>(m_pages.size()) + 1 == m_nFailStartPage)
        return false;
    m_pages.emplace_back();
    m_bPageOpen = true;
    return true;
}

bool CRecordingPrintDevice::EndPage() {
    const bool wasOpen = m_bPageOpen;
    m_bPageOpen = false;
    return wasOpen;
}

int CRecordingPrintDevice::GetTextHeight() const { return std::max(m_font.height, 1); }

PrintSize CRecordingPrintDevice::GetTextExtent(std::u16string_view text) const {
    const int height = GetTextHeight();
    const int glyph = std::max(1, m_font.weight >= 700 ? height * 11 / 20 : height / 2);
    return {static_cast<int>(text.size()) * glyph, height};
}

void CRecordingPrintDevice::Record(PrintOp op) {
    if (!m_bPageOpen || m_pages.empty()) {
        ++m_nStrayOps;
        return;
    }
    op.font = m_font;
    m_pages.back().ops.push_back(std::move(op));
}

void CRecordingPrintDevice::DrawText(std::u16string_view text, const PrintRect& box, unsigned format) {
    PrintOp op;
    op.kind = PrintOp::Text;
    op.text = CString(text);
    op.box = box;
    op.format = format;
    Record(std::move(op));
}

void CRecordingPrintDevice::DrawLine(int x1, int y1, int x2, int y2) {
    PrintOp op;
    op.kind = PrintOp::Line;
    op.box = {x1, y1, x2, y2};
    Record(std::move(op));
}

bool CPageRangeDevice::StartPage() {
    ++m_nPage;
    return Shown() ? m_device.StartPage() : true;
}

bool CPageRangeDevice::EndPage() { return Shown() ? m_device.EndPage() : true; }

void CPageRangeDevice::DrawText(std::u16string_view text, const PrintRect& box, unsigned format) {
    if (Shown())
        m_device.DrawText(text, box, format);
}

void CPageRangeDevice::DrawLine(int x1, int y1, int x2, int y2) {
    if (Shown())
        m_device.DrawLine(x1, y1, x2, y2);
}
