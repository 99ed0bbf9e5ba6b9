// One print job: the print dialog, the printer, the page rectangle, the document and its body.
// The platform's part (the dialog, the printer and its drawing device) is behind the print
// backend that the desktop installs; without one nothing can be printed. Subclasses print their
// body with print units (report/PrintUnit.h). UI thread only.
#pragma once

#include <functional>
#include <memory>

#include "platform/String.h"
#include "report/PrintDevice.h"

// The printer settings a print dialog works on and the application keeps between jobs.
struct GPrintSettings {
    CString strPrinter; // the chosen printer; empty: none
    int nCopies = 1;
    bool bPrintToFile = false;
    bool bPageRange = false; // the user chose pages from nFromPage to nToPage
    int nFromPage = 1;
    int nToPage = 65535;
    int nMinPage = 1;
    int nMaxPage = 65535;
};

// What the desktop provides for printing.
class IPrintBackend {
public:
    virtual ~IPrintBackend() = default;
    // The print dialog over settings. After OK it calls print (when given) while the chosen
    // printer can be drawn on, since a desktop's printer exists only inside its print run;
    // CreatePrinterDevice is asked from inside print. Returns IDOK, IDCANCEL, or IDABORT when
    // the printer failed with what print drew. quiet: take the settings' printer (the default
    // one when none is named) without showing anything.
    virtual int RunPrintDialog(GPrintSettings& settings, bool quiet, const std::function<void()>& print) = 0;
    // The file to print into after the dialog's print-to-file choice; false when none was given.
    virtual bool ChooseOutputFile(CString& path) = 0;
    // The drawing device of the chosen printer, owned by the backend until the job ends; null
    // when the printer cannot be had.
    virtual IPrintDevice* CreatePrinterDevice(const GPrintSettings& settings) = 0;
};

IPrintBackend* GetPrintBackend();
// Installs backend (null removes it) and returns the previous one; the caller keeps it alive.
IPrintBackend* SetPrintBackend(IPrintBackend* backend);
// The application's current printer, kept from one job to the next.
GPrintSettings& GetAppPrintSettings();

// A print dialog over its settings.
class GPrintDialog {
public:
    virtual ~GPrintDialog() = default;
    // print: what runs on the chosen printer after OK (see IPrintBackend::RunPrintDialog).
    virtual int DoModal(const std::function<void()>& print = {});
    GPrintSettings m_pd;
};

// Takes the current printer without showing a dialog.
class GBogusPrintDialog : public GPrintDialog {
public:
    int DoModal(const std::function<void()>& print = {}) override;
};

// The print information of a job: its own dialog (all pages, pages 1 to 65,535), the page
// being printed, the continue flag and the drawing rectangle.
class GPrintInfo {
public:
    virtual ~GPrintInfo() = default;
    GPrintDialog m_dlg;
    int m_nCurPage = 1;
    bool m_bContinuePrinting = true;
    PrintRect m_rectDraw;
};

struct PrintPoint {
    int x = 0;
    int y = 0;
};

// Results of GPrintJob::Print.
constexpr int PRINT_DONE = 0;
constexpr int PRINT_CANCELLED = 1;
constexpr int PRINT_ERROR = 2;
constexpr int PRINT_NO_FILE = 3;

// Job flags.
constexpr unsigned PJF_OWN_SETTINGS = 0x1;
constexpr unsigned PJF_PAGE_OPEN = 0x2;

class GPrintJob {
public:
    GPrintJob() = default;
    virtual ~GPrintJob();
    GPrintJob(const GPrintJob&) = delete;
    GPrintJob& operator=(const GPrintJob&) = delete;

    // PRINT_DONE, PRINT_CANCELLED, PRINT_ERROR or PRINT_NO_FILE.
    int Print();

    virtual GPrintDialog* GetPrintDialog();
    virtual bool PreparePrintDialog(GPrintDialog* dialog);
    virtual int DoPrintDialog(GPrintDialog* dialog, const std::function<void()>& print);
    virtual bool GetOutputFileName();
    virtual bool CreatePrinterDC();
    virtual void OnBeginPrinting() {}
    virtual void OnEndPrinting(bool aborted);
    virtual bool StartDoc();
    virtual void EndDoc(bool aborted);
    virtual void PrepareDC() {}
    virtual void CalcPageRect();
    virtual bool GetMargins(PrintRect& margins) { return false; }
    virtual void InitDocInfo();
    virtual void PrintBody() {}
    virtual void UseDefaultPrinter();

    // The device the units draw on: the printer, less the pages outside a chosen range.
    IPrintDevice& GetDC();
    // A page could not be started or ended: the job stops and reports an error.
    void OnDeviceFailed();
    // The steps after the dialog: output file, printer, page rectangle, document and body.
    int PrintDocument();

    GPrintInfo* m_pInfo = nullptr;
    GPrintSettings* m_pPD = nullptr;
    PrintRect m_rectPage;
    PrintRect m_rectFullPage;
    PrintPoint m_ptCursor;
    unsigned m_nFlags = 0;
    CString m_strOutputFile;

protected:
    GPrintDialog* m_pDialog = nullptr;

private:
    IPrintDevice* m_pDC = nullptr; // the backend's
    std::unique_ptr<CPageRangeDevice> m_pRangeDC;
    std::unique_ptr<GPrintInfo> m_pOwnInfo;
    std::unique_ptr<GPrintDialog> m_pOwnDialog;
    std::unique_ptr<GPrintSettings> m_pOwnPD;
    CString m_strDocOutput;
    bool m_bDeviceFailed = false;
    bool m_bDocOpen = false;
};
