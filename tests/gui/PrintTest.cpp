// A list printed through GTK's print dialog into a PDF file: the dialog is answered as a user
// would (the pointer moved into it, then Enter), and the file is read back with poppler's tools.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <wx/dc.h>
#include <wx/dcgraph.h>
#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/frame.h>
#include <wx/gtk/print.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "gui/support/GuiHarness.h"
#include "lib/src/Tovan/Log.h"
#include "platform/Hooks.h"
#include "platform/Utf.h"
#include "report/PrintJob.h"
#include "ui/PrintBackend.h"
#include "ui/TListCtrl.h"

namespace {

std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

int PdfPageCount(const std::string& pdf) {
    const std::string info = RunCommand("pdfinfo '" + pdf + "'");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The share of dark pixels of a grey-scale PGM (P5, 8 bits).
double DarkShare(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    if (magic != "P5" || w <= 0 || h <= 0)
        return -1;
    std::string pixels(static_cast<size_t>(w) * static_cast<size_t>(h), '\0');
    in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    size_t dark = 0;
    for (unsigned char p : ByteView(pixels))
        dark += p < 128;
    return static_cast<double>(dark) / static_cast<double>(pixels.size());
}

// Answers GTK's print dialog once it is shown: the pointer goes into it first, since without a
// window manager the keyboard focus follows the pointer, then Enter prints.
class PrintDialogAnswer {
public:
    // fromPage > 0: the user chooses pages fromPage to toPage first.
    explicit PrintDialogAnswer(int fromPage = 0, int toPage = 0) : m_nFrom(fromPage), m_nTo(toPage) {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
        m_timer.Start(250);
    }
    bool m_bAnswered = false;

private:
    void Tick() {
        if (m_bMoved) {
            wxUIActionSimulator().Char(WXK_RETURN);
            m_bAnswered = true;
            m_timer.Stop();
            return;
        }
        GList* windows = gtk_window_list_toplevels();
        for (GList* l = windows; l; l = l->next) {
            GtkWidget* widget = GTK_WIDGET(l->data);
            if (!g_str_has_suffix(G_OBJECT_TYPE_NAME(widget), "PrintUnixDialog") || !gtk_widget_get_mapped(widget))
                continue;
            if (m_nFrom > 0) {
                auto* dialog = GTK_PRINT_UNIX_DIALOG(widget);
                GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(dialog);
                GtkPageRange range{m_nFrom - 1, m_nTo - 1};
                gtk_print_settings_set_print_pages(settings, GTK_PRINT_PAGES_RANGES);
                gtk_print_settings_set_page_ranges(settings, &range, 1);
                gtk_print_unix_dialog_set_settings(dialog, settings);
                g_object_unref(settings);
            }
            gint x = 0, y = 0;
            gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
            wxUIActionSimulator().MouseMove(x + gtk_widget_get_allocated_width(widget) / 2,
                                            y + gtk_widget_get_allocated_height(widget) / 2);
            m_bMoved = true;
        }
        g_list_free(windows);
    }
    wxTimer m_timer;
    int m_nFrom;
    int m_nTo;
    bool m_bMoved = false;
};

// A list of 30 rows in a window, its column widths set in shares of a strip's budget.
class ListToPrint : public testing::Test {
protected:
    std::string Text() { return RunCommand("pdftotext -layout '" + m_pdf + "' -"); }
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, L"print", wxDefaultPosition, wxSize(900, 500));
        m_list = new CTListCtrl(m_frame, 500);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_list, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        CListCtrlModel& model = m_list->Model();
        model.InitColumns(g_KeywordAdColumns);
        for (int r = 0; r < 30; ++r) {
            model.InsertItem(r, FormatString(u"site%d.example", r));
            for (int c = 1; c < model.GetColumnCount(); ++c)
                model.SetItemText(r, c, FormatString(u"cell %d-%d", r, c));
        }
        m_frame->Show();
        EXPECT_TRUE(RunUntilShownOnScreen(m_frame));
        wxFileName::Mkdir(m_folders.Root() + "/data", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL); // GTK's recent files
        m_pdf = m_folders.Root() + "/list.pdf";
    }
    // The strip budget of a page 2,330 printer pixels wide (A4 at 300 ppi, less the margins), in
    // screen pixels; Letter's differs by 3%.
    static int A4Budget() {
        return ScreenPixelsPerCm(wxGetDisplaySize().GetWidth(), wxGetDisplaySizeMM().GetWidth()) * 23 * 2 / 3;
    }
    void SetWidths(const int (&thousandths)[7]) {
        for (int c = 0; c < 7; ++c)
            m_list->GetGrid()->SetColSize(c, A4Budget() * thousandths[c] / 1000);
    }
    void TearDown() override {
        m_frame->Destroy();
        EXPECT_TRUE(RunUntilDeleted(m_frame));
    }

