// Printing on the desktop: GTK's print dialog through wxPrinter. The job runs while the dialog's
// print run lays out the document: on a device that measures with the printer's context and
// records each page, which the printout then replays page by page.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/print.h>

#include "report/PrintJob.h"

class wxPrinter;

// The printer settings every print dialog of the program starts from; kept between jobs.
wxPrintDialogData& GetAppPrintDialogData();

// Printer fonts by face, pixel height and weight: point sizes are not scaled to a printer's
// context, so every font is sized in its pixels.
class CPrinterFonts {
public:
    const wxFont& Get(const PrintFont& font);

private:
    std::map<std::tuple<std::u16string, int, int>, wxFont> m_fonts;
};

// Measures with a printer context and records the pages. The printable area is the sheet less
// a quarter inch on each side, since the context spans the whole sheet.
class CWxPrinterDevice : public CRecordingPrintDevice {
public:
    CWxPrinterDevice(wxDC& dc, int ppi);
    // A context that does not know its sheet, such as one over a page's cairo context.
    CWxPrinterDevice(wxDC& dc, int ppi, const wxSize& sheet);

    int GetTextHeight() const override;
    PrintSize GetTextExtent(std::u16string_view text) const override;

    // Draws recorded page `index` (0-based) on dc, moved to the printable area.
    void Replay(int index, wxDC& dc);
    int Inset() const { return m_nInset; }

private:
    wxDC& m_dc;
    int m_nInset;
    mutable CPrinterFonts m_fonts;
};

class CWxPrintBackend : public IPrintBackend {
public:
    explicit CWxPrintBackend(wxWindow* parent = nullptr) : m_pParent(parent) {}

    int RunPrintDialog(GPrintSettings& settings, bool quiet, const std::function<void()>& print) override;
    bool ChooseOutputFile(CString& path) override;
    IPrintDevice* CreatePrinterDevice(const GPrintSettings& settings) override;

    // Set by the printout while its print run lays out the job.
    wxDC* m_pPrinterDC = nullptr;
    int m_nPrinterPPI = 0;
    std::unique_ptr<CWxPrinterDevice> m_pDevice;
    // The pages the last job laid out.
    int m_nLastPageCount = 0;

private:
    wxWindow* m_pParent;
};
