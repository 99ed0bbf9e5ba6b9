// The printer as the print framework draws on it: pages, fonts by face, pixel height and
// weight, text metrics, text clipped to a box, lines, the printable size and the resolution.
// Every coordinate is in printer pixels. The desktop's printout implements it over a printer
// context; the recording device keeps each page's operations, for tests and for replaying a
// job page by page.
#pragma once

#include <vector>

#include "platform/String.h"

struct PrintRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const PrintRect&, const PrintRect&) = default;
};

struct PrintSize {
    int cx = 0;
    int cy = 0;
};

// A font by face, height in printer pixels and weight (400 normal, 700 bold). An empty face
// is the device's default font.
struct PrintFont {
    CString face;
    int height = 0;
    int weight = 400;
    friend bool operator==(const PrintFont&, const PrintFont&) = default;
};

// Text formats of DrawText; only these are drawn differently.
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_EDITCONTROL = 0x2000;

class IPrintDevice {
public:
    virtual ~IPrintDevice() = default;

    // Documents and pages; false when the device failed.
    virtual bool StartDoc(const CString& outputFile) = 0;
    virtual bool EndDoc() = 0;
    virtual void AbortDoc() = 0;
    virtual bool StartPage() = 0;
    virtual bool EndPage() = 0;

    // The printable area (HORZRES x VERTRES) and the vertical resolution (LOGPIXELSY).
    virtual int GetHorzRes() const = 0;
    virtual int GetVertRes() const = 0;
    virtual int GetLogPixelsY() const = 0;

    virtual void SelectFont(const PrintFont& font) = 0;
    virtual PrintFont GetFont() const = 0;
    // The selected font's line height (tmHeight).
    virtual int GetTextHeight() const = 0;
    virtual PrintSize GetTextExtent(std::u16string_view text) const = 0;

    // One line of text in box, aligned by format's DT_CENTER or DT_RIGHT, cut off at the box.
    virtual void DrawText(std::u16string_view text, const PrintRect& box, unsigned format) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
};

// Selects a font into a device for a scope and puts the previous one back.
class GSelectGdiObject {
public:
    GSelectGdiObject(IPrintDevice& device, const PrintFont& font) : m_device(device), m_previous(device.GetFont()) {
        m_device.SelectFont(font);
    }
    ~GSelectGdiObject() { m_device.SelectFont(m_previous); }
    GSelectGdiObject(const GSelectGdiObject&) = delete;
    GSelectGdiObject& operator=(const GSelectGdiObject&) = delete;

private:
    IPrintDevice& m_device;
    PrintFont m_previous;
};

// One drawing operation of a recorded page.
struct PrintOp {
    enum Kind { Text, Line } kind = Text;
    CString text;
    PrintRect box; // a line's two ends are (left, top) and (right, bottom)
    unsigned format = 0;
    PrintFont font;
};

struct PrintPage {
    std::vector<PrintOp> ops;
};

// Keeps every page's operations. Measures with fixed glyph metrics: each UTF-16 unit is half
// the font's height wide (a bold one a tenth wider), and a line is the font's height; a
// measuring device of the desktop overrides the two measuring functions.
class CRecordingPrintDevice : public IPrintDevice {
public:
    CRecordingPrintDevice(int horzRes = 2400, int vertRes = 3300, int dpi = 300);

    bool StartDoc(const CString& outputFile) override;
    bool EndDoc() override;
    void AbortDoc() override;
    bool StartPage() override;
    bool EndPage() override;

    int GetHorzRes() const override { return m_nHorzRes; }
    int GetVertRes() const override { return m_nVertRes; }
    int GetLogPixelsY() const override { return m_nDpi; }

    void SelectFont(const PrintFont& font) override { m_font = font; }
    PrintFont GetFont() const override { return m_font; }
    int GetTextHeight() const override;
    PrintSize GetTextExtent(std::u16string_view text) const override;

    void DrawText(std::u16string_view text, const PrintRect& box, unsigned format) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;

    // Failures to act out: the document start, or the start of page n (1-based).
    bool m_bFailStartDoc = false;
    int m_nFailStartPage = 0;

    std::vector<PrintPage> m_pages;
    CString m_strOutputFile;
    int m_nStartDocs = 0;
    int m_nEndDocs = 0;
    int m_nAbortDocs = 0;
    bool m_bPageOpen = false;
    // Operations drawn while no page was open (a fault of the caller).
    int m_nStrayOps = 0;

private:
    void Record(PrintOp op);

    int m_nHorzRes;
    int m_nVertRes;
    int m_nDpi;
    PrintFont m_font;
};

// Drops the pages outside [from, to] (1-based, counted as the device sees them) and everything
// drawn on them; measuring always reaches the device. The job prints a chosen page range
// through it.
class CPageRangeDevice : public IPrintDevice {
public:
    CPageRangeDevice(IPrintDevice& device, int fromPage, int toPage)
        : m_device(device), m_nFrom(fromPage), m_nTo(toPage) {}

    bool StartDoc(const CString& outputFile) override { return m_device.StartDoc(outputFile); }
    bool EndDoc() override { return m_device.EndDoc(); }
    void AbortDoc() override { m_device.AbortDoc(); }
    bool StartPage() override;
    bool EndPage() override;

    int GetHorzRes() const override { return m_device.GetHorzRes(); }
    int GetVertRes() const override { return m_device.GetVertRes(); }
    int GetLogPixelsY() const override { return m_device.GetLogPixelsY(); }
    void SelectFont(const PrintFont& font) override { m_device.SelectFont(font); }
    PrintFont GetFont() const override { return m_device.GetFont(); }
    int GetTextHeight() const override { return m_device.GetTextHeight(); }
    PrintSize GetTextExtent(std::u16string_view text) const override { return m_device.GetTextExtent(text); }

    void DrawText(std::u16string_view text, const PrintRect& box, unsigned format) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;

private:
    bool Shown() const { return m_nPage >= m_nFrom && m_nPage <= m_nTo; }

    IPrintDevice& m_device;
    int m_nFrom;
    int m_nTo;
    int m_nPage = 0;
};
