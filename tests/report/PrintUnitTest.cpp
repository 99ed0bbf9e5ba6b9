#include "report/PrintUnit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "report/PrintJob.h"
#include "tests/report/PrintFixture.h"

namespace {

struct Part {
    std::u16string text;
    unsigned align;
    bool leader;
    bool lineBreak;
    int result;
};

TEST(PrintTextLineParserTest, SplitsLinesIntoAlignedParts) {
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<Part> parts;
    };
    const Case cases[] = {
        {"left, centre and right",
         u"A\x1F"
         u"B\x1E"
         u"C",
         {{u"A", 0, false, false, 2}, {u"B", DT_CENTER, false, false, 2}, {u"C", DT_RIGHT, false, false, 2}}},
        {"dot leaders before the right part",
         u"Title\x1C\x1E"
         u"12",
         {{u"Title", 0, false, false, 2}, {u"12", DT_RIGHT, true, false, 2}}},
        {"a doubled control character is itself",
         u"A\x1F\x1F"
         u"B",
         {{u"A\x1F"
           u"B",
           0, false, false, 2}}},
        {"a line feed starts a left part on the next line",
         u"one\x1Etwo\nthree",
         {{u"one", 0, false, false, 2}, {u"two", DT_RIGHT, false, false, 3}, {u"three", 0, false, true, 2}}},
        {"an empty text is one empty part", u"", {{u"", 0, false, false, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GPrintTextLineParser parser;
        GPrintTextPart part;
        for (const Part& expected : c.parts) {
            ASSERT_EQ(parser.GetNextPart(c.text, part), expected.result);
            EXPECT_EQ(part.text, CString(expected.text));
            EXPECT_EQ(part.nAlign, expected.align);
            EXPECT_EQ(part.bLeader, expected.leader);
            EXPECT_EQ(part.bLineBreak, expected.lineBreak);
        }
        EXPECT_EQ(parser.GetNextPart(c.text, part), PTP_END);
        EXPECT_EQ(parser.GetNextPart(c.text, part), PTP_END);
    }
}

// A job whose body the test writes.
class BodyJob : public GPrintJob {
public:
    std::function<void(BodyJob&)> body;
    PrintRect margins;
    bool useMargins = false;
    void PrintBody() override {
        if (body)
            body(*this);
    }
    bool GetMargins(PrintRect& m) override {
        m = margins;
        return useMargins;
    }
};

// Two columns of half the page under a heading row; fonts 20 pixels high, 10 wide a character.
class TwoColumnUnit : public GPrintUnit {
public:
    explicit TwoColumnUnit(GPrintJob* job) : GPrintUnit(job) {}
    PrintFont font{u"Arial", 20, 400};
    void InitPrintMetrics() override {
        m_nRowHeight = 20;
        m_nHeadingHeight = 20;
        ApplyMargins();
    }
    void CompleteColumnLayout() override {
        InsertPrintCol(0, u"Notes", 0.5);
        InsertPrintCol(1, u"Id", 0.5);
        GPrintUnit::CompleteColumnLayout();
    }
    void StartPage() override {
        GPrintUnit::StartPage();
        PrintColHeadings(0, 0);
    }
    void Begin() {
        GPrintUnit::Print();
        DC().SelectFont(font);
        m_pCurrentFont = &font;
        StartPage();
    }
    int CursorY() const { return m_pJob->m_ptCursor.y; }
};

std::u16string Words(int count) {
    std::u16string text;
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            text += u' ';
        text += u'w';
        text += static_cast<char16_t>(u'0' + i / 10);
        text += static_cast<char16_t>(u'0' + i % 10);
    }
    return text;
}

TEST(PrintUnitTest, WrappingCellContinuesBelowTheNextPagesHeadings) {
    FakePrintBackend backend(400, 200, 72);
    BodyJob job;
    int nextRowY = -1;
    job.body = [&](BodyJob& j) {
        TwoColumnUnit unit(&j);
        unit.Begin();
        // 60 words of three letters: five to a line of the 197-pixel cell, nine lines a page.
        unit.PrintColText(0, CString(Words(60)), DT_EDITCONTROL);
        unit.PrintColText(1, u"7", 0);
        EXPECT_TRUE(unit.EndRow(true));
        nextRowY = unit.CursorY();
        unit.PrintColText(0, u"next", DT_EDITCONTROL);
        EXPECT_FALSE(unit.EndRow(true));
        unit.EndPage();
    };
    ASSERT_EQ(job.Print(), PRINT_DONE);
    const auto& pages = backend.device.m_pages;
    ASSERT_EQ(pages.size(), 2u);

    const PrintOp* first = FindText(pages[0], u"w01 w02 w03 w04 w05");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->box.top, 20);
    EXPECT_NE(FindText(pages[0], u"w41 w42 w43 w44 w45"), nullptr);
    EXPECT_EQ(FindText(pages[0], u"w46 w47 w48 w49 w50"), nullptr);
    EXPECT_NE(FindText(pages[0], u"7"), nullptr);

    // Page two: the headings again, then the rest of the cell from the line under them.
    ASSERT_GE(pages[1].ops.size(), 3u);
    EXPECT_EQ(pages[1].ops[0].text, u"Notes");
    EXPECT_EQ(pages[1].ops[1].text, u"Id");
    const PrintOp* rest = FindText(pages[1], u"w46 w47 w48 w49 w50");
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->box.top, 20);
    EXPECT_NE(FindText(pages[1], u"w56 w57 w58 w59 w60"), nullptr);
    EXPECT_EQ(FindText(pages[1], u"7"), nullptr);
    EXPECT_EQ(nextRowY, 80);
}

