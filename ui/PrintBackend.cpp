#include "ui/PrintBackend.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include <gtk/gtk.h>
#include <wx/filedlg.h>
#include <wx/graphics.h>
#include <wx/gtk/print.h>

#include "platform/Hooks.h"
#include "ui/DialogRunner.h"
#include "ui/WxText.h"

namespace {

// What the printout needs of GTK's print run: its operation, which holds the user's choices.
GtkPrintOperation* PrintOperation(wxPrinter& printer) {
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(printer.GetPrintDialogData().GetPrintData().GetNativeData());
    return native ? native->GetPrintJob() : nullptr;
}

class CJobPrintout : public wxPrintout {
public:
    CJobPrintout(CWxPrintBackend& backend, wxPrinter& printer, GPrintSettings& settings,
                 const std::function<void()>& print)
        : wxPrintout(L"Varnolt"), m_backend(backend), m_printer(printer), m_settings(settings), m_print(print) {}

    void OnPreparePrinting() override {
        m_nPages = 0;
        wxDC* dc = GetDC();
        if (!dc || !dc->IsOk() || !m_print)
            return;
        int ppiX = 0, ppiY = 0;
        GetPPIPrinter(&ppiX, &ppiY);
        ReadChoices();
        m_backend.m_pPrinterDC = dc;
        m_backend.m_nPrinterPPI = ppiY > 0 ? ppiY : 300;
        m_print();
        m_backend.m_pPrinterDC = nullptr;
        if (m_backend.m_pDevice)
            m_nPages = static_cast<int>(m_backend.m_pDevice->m_pages.size());
        m_backend.m_nLastPageCount = m_nPages;
    }

    void GetPageInfo(int* minPage, int* maxPage, int* fromPage, int* toPage) override {
        *minPage = *fromPage = m_nPages > 0 ? 1 : 0;
        *maxPage = *toPage = m_nPages;
    }

    bool HasPage(int page) override { return page >= 1 && page <= m_nPages; }

    bool OnPrintPage(int page) override {
        wxDC* dc = GetDC();
        if (!dc || !m_backend.m_pDevice || !HasPage(page))
            return false;
        m_backend.m_pDevice->Replay(page - 1, *dc);
        return true;
    }

private:
    // The user's printer, copies and range, read from GTK's settings: wx hands them over only
    // after the run. wx 3.2 loses a chosen range (2-2 prints nothing), so GTK is told to print
    // all pages of the count reported; it still asks only for the chosen ones, which the job
    // lays out numbered as in the whole document.
    void ReadChoices() {
        m_settings.bPrintToFile = false; // GTK writes the file itself
        m_settings.bPageRange = false;
        GtkPrintOperation* operation = PrintOperation(m_printer);
        GtkPrintSettings* gtk = operation ? gtk_print_operation_get_print_settings(operation) : nullptr;
        if (!gtk) {
            if (m_settings.strPrinter.IsEmpty())
                m_settings.strPrinter = u"default";
            return;
        }
        const gchar* printer = gtk_print_settings_get_printer(gtk);
        m_settings.strPrinter = printer && *printer ? FromWx(wxString::FromUTF8(printer)) : CString(u"default");
        m_settings.nCopies = std::max(1, gtk_print_settings_get_n_copies(gtk));
        if (gtk_print_settings_get_print_pages(gtk) == GTK_PRINT_PAGES_RANGES) {
            gint count = 0;
            GtkPageRange* ranges = gtk_print_settings_get_page_ranges(gtk, &count);
            if (ranges && count > 0) {
                m_settings.nFromPage = ranges[0].start + 1;
                m_settings.nToPage = std::max(ranges[0].start, ranges[0].end) + 1;
            }
            g_free(ranges);
            gtk_print_settings_set_print_pages(gtk, GTK_PRINT_PAGES_ALL);
        }
    }

    CWxPrintBackend& m_backend;
    wxPrinter& m_printer;
    GPrintSettings& m_settings;
    const std::function<void()>& m_print;
    int m_nPages = 0;
};

} // namespace

wxPrintDialogData& GetAppPrintDialogData() {
    static wxPrintDialogData data;
    return data;
}

const wxFont& CPrinterFonts::Get(const PrintFont& font) {
    const auto key = std::make_tuple(std::u16string(font.face.GetString()), font.height, font.weight);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        wxFontInfo info;
        if (!font.face.IsEmpty())
            info.FaceName(ToWx(font.face));
        wxFont made(info.Weight(font.weight));
        made.SetPixelSize(wxSize(0, std::max(1, std::abs(font.height))));
        it = m_fonts.emplace(key, made).first;
    }
    return it->second;
}

