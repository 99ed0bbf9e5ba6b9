#include "report/ListCtrlPrintJob.h"

#include <gtest/gtest.h>

#include "lib/src/Tovan/Log.h"
#include "tests/report/PrintFixture.h"

namespace {

// At 300 dpi: body and headings 38 pixels high, the header 46, the footer 38; so the top
// margin is 92, the bottom one 76, and the rows start 10 pixels under the rule below the
// headings, at 140.
constexpr int kRow = 38;
constexpr int kFirstRowY = 92 + kRow + 10;

FakeListSource MakeList(std::vector<int> widths, int rows) {
    FakeListSource list;
    list.widths = std::move(widths);
    for (size_t c = 0; c < list.widths.size(); ++c)
        list.headings.push_back(CString(u"H") + FormatString(u"%d", static_cast<int>(c)));
    for (int r = 0; r < rows; ++r) {
        std::vector<CString> cells;
        for (size_t c = 0; c < list.widths.size(); ++c)
            cells.push_back(FormatString(u"r%dc%d", r, static_cast<int>(c)));
        list.rows.push_back(cells);
    }
    return list;
}

CPrintStamp FixedStamp() { return {u"12/27/2026", u"6:05 PM"}; }

int Print(const FakeListSource& list, int pxPerCm = 37) {
    CListCtrlPrintJob job(list, pxPerCm);
    job.m_fnStamp = FixedStamp;
    return job.Print();
}

// The headings of each page, in the bold heading font.
std::vector<std::vector<std::string>> HeadingsPerPage(const CRecordingPrintDevice& device) {
    std::vector<std::vector<std::string>> out;
    for (const PrintPage& page : device.m_pages)
        out.push_back(TextsOfWeight(page, 700));
    return out;
}

int BodyRows(const PrintPage& page) {
    int rows = 0;
    for (const PrintOp& op : page.ops)
        rows +=
            op.kind == PrintOp::Text && op.font.face == u"Arial" && op.font.weight == 400 && op.text.Right(2) == u"c0";
    return rows;
}

TEST(ListCtrlPrintJobTest, ScreenPixelsPerCentimetre) {
    struct Case {
        int pixels;
        int millimetres;
        int expected;
    };
    const Case cases[] = {{1280, 339, 37}, {1920, 508, 37}, {1280, 0, 37}, {2560, 339, 75}, {0, 0, 37}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels << " px, " << c.millimetres << " mm");
        EXPECT_EQ(ScreenPixelsPerCm(c.pixels, c.millimetres), c.expected);
    }
}