TEST(PrintUnitTest, WordWiderThanTheCellBreaksBetweenCharacters) {
    FakePrintBackend backend(400, 200, 72);
    BodyJob job;
    job.body = [&](BodyJob& j) {
        TwoColumnUnit unit(&j);
        unit.Begin();
        unit.PrintColText(0, CString(std::u16string(25, u'x')), DT_EDITCONTROL);
        unit.EndRow(true);
        unit.EndPage();
    };
    ASSERT_EQ(job.Print(), PRINT_DONE);
    ASSERT_EQ(backend.device.m_pages.size(), 1u);
    EXPECT_NE(FindText(backend.device.m_pages[0], std::u16string(19, u'x').c_str()), nullptr);
    EXPECT_NE(FindText(backend.device.m_pages[0], std::u16string(6, u'x').c_str()), nullptr);
}

TEST(PrintUnitTest, TextThatNeverFitsStillEnds) {
    // Below the headings less than one line is left on every page.
    FakePrintBackend backend(400, 30, 72);
    BodyJob job;
    job.body = [&](BodyJob& j) {
        TwoColumnUnit unit(&j);
        unit.Begin();
        unit.PrintColText(0, CString(Words(30)), DT_EDITCONTROL);
        unit.EndRow(true);
        unit.EndPage();
    };
    EXPECT_EQ(job.Print(), PRINT_DONE);
    EXPECT_EQ(backend.device.m_pages.size(), 2u);
}