    GuiFolders m_folders;
    wxFrame* m_frame = nullptr;
    CTListCtrl* m_list = nullptr;
    std::string m_pdf;
};

class PrintList : public ListToPrint {
protected:
    void SetUp() override {
        ListToPrint::SetUp();
        // Two strips for any common paper: columns 0-4 pass the budget only with column 4, and
        // 0, 5 and 6 stay under it.
        SetWidths({300, 200, 200, 200, 300, 100, 100});
        m_previous = SetPrintBackend(&m_backend);
        wxPrintData& print = GetAppPrintDialogData().GetPrintData();
        print.SetPrinterName(L"Print to File");
        auto* native = static_cast<wxGtkPrintNativeData*>(print.GetNativeData());
        gtk_print_settings_set(native->GetPrintConfig(), GTK_PRINT_SETTINGS_OUTPUT_URI, ("file://" + m_pdf).c_str());
        gtk_print_settings_set(native->GetPrintConfig(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    }
    void TearDown() override {
        SetPrintBackend(m_previous);
        ListToPrint::TearDown();
    }
    void Print(int fromPage = 0, int toPage = 0) {
        PrintDialogAnswer answer(fromPage, toPage);
        m_list->OnPrintList();
        EXPECT_TRUE(answer.m_bAnswered);
    }

    ScopedEnv m_backends{"GTK_PRINT_BACKENDS", "file"};
    CWxPrintBackend m_backend;
    IPrintBackend* m_previous = nullptr;
};

TEST_F(PrintList, TwoStripsPrintIntoAPdfWithTheirPageNumbers) {
    Print();
    ASSERT_TRUE(PathExists(m_pdf));
    EXPECT_EQ(m_backend.m_nLastPageCount, 2);
    EXPECT_EQ(PdfPageCount(m_pdf), m_backend.m_nLastPageCount);
    const std::string text = Text();
    EXPECT_NE(text.find("Page 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 2"), std::string::npos);
    EXPECT_NE(text.find("Ostrelle"), std::string::npos);
    EXPECT_NE(text.find("site29.example"), std::string::npos);
    // Strip 2 repeats column 0 and holds the last column.
    EXPECT_NE(text.find("cell 0-6"), std::string::npos);
    EXPECT_EQ(GetAppPrintDialogData().GetNoCopies(), 1);

    const std::string prefix = m_folders.Root() + "/page";
    RunCommand("pdftoppm -r 50 -gray '" + m_pdf + "' '" + prefix + "'");
    for (int page = 1; page <= 2; ++page) {
        const std::string pgm = prefix + "-" + std::to_string(page) + ".pgm";
        EXPECT_GT(DarkShare(pgm), 0.001) << pgm;
    }
}

TEST_F(PrintList, ARangeOfPageTwoPrintsThatPageOnly) {
    Print(2, 2);
    ASSERT_TRUE(PathExists(m_pdf));
    EXPECT_EQ(PdfPageCount(m_pdf), 1);
    const std::string text = Text();
    EXPECT_NE(text.find("Page 2"), std::string::npos) << text;
    EXPECT_EQ(text.find("Page 1"), std::string::npos);
    EXPECT_NE(text.find("cell 0-6"), std::string::npos);
}

// Prints onto other paper without a dialog: GTK's export action writes the PDF, each page
// drawn through a wxGCDC over the page's cairo context at 300 ppi.
class ExportBackend : public IPrintBackend {
public:
    ExportBackend(const char* paper, std::string pdf) : m_paper(paper), m_pdf(std::move(pdf)) {}

    int RunPrintDialog(GPrintSettings& settings, bool, const std::function<void()>& print) override {
        m_pSettings = &settings;
        m_print = print;
        GtkPrintOperation* operation = gtk_print_operation_new();
        GtkPageSetup* setup = gtk_page_setup_new();
        GtkPaperSize* size = gtk_paper_size_new(m_paper);
        gtk_page_setup_set_paper_size_and_default_margins(setup, size);
        gtk_print_operation_set_default_page_setup(operation, setup);
        gtk_print_operation_set_unit(operation, GTK_UNIT_POINTS);
        gtk_print_operation_set_export_filename(operation, m_pdf.c_str());
        g_signal_connect(operation, "begin-print",
                         G_CALLBACK(+[](GtkPrintOperation* op, GtkPrintContext* context, gpointer self) {
                             static_cast<ExportBackend*>(self)->Begin(op, context);
                         }),
                         this);
        g_signal_connect(operation, "draw-page",
                         G_CALLBACK(+[](GtkPrintOperation*, GtkPrintContext* context, gint page, gpointer self) {
                             static_cast<ExportBackend*>(self)->Draw(context, page);
                         }),
                         this);
        const GtkPrintOperationResult result =
            gtk_print_operation_run(operation, GTK_PRINT_OPERATION_ACTION_EXPORT, nullptr, nullptr);
        g_object_unref(operation);
        gtk_paper_size_free(size);
        g_object_unref(setup);
        return result == GTK_PRINT_OPERATION_RESULT_APPLY ? IDOK : IDABORT;
    }
    bool ChooseOutputFile(CString&) override { return false; }
    IPrintDevice* CreatePrinterDevice(const GPrintSettings&) override {
        m_pDevice = std::make_unique<CWxPrinterDevice>(*m_pDC, kPpi, m_sheet);
        return m_pDevice.get();
    }

    int m_nPages = 0;

private:
    static constexpr int kPpi = 300;
    // Printer pixels on the page's context, which counts in points.
    static std::unique_ptr<wxGCDC> Context(GtkPrintContext* context) {
        cairo_t* cr = gtk_print_context_get_cairo_context(context);
        auto dc = std::make_unique<wxGCDC>(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
        dc->SetUserScale(72.0 / kPpi, 72.0 / kPpi);
        return dc;
    }
    void Begin(GtkPrintOperation* operation, GtkPrintContext* context) {
        m_sheet = wxSize(static_cast<int>(gtk_print_context_get_width(context) * kPpi / 72),
                         static_cast<int>(gtk_print_context_get_height(context) * kPpi / 72));
        m_pDC = Context(context);
        m_pSettings->strPrinter = u"export";
        m_print();
        m_nPages = m_pDevice ? static_cast<int>(m_pDevice->m_pages.size()) : 0;
        gtk_print_operation_set_n_pages(operation, std::max(1, m_nPages));
    }
    void Draw(GtkPrintContext* context, int page) {
        std::unique_ptr<wxGCDC> dc = Context(context);
        if (m_pDevice)
            m_pDevice->Replay(page, *dc);
    }

    const char* m_paper;
    std::string m_pdf;
    GPrintSettings* m_pSettings = nullptr;
    std::function<void()> m_print;
    wxSize m_sheet;
    std::unique_ptr<wxGCDC> m_pDC;
    std::unique_ptr<CWxPrinterDevice> m_pDevice;
};

class PrintOnPaper : public ListToPrint {};

TEST_F(PrintOnPaper, NarrowerPaperTakesMoreStripsAndEveryPageIsDrawn) {
    // Columns 0-3 fill an A4 strip and 0, 4, 5, 6 the next; A5's budget is two thirds of it.
    SetWidths({270, 270, 270, 270, 270, 270, 270});
    const struct {
        const char* paper;
        int pages;
        const char* size;
    } cases[] = {{GTK_PAPER_NAME_A4, 2, "595"}, {GTK_PAPER_NAME_A5, 3, "419"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paper);
        std::remove(m_pdf.c_str());
        ExportBackend backend(c.paper, m_pdf);
        IPrintBackend* previous = SetPrintBackend(&backend);
        m_list->OnPrintList();
        SetPrintBackend(previous);
        ASSERT_TRUE(PathExists(m_pdf));
        EXPECT_EQ(backend.m_nPages, c.pages);
        EXPECT_EQ(PdfPageCount(m_pdf), c.pages);
        const std::string info = RunCommand("pdfinfo '" + m_pdf + "'");
        const size_t size = info.find("Page size:");
        ASSERT_NE(size, std::string::npos);
        EXPECT_EQ(info.substr(info.find_first_not_of(' ', size + 10), 3), c.size) << info;
        const std::string text = Text();
        EXPECT_NE(text.find("Page " + std::to_string(c.pages)), std::string::npos) << text;
        EXPECT_NE(text.find("Ostrelle"), std::string::npos);
        EXPECT_NE(text.find("cell 29-6"), std::string::npos);
    }
}

} // namespace