TEST(ListCtrlPrintJobTest, ColumnsAreSplitIntoStripsThatFitThePage) {
    // 2400 printer pixels at 37 screen pixels a centimetre: 37 x 24 / 1.5 = 592 screen pixels.
    struct Case {
        const char* name;
        std::vector<int> widths;
        std::vector<std::vector<std::string>> strips;
    };
    const Case cases[] = {
        {"all fit", {100, 100, 100, 100}, {{"H0", "H1", "H2", "H3"}}},
        {"overflowing at 3", {100, 150, 150, 250, 100, 100}, {{"H0", "H1", "H2", "H3"}, {"H0", "H4", "H5"}}},
        {"one column", {300}, {{"H0"}}},
        {"one wide column", {100, 1000, 50}, {{"H0", "H1"}, {"H0", "H2"}}},
        {"zero widths", {0, 0, 0}, {{"H0", "H1", "H2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrintBackend backend;
        ASSERT_EQ(Print(MakeList(c.widths, 1)), PRINT_DONE);
        EXPECT_EQ(HeadingsPerPage(backend.device), c.strips);
    }
}

TEST(ListCtrlPrintJobTest, ZeroWidthsShareThePageEqually) {
    FakePrintBackend backend;
    ASSERT_EQ(Print(MakeList({0, 0, 0}, 1)), PRINT_DONE);
    const PrintPage& page = backend.device.m_pages.at(0);
    for (const char16_t* cell : {u"r0c0", u"r0c1", u"r0c2"}) {
        const PrintOp* op = FindText(page, cell);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->box.right - op->box.left, 800 - 12);
    }
}

TEST(ListCtrlPrintJobTest, OnePageIsLaidOut) {
    FakePrintBackend backend;
    FakeListSource list;
    list.widths = {300, 100};
    list.headings = {u"Keyword", u"A heading much too long for its share of the page width"};
    list.rows = {{u"shoes", u"a text far wider than the column it is printed in, which is cut at the box"},
                 {u"", u"second"},
                 {u"boots", u""}};
    ASSERT_EQ(Print(list), PRINT_DONE);
    ASSERT_EQ(backend.device.m_pages.size(), 1u);
    const PrintPage& page = backend.device.m_pages[0];
    const PrintFont header{u"Garamond", 46, 400};
    const PrintFont footer{u"Garamond", 38, 400};

    // Header at the top of the printable area: date and time, product name, page number.
    const PrintOp* stamp = FindText(page, u"12/27/2026 6:05 PM");
    const PrintOp* product = FindText(page, u"Varnolt");
    const PrintOp* number = FindText(page, u"Page 1");
    ASSERT_NE(stamp, nullptr);
    ASSERT_NE(product, nullptr);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(stamp->box, (PrintRect{0, 0, 2400, 46}));
    EXPECT_EQ(stamp->format, DT_LEFT);
    EXPECT_EQ(product->format, DT_CENTER);
    EXPECT_EQ(number->format, DT_RIGHT);
    EXPECT_EQ(stamp->font, header);

    // Headings share the width 3:1, each less 1.5%; the long one is cut to the 29 bold
    // characters of 20 pixels that its 591 pixels hold.
    EXPECT_EQ(TextsOfWeight(page, 700), (std::vector<std::string>{"Keyword", "A heading much too long for i"}));
    const PrintOp* second = FindText(page, u"A heading much too long for i");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->box, (PrintRect{1800, 92, 1800 + 600 - 9, 92 + kRow}));

    // The rule across the body under the headings; rows start 10 pixels below it.
    const PrintOp* rule = nullptr;
    for (const PrintOp& op : page.ops)
        if (op.kind == PrintOp::Line)
            rule = &op;
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->box, (PrintRect{0, 92 + kRow, 2400, 92 + kRow}));

    // Cells: one line each, clipped to the column's box; empty cells draw nothing.
    const PrintOp* shoes = FindText(page, u"shoes");
    ASSERT_NE(shoes, nullptr);
    EXPECT_EQ(shoes->box, (PrintRect{0, kFirstRowY, 1800 - 27, kFirstRowY + kRow}));
    EXPECT_EQ(shoes->format, 0u);
    const PrintOp* wide = FindText(page, u"a text far wider than the column it is printed in, which is cut at the box");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->box, (PrintRect{1800, kFirstRowY, 2391, kFirstRowY + kRow}));
    const PrintOp* secondRow = FindText(page, u"second");
    ASSERT_NE(secondRow, nullptr);
    EXPECT_EQ(secondRow->box.top, kFirstRowY + kRow);
    const PrintOp* boots = FindText(page, u"boots");
    ASSERT_NE(boots, nullptr);
    EXPECT_EQ(boots->box.top, kFirstRowY + 2 * kRow);
    int bodyTexts = 0;
    for (const PrintOp& op : page.ops)
        bodyTexts += op.kind == PrintOp::Text && op.font == PrintFont{u"Arial", kRow, 400};
    EXPECT_EQ(bodyTexts, 4);

    // Footer at the bottom of the body: product name left, maker right.
    const PrintOp* maker = FindText(page, u"Ostrelle");
    ASSERT_NE(maker, nullptr);
    EXPECT_EQ(maker->box, (PrintRect{0, 3300 - 76, 2400, 3300 - 76 + 38}));
    EXPECT_EQ(maker->format, DT_RIGHT);
    EXPECT_EQ(maker->font, footer);
    int products = 0;
    for (const PrintOp& op : page.ops)
        if (op.text == u"Varnolt" && op.font == footer) {
            ++products;
            EXPECT_EQ(op.format, DT_LEFT);
        }
    EXPECT_EQ(products, 1);
}