TEST(PrintUnitTest, LineBreakingNeverStepsBackOverSurrogates) {
    // Too narrow for any character: every line takes one code point, a lone surrogate being one.
    const struct {
        const char* name;
        std::u16string text;
        std::vector<std::u16string> lines;
    } cases[] = {
        {"lone high surrogates", u"\xD8D8\xD8D8\xD8D8\x04D8", {u"\xD8D8", u"\xD8D8", u"\xD8D8", u"\x04D8"}},
        {"lone low surrogates",
         u"\xDC00\xDC00"
         u"a",
         {u"\xDC00", u"\xDC00", u"a"}},
        {"a pair stays whole", u"\xD83D\xDE00\xD8D8\xD83D\xDE00", {u"\xD83D\xDE00", u"\xD8D8", u"\xD83D\xDE00"}},
        {"high surrogate at the end", u"a\xD8D8", {u"a", u"\xD8D8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrintBackend backend(400, 2000, 72);
        BodyJob job;
        job.body = [&](BodyJob& j) {
            TwoColumnUnit unit(&j);
            unit.Begin();
            PrintRect box{0, 0, 0, 1000};
            EXPECT_EQ(unit.FormatRange(c.text, box, true), static_cast<int>(c.text.size()));
            EXPECT_EQ(box.bottom, 20 * static_cast<int>(c.lines.size()));
            unit.EndPage();
        };
        ASSERT_EQ(job.Print(), PRINT_DONE);
        ASSERT_EQ(backend.device.m_pages.size(), 1u);
        std::vector<std::u16string> drawn;
        for (const PrintOp& op : backend.device.m_pages[0].ops)
            if (op.kind == PrintOp::Text && op.box.left == 0 && op.box.right == 0)
                drawn.push_back(op.text.str());
        EXPECT_EQ(drawn, c.lines);
    }
}

TEST(PrintUnitTest, HeadingWiderThanItsColumnIsCutAtTheEnd) {
    FakePrintBackend backend(400, 200, 72);
    BodyJob job;
    job.body = [&](BodyJob& j) {
        struct Unit : TwoColumnUnit {
            using TwoColumnUnit::TwoColumnUnit;
            void CompleteColumnLayout() override {
                InsertPrintCol(0, u"A heading far too long for its column", 0.25);
                GPrintUnit::CompleteColumnLayout();
            }
        } unit(&j);
        unit.Begin();
        unit.EndPage();
    };
    ASSERT_EQ(job.Print(), PRINT_DONE);
    // 100 pixels less 1.5% leave nine characters of ten pixels.
    ASSERT_FALSE(backend.device.m_pages.at(0).ops.empty());
    EXPECT_EQ(backend.device.m_pages[0].ops[0].text, u"A heading");
    EXPECT_EQ(backend.device.m_pages[0].ops[0].box, (PrintRect{0, 0, 99, 20}));
}

TEST(PrintUnitTest, ContentsEntryFillsTheGapWithDots) {
    FakePrintBackend backend(400, 200, 72);
    BodyJob job;
    job.body = [&](BodyJob& j) {
        TwoColumnUnit unit(&j);
        unit.Begin();
        const std::vector<GPrintTocEntry> children{{u"Detail", PTE_PAGE_NUMBER, nullptr, 4}};
        const std::vector<GPrintTocEntry> entries{{u"Intro", PTE_LEADERS | PTE_PAGE_NUMBER, &children, 3}};
        unit.PrintTocEntries(entries, 0);
        unit.EndPage();
    };
    ASSERT_EQ(job.Print(), PRINT_DONE);
    const PrintPage& page = backend.device.m_pages.at(0);
    const PrintOp* intro = FindText(page, u"Intro");
    const PrintOp* number = FindText(page, u"3");
    ASSERT_NE(intro, nullptr);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->format, DT_RIGHT);
    // "Intro" ends at 50 and "3" starts at 390: 34 dots of ten pixels between them.
    EXPECT_NE(FindText(page, CString(u'.', 34).GetString()), nullptr);
    // The child is one level in, on the next line, without dots.
    const PrintOp* detail = FindText(page, u"Detail");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->box.left, 100);
    EXPECT_EQ(detail->box.top, intro->box.top + 20);
    int dotRuns = 0;
    for (const PrintOp& op : page.ops)
        dotRuns += op.text.Find(u'.') >= 0;
    EXPECT_EQ(dotRuns, 1);
}