CWxPrinterDevice::CWxPrinterDevice(wxDC& dc, int ppi) : CWxPrinterDevice(dc, ppi, dc.GetSize()) {}

CWxPrinterDevice::CWxPrinterDevice(wxDC& dc, int ppi, const wxSize& sheet)
    : CRecordingPrintDevice(std::max(1, sheet.x - 2 * (ppi / 4)), std::max(1, sheet.y - 2 * (ppi / 4)), ppi), m_dc(dc),
      m_nInset(ppi / 4) {}

int CWxPrinterDevice::GetTextHeight() const {
    m_dc.SetFont(m_fonts.Get(GetFont()));
    return std::max(1, m_dc.GetCharHeight());
}

PrintSize CWxPrinterDevice::GetTextExtent(std::u16string_view text) const {
    m_dc.SetFont(m_fonts.Get(GetFont()));
    wxCoord w = 0, h = 0;
    m_dc.GetTextExtent(ToWx(CString(text)), &w, &h);
    return {w, std::max(h, m_dc.GetCharHeight())};
}

void CWxPrinterDevice::Replay(int index, wxDC& dc) {
    if (index < 0 || index >= static_cast<int>(m_pages.size()))
        return;
    dc.SetDeviceOrigin(m_nInset, m_nInset);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (const PrintOp& op : m_pages[static_cast<size_t>(index)].ops) {
        const PrintRect& r = op.box;
        if (op.kind == PrintOp::Line) {
            dc.DrawLine(r.left, r.top, r.right, r.bottom);
            continue;
        }
        if (r.Width() <= 0 || r.Height() <= 0)
            continue;
        dc.SetFont(m_fonts.Get(op.font));
        const wxString text = ToWx(op.text);
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(text, &w, &h);
        int x = r.left;
        if (op.format & DT_CENTER)
            x = r.left + (r.Width() - w) / 2;
        else if (op.format & DT_RIGHT)
            x = r.right - w;
        // A context over a page's graphics context (GTK's export) does not know its size, so
        // its clip cannot be taken back: there the clip is the graphics state's.
        if (wxGraphicsContext* gc = dc.GetGraphicsContext()) {
            gc->PushState();
            gc->Clip(r.left, r.top, r.Width(), r.Height());
            dc.DrawText(text, x, r.top);
            gc->PopState();
            continue;
        }
        wxDCClipper clip(dc, wxRect(r.left, r.top, r.Width(), r.Height()));
        dc.DrawText(text, x, r.top);
    }
}

int CWxPrintBackend::RunPrintDialog(GPrintSettings& settings, bool quiet, const std::function<void()>& print) {
    wxPrintDialogData& data = GetAppPrintDialogData();
    if (quiet && !print) {
        // Only the current printer is wanted; a print run without the dialog would never end
        // without a real printer.
        const wxString name = data.GetPrintData().GetPrinterName();
        settings.strPrinter = name.empty() ? CString(u"default") : FromWx(name);
        return IDOK;
    }
    data.EnablePageNumbers(true);
    data.SetMinPage(settings.nMinPage);
    data.SetMaxPage(settings.nMaxPage);
    data.SetNoCopies(static_cast<int>(std::max(1, settings.nCopies)));
    wxPrinter printer(&data);
    CJobPrintout printout(*this, printer, settings, print);
    const bool printed = printer.Print(m_pParent, &printout, !quiet);
    const wxPrinterError error = wxPrinter::GetLastError();
    // The printer stays for the next job; the copies were for this one.
    data = printer.GetPrintDialogData();
    data.SetNoCopies(1);
    data.GetPrintData().SetNoCopies(1);
    m_pDevice.reset();
    if (error == wxPRINTER_CANCELLED)
        return IDCANCEL;
    if (error == wxPRINTER_ERROR || !printed)
        return IDABORT;
    return IDOK;
}

bool CWxPrintBackend::ChooseOutputFile(CString& path) {
    wxFileDialog dialog(m_pParent, wxFileSelectorPromptStr, wxString(), ToWx(path), L"All Files|*",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (RunModalDialog(dialog) != wxID_OK)
        return false;
    path = FromWx(dialog.GetPath());
    return true;
}

IPrintDevice* CWxPrintBackend::CreatePrinterDevice(const GPrintSettings&) {
    if (!m_pPrinterDC)
        return nullptr;
    m_pDevice = std::make_unique<CWxPrinterDevice>(*m_pPrinterDC, m_nPrinterPPI);
    return m_pDevice.get();
}