TEST(ListCtrlPrintJobTest, RowsBreakOntoNewPagesWithHeaderAndHeadings) {
    // Forty rows fit between the rule and the bottom margin of a page 1750 pixels high.
    FakePrintBackend backend(2400, 1750, 300);
    ASSERT_EQ(Print(MakeList({100, 100}, 50)), PRINT_DONE);
    const auto& pages = backend.device.m_pages;
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(BodyRows(pages[0]), 40);
    EXPECT_EQ(BodyRows(pages[1]), 10);
    for (int number = 1; const auto& page : pages) {
        SCOPED_TRACE(number);
        EXPECT_NE(FindText(page, FormatString(u"Page %d", number).GetString()), nullptr);
        EXPECT_EQ(TextsOfWeight(page, 700), (std::vector<std::string>{"H0", "H1"}));
        EXPECT_NE(FindText(page, u"Ostrelle"), nullptr);
        ++number;
    }
    EXPECT_EQ(FindText(pages[0], u"r39c0")->box.top, kFirstRowY + 39 * kRow);
    EXPECT_EQ(FindText(pages[1], u"r40c0")->box.top, kFirstRowY);
    // The footer closes each page after its last row.
    EXPECT_EQ(pages[0].ops.back().text, u"Ostrelle");
}

TEST(ListCtrlPrintJobTest, PageNumbersRunOnAcrossStrips) {
    FakePrintBackend backend(2400, 1750, 300);
    ASSERT_EQ(Print(MakeList({100, 600, 300}, 50)), PRINT_DONE);
    const auto& pages = backend.device.m_pages;
    ASSERT_EQ(pages.size(), 4u);
    const std::vector<std::vector<std::string>> strips{{"H0", "H1"}, {"H0", "H1"}, {"H0", "H2"}, {"H0", "H2"}};
    EXPECT_EQ(HeadingsPerPage(backend.device), strips);
    for (int number = 1; const auto& page : pages) {
        EXPECT_NE(FindText(page, FormatString(u"Page %d", number).GetString()), nullptr) << number;
        ++number;
    }
}

TEST(ListCtrlPrintJobTest, ChosenRangePrintsExactlyThosePages) {
    FakePrintBackend backend(2400, 1750, 300);
    backend.fromPage = 2;
    backend.toPage = 2;
    ASSERT_EQ(Print(MakeList({100, 100}, 100)), PRINT_DONE);
    const auto& pages = backend.device.m_pages;
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(FindText(pages[0], u"Page 2"), nullptr);
    EXPECT_NE(FindText(pages[0], u"r40c0"), nullptr);
    EXPECT_EQ(FindText(pages[0], u"r0c0"), nullptr);
    EXPECT_EQ(backend.device.m_nStrayOps, 0);
}

TEST(ListCtrlPrintJobTest, RowWithoutTextStillTakesItsLine) {
    FakePrintBackend backend;
    FakeListSource list;
    list.widths = {100, 100};
    list.headings = {u"A", u"B"};
    list.rows = {{u"one", u"1"}, {u"", u""}, {u"three", u"3"}};
    ASSERT_EQ(Print(list), PRINT_DONE);
    EXPECT_EQ(FindText(backend.device.m_pages.at(0), u"three")->box.top, kFirstRowY + 2 * kRow);
}

TEST(ListCtrlPrintJobTest, LongCellIsReadUpToItsLimitWithoutSplittingACharacter) {
    FakePrintBackend backend;
    FakeListSource list;
    list.widths = {100};
    list.headings = {u"A"};
    const std::u16string pair = u"\U0001F600";
    list.rows = {{CString(std::u16string(4094, u'a') + pair + u"tail")}, {CString(std::u16string(5000, u'b'))}};
    ASSERT_EQ(Print(list), PRINT_DONE);
    std::vector<int> lengths;
    for (const PrintOp& op : backend.device.m_pages.at(0).ops)
        if (op.font.face == u"Arial" && op.font.weight == 400)
            lengths.push_back(op.text.GetLength());
    EXPECT_EQ(lengths, (std::vector<int>{4094, 4095}));
}

TEST(ListCtrlPrintJobTest, CancelPrintsNothingAndListWithoutColumnsPrintsNoPage) {
    {
        FakePrintBackend backend;
        backend.answer = IDCANCEL;
        EXPECT_EQ(Print(MakeList({100, 100}, 3)), PRINT_CANCELLED);
        EXPECT_TRUE(backend.device.m_pages.empty());
        EXPECT_EQ(backend.device.m_nStartDocs, 0);
    }
    {
        FakePrintBackend backend;
        EXPECT_EQ(Print(FakeListSource()), PRINT_DONE);
        EXPECT_TRUE(backend.device.m_pages.empty());
    }
}

} // namespace