TEST(PrintUnitTest, EjectedPagesCountOnlyWhenAsked) {
    FakePrintBackend backend(400, 200, 72);
    BodyJob job;
    std::vector<int> numbers;
    job.body = [&](BodyJob& j) {
        TwoColumnUnit unit(&j);
        unit.Print();
        numbers.push_back(j.m_pInfo->m_nCurPage);
        unit.EjectPage(false);
        numbers.push_back(j.m_pInfo->m_nCurPage);
        unit.EjectPage(true);
        numbers.push_back(j.m_pInfo->m_nCurPage);
    };
    ASSERT_EQ(job.Print(), PRINT_DONE);
    EXPECT_EQ(numbers, (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(backend.device.m_pages.size(), 2u);
}

TEST(PrintJobTest, PageRectangleIsThePrintableAreaLessTheMargins) {
    FakePrintBackend backend(2400, 3300, 300);
    for (bool useMargins : {false, true}) {
        SCOPED_TRACE(useMargins);
        BodyJob job;
        job.useMargins = useMargins;
        job.margins = {10, 20, 30, 40};
        ASSERT_EQ(job.Print(), PRINT_DONE);
        EXPECT_EQ(job.m_rectFullPage, (PrintRect{0, 0, 2400, 3300}));
        EXPECT_EQ(job.m_rectPage, useMargins ? (PrintRect{10, 20, 2370, 3260}) : (PrintRect{0, 0, 2400, 3300}));
    }
}

TEST(PrintJobTest, CancelInTheDialogPrintsNothing) {
    FakePrintBackend backend;
    backend.answer = IDCANCEL;
    BodyJob job;
    bool bodyRan = false;
    job.body = [&](BodyJob&) { bodyRan = true; };
    EXPECT_EQ(job.Print(), PRINT_CANCELLED);
    EXPECT_FALSE(bodyRan);
    EXPECT_EQ(backend.device.m_nStartDocs, 0);
    EXPECT_TRUE(backend.device.m_pages.empty());
}

TEST(PrintJobTest, CopiesGoBackToOneAndThePrinterIsKept) {
    FakePrintBackend backend;
    backend.copies = 3;
    BodyJob job;
    int copiesWhilePrinting = 0;
    job.body = [&](BodyJob& j) { copiesWhilePrinting = j.m_pPD->nCopies; };
    ASSERT_EQ(job.Print(), PRINT_DONE);
    EXPECT_EQ(copiesWhilePrinting, 3);
    EXPECT_EQ(job.m_pPD->nCopies, 1);
    EXPECT_EQ(GetAppPrintSettings().nCopies, 1);
    EXPECT_EQ(GetAppPrintSettings().strPrinter, u"Office");

    // A backend that returns from its dialog before printing gets the same job.
    backend.printer = u"Other";
    backend.deferred = true;
    BodyJob next;
    next.body = [&](BodyJob& j) { copiesWhilePrinting = j.m_pPD->nCopies; };
    ASSERT_EQ(next.Print(), PRINT_DONE);
    EXPECT_EQ(backend.printerShown, u"Office");
    EXPECT_EQ(copiesWhilePrinting, 3);
    EXPECT_EQ(GetAppPrintSettings().nCopies, 1);
}

TEST(PrintJobTest, DeviceFailuresAreErrors) {
    struct Case {
        const char* name;
        bool failStartDoc;
        int failPage;
        int aborts;
    };
    const Case cases[] = {
        {"the document does not start", true, 0, 1},
        {"the second page does not start", false, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrintBackend backend(400, 200, 72);
        backend.device.m_bFailStartDoc = c.failStartDoc;
        backend.device.m_nFailStartPage = c.failPage;
        BodyJob job;
        job.body = [&](BodyJob& j) {
            TwoColumnUnit unit(&j);
            unit.Begin();
            for (int i = 0; i < 100 && unit.ContinuePrinting(); ++i) {
                unit.CheckPageBreak(-2);
                unit.PrintColText(0, u"row", 0);
                unit.EndRow(true);
            }
            unit.EndPage();
        };
        EXPECT_EQ(job.Print(), PRINT_ERROR);
        EXPECT_EQ(backend.device.m_nAbortDocs, c.aborts);
        EXPECT_EQ(backend.device.m_nEndDocs, 0);
        EXPECT_LE(backend.device.m_pages.size(), 1u);
    }
}

TEST(PrintJobTest, PrintToFileTakesTheChosenFile) {
    {
        FakePrintBackend backend;
        backend.outputFile = u"list.prn";
        BodyJob job;
        EXPECT_EQ(job.Print(), PRINT_DONE);
        EXPECT_EQ(backend.device.m_strOutputFile, u"list.prn");
    }
    {
        FakePrintBackend backend;
        backend.noOutputFile = true;
        BodyJob job;
        EXPECT_EQ(job.Print(), PRINT_NO_FILE);
        EXPECT_EQ(backend.device.m_nStartDocs, 0);
    }
}

TEST(PrintJobTest, PrinterFailingAfterTheBodyIsAnError) {
    FakePrintBackend backend;
    backend.printerFails = true;
    BodyJob job;
    EXPECT_EQ(job.Print(), PRINT_ERROR);
    EXPECT_EQ(backend.device.m_nEndDocs, 1);
}

TEST(PrintJobTest, WithoutABackendNothingCanBePrinted) {
    BodyJob job;
    EXPECT_EQ(job.Print(), PRINT_ERROR);
}

} // namespace
