// A print backend for tests: the dialog answers as the test says (printer, copies, page range,
// OK or Cancel) and the printer is a recording device, so each page's operations can be read.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Hooks.h"
#include "platform/Utf.h"
#include "report/ListCtrlPrintJob.h"
#include "report/PrintDevice.h"
#include "report/PrintJob.h"

class FakePrintBackend : public IPrintBackend {
public:
    FakePrintBackend(int horzRes = 2400, int vertRes = 3300, int dpi = 300) : device(horzRes, vertRes, dpi) {
        m_previous = SetPrintBackend(this);
        GetAppPrintSettings() = GPrintSettings();
    }
    ~FakePrintBackend() override {
        SetPrintBackend(m_previous);
        GetAppPrintSettings() = GPrintSettings();
    }
    FakePrintBackend(const FakePrintBackend&) = delete;
    FakePrintBackend& operator=(const FakePrintBackend&) = delete;

    // Like the desktop's print run, OK prints from inside the dialog's call unless deferred.
    int RunPrintDialog(GPrintSettings& settings, bool quiet, const std::function<void()>& print) override {
        ++dialogs;
        printerShown = settings.strPrinter;
        if (settings.strPrinter.IsEmpty())
            settings.strPrinter = printer;
        if (quiet)
            return IDOK;
        if (answer == IDOK) {
            settings.nCopies = copies;
            settings.bPrintToFile = !outputFile.IsEmpty() || noOutputFile;
            settings.bPageRange = fromPage > 0;
            if (fromPage > 0) {
                settings.nFromPage = fromPage;
                settings.nToPage = toPage;
            }
            if (print && !deferred)
                print();
            if (printerFails)
                return IDABORT;
        }
        return answer;
    }
    bool ChooseOutputFile(CString& path) override {
        if (outputFile.IsEmpty())
            return false;
        path = outputFile;
        return true;
    }
    IPrintDevice* CreatePrinterDevice(const GPrintSettings& settings) override { return &device; }

    CRecordingPrintDevice device;
    int answer = IDOK;
    CString printer = u"Office";
    int copies = 1;
    bool deferred = false;     // OK returns before printing
    CString outputFile;        // print to this file
    bool noOutputFile = false; // print to a file, but the file dialog is cancelled
    bool printerFails = false; // the printer fails with what was drawn
    int fromPage = 0;          // 0: all pages
    int toPage = 0;
    int dialogs = 0;
    CString printerShown;

private:
    IPrintBackend* m_previous;
};

struct FakeListSource : IListPrintSource {
    std::vector<int> widths;
    std::vector<CString> headings;
    std::vector<std::vector<CString>> rows;

    int GetColumnCount() const override { return static_cast<int>(widths.size()); }
    int GetColumnWidth(int column) const override { return widths.at(static_cast<size_t>(column)); }
    CString GetColumnHeading(int column) const override {
        return static_cast<size_t>(column) < headings.size() ? headings[static_cast<size_t>(column)] : CString();
    }
    int GetItemCount() const override { return static_cast<int>(rows.size()); }
    CString GetItemText(int row, int column) const override {
        const auto& cells = rows.at(static_cast<size_t>(row));
        return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)] : CString();
    }
};

inline std::string U8(const CString& text) { return Utf16ToUtf8(text.str()); }

// The texts a page shows in one font weight, in drawing order.
inline std::vector<std::string> TextsOfWeight(const PrintPage& page, int weight, const char16_t* face = nullptr) {
    std::vector<std::string> out;
    for (const PrintOp& op : page.ops)
        if (op.kind == PrintOp::Text && op.font.weight == weight && (!face || op.font.face == face))
            out.push_back(U8(op.text));
    return out;
}

inline const PrintOp* FindText(const PrintPage& page, const char16_t* text) {
    for (const PrintOp& op : page.ops)
        if (op.kind == PrintOp::Text && op.text == text)
            return &op;
    return nullptr;
}
