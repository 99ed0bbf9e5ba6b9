#include "report/PrintJob.h"

#include <utility>

#include "lib/src/Tovan/Log.h"
#include "platform/Hooks.h"

namespace {

IPrintBackend* g_pPrintBackend = nullptr;

// Shows a dialog the way the application does: from the application's current printer, which
// the dialog's choice then replaces, so the next job starts on the printer chosen last.
int RunAppPrintDialog(GPrintDialog& dialog, const std::function<void()>& print) {
    GPrintSettings& app = GetAppPrintSettings();
    dialog.m_pd.strPrinter = app.strPrinter;
    const int result = dialog.DoModal(print);
    if (result == IDOK)
        app = dialog.m_pd;
    return result;
}

void Normalize(PrintRect& r) {
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
}

} // namespace

IPrintBackend* GetPrintBackend() { return g_pPrintBackend; }

IPrintBackend* SetPrintBackend(IPrintBackend* backend) { return std::exchange(g_pPrintBackend, backend); }

GPrintSettings& GetAppPrintSettings() {
    static GPrintSettings settings;
    return settings;
}

int GPrintDialog::DoModal(const std::function<void()>& print) {
    IPrintBackend* backend = GetPrintBackend();
    return backend ? backend->RunPrintDialog(m_pd, false, print) : IDCANCEL;
}

int GBogusPrintDialog::DoModal(const std::function<void()>& print) {
    IPrintBackend* backend = GetPrintBackend();
    if (backend)
        backend->RunPrintDialog(m_pd, true, print);
    return IDOK;
}

GPrintJob::~GPrintJob() = default;

int GPrintJob::Print() {
    m_pOwnInfo = std::make_unique<GPrintInfo>();
    m_pInfo = m_pOwnInfo.get();
    m_bDeviceFailed = false;

    m_pDialog = GetPrintDialog();
    if (m_pDialog && m_pDialog != &m_pInfo->m_dlg)
        m_pOwnDialog.reset(m_pDialog);
    if (!m_pDialog)
        return PrintDocument();
    if (!PreparePrintDialog(m_pDialog))
        return PRINT_ERROR;
    int result = PRINT_DONE;
    bool printed = false;
    const int answer = DoPrintDialog(m_pDialog, [&] {
        printed = true;
        result = PrintDocument();
    });
    if (answer == IDABORT)
        return PRINT_ERROR;
    if (answer != IDOK)
        return PRINT_CANCELLED;
    // A backend whose printer outlives its dialog returns first and is printed on now.
    return printed ? result : PrintDocument();
}

int GPrintJob::PrintDocument() {
    if (!GetOutputFileName())
        return PRINT_NO_FILE;
    if (!CreatePrinterDC() || !m_pPD || m_pPD->strPrinter.IsEmpty())
        return PRINT_ERROR;

    // A chosen page range: the pages are laid out and numbered as always, and only the chosen
    // ones reach the printer.
    const bool range = m_pPD->bPageRange;
    m_pRangeDC =
        std::make_unique<CPageRangeDevice>(*m_pDC, range ? m_pPD->nFromPage : 1, range ? m_pPD->nToPage : 65535);

    PrepareDC();
    CalcPageRect();
    InitDocInfo();
    OnBeginPrinting();
    if (!StartDoc())
        return PRINT_ERROR;
    PrintBody();
    EndDoc(m_bDeviceFailed);
    OnEndPrinting(m_bDeviceFailed);
    return m_bDeviceFailed ? PRINT_ERROR : PRINT_DONE;
}

GPrintDialog* GPrintJob::GetPrintDialog() { return &m_pInfo->m_dlg; }

bool GPrintJob::PreparePrintDialog(GPrintDialog* dialog) {
    if (dialog == &m_pInfo->m_dlg) {
        GPrintSettings& pd = dialog->m_pd;
        if (pd.nMaxPage < pd.nMinPage)
            pd.nMaxPage = pd.nMinPage;
        pd.nFromPage = pd.nMinPage;
        pd.nToPage = pd.nMaxPage;
    }
    m_pPD = &dialog->m_pd;
    // Without a backend there is no printer at all: an error, not a cancelled dialog.
    return GetPrintBackend() != nullptr;
}

int GPrintJob::DoPrintDialog(GPrintDialog* dialog, const std::function<void()>& print) {
    if (dialog == &m_pInfo->m_dlg)
        return RunAppPrintDialog(*dialog, print);
    return dialog->DoModal(print);
}

bool GPrintJob::GetOutputFileName() {
    if (!m_pPD || !m_pPD->bPrintToFile)
        return true;
    IPrintBackend* backend = GetPrintBackend();
    CString path = u"Output.prn";
    if (!backend || !backend->ChooseOutputFile(path))
        return false;
    m_strOutputFile = path;
    return true;
}

bool GPrintJob::CreatePrinterDC() {
    IPrintBackend* backend = GetPrintBackend();
    m_pDC = backend && m_pPD ? backend->CreatePrinterDevice(*m_pPD) : nullptr;
    return m_pDC != nullptr;
}

void GPrintJob::OnEndPrinting(bool aborted) {
    // The copies the user asked for apply to this job only.
    if (m_pPD)
        m_pPD->nCopies = 1;
    if (m_pDialog == &m_pInfo->m_dlg)
        GetAppPrintSettings().nCopies = 1;
}

bool GPrintJob::StartDoc() {
    m_bDocOpen = GetDC().StartDoc(m_strDocOutput);
    if (m_bDocOpen)
        return true;
    VARNOLT_LOG_ERROR("the printer refused to start the document");
    OnEndPrinting(true);
    EndDoc(true);
    return false;
}

void GPrintJob::EndDoc(bool aborted) {
    if (!m_pDC)
        return;
    if (aborted)
        m_pRangeDC->AbortDoc();
    else if (!m_pRangeDC->EndDoc())
        OnDeviceFailed();
    m_bDocOpen = false;
    m_pRangeDC.reset();
    m_pDC = nullptr;
}

void GPrintJob::CalcPageRect() {
    PrintRect rect{0, 0, GetDC().GetHorzRes(), GetDC().GetVertRes()};
    m_rectFullPage = rect;
    PrintRect margins;
    if (GetMargins(margins)) {
        rect.left += margins.left;
        rect.top += margins.top;
        rect.right -= margins.right;
        rect.bottom -= margins.bottom;
        Normalize(rect);
    }
    m_pInfo->m_rectDraw = rect;
    m_rectPage = rect;
}

void GPrintJob::InitDocInfo() { m_strDocOutput = m_strOutputFile; }

void GPrintJob::UseDefaultPrinter() {
    m_pOwnPD = std::make_unique<GPrintSettings>();
    m_pPD = m_pOwnPD.get();
    m_nFlags |= PJF_OWN_SETTINGS;
    GBogusPrintDialog dialog;
    RunAppPrintDialog(dialog, {});
    *m_pPD = dialog.m_pd;
}

IPrintDevice& GPrintJob::GetDC() { return *m_pRangeDC; }

void GPrintJob::OnDeviceFailed() {
    if (!m_bDeviceFailed)
        VARNOLT_LOG_ERROR("the printer failed during the job");
    m_bDeviceFailed = true;
    if (m_pInfo)
        m_pInfo->m_bContinuePrinting = false;
}
