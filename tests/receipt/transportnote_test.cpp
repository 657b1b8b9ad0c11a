// The transport note through the recording surface: the four layouts, the
// document steps of a print, the page count of a report and the task copy
// taken from the record lists.
#include "app/model/plantrecords.h"
#include "app/model/records.h"
#include "common/casename.h"
#include "common/plantbuilder.h"
#include "dispatch/transportnote.h"
#include "kit/paintersurface.h"
#include "kit/recordingsurface.h"
#include "kit/seams.h"
#include "kit/testresponder.h"

#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

namespace {

using Kind = CRecordingSurface::Step::Kind;

// Sample data for one note. The tests find texts on the surface by these very values, so a change
// here must be followed in their tables. The date is not among them: it comes from the clock that
// the fixture sets.
PrintParams NoteParams(int layout)
{
    PrintParams p;
    p.nLayout = layout;
    NoteTaskCopy t;
    t.ht_num = "HT2026001";
    t.bianhao = "20261216001";
    t.gd_name = "滨江花园工地";
    t.sg_site = "三层楼板";
    t.kangshen = "P8";
    t.jz_type = "泵送";
    t.Complete = "36";
    t.slump = "180±20";
    t.pb_num = "PB-07";
    t.proportion = "1:2.1:3.4";
    t.distance = "5.2";
    t.strCustomer = "城建一公司";
    t.strPlant = "一号厂区";
    p.task = t;
    p.row = { "01", "12", "滨江花园二期", "C30", "张伟", "" };
    return p;
}

// Fixes the clock at 16 December 2026, since the note prints the current date and the tests look
// for it as text. Resetting the shared responder on both sides keeps one test's clock or printer
// settings from reaching another.
class TransportNoteDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::TestResponder::Get()->Reset();
        std::tm tm {};
        // std::tm counts years from 1900 and months from 0, so 126 and 11 stand for December 2026.
        // The hour is well away from midnight, so a shift of an hour would not change the date.
        tm.tm_year = 2026 - 1900;
        tm.tm_mon = 11;
        tm.tm_mday = 16;
        tm.tm_hour = 10;
        kit::TestResponder::Get()->SetClock(std::mktime(&tm));
    }
    void TearDown() override { kit::TestResponder::Get()->Reset(); }
};

// What a layout number means for the drawing: whether the table's lines are drawn, and whether its
// rows are half a line high. The two are independent, which gives the four layouts.
struct LayoutCase {
    int layout;
    bool grid;
    bool half;
};

class TransportNoteLayouts : public TransportNoteDrawing, public ::testing::WithParamInterface<LayoutCase> { };

TEST_P(TransportNoteLayouts, TextsAndLinesSitOnRowsOfTheLineHeight)
{
    const LayoutCase c = GetParam();
    CRecordingSurface s(96, 96, 3);
    ASSERT_EQ(transportnote::DrawTransportNote(s, NoteParams(c.layout)), PrintOutcome::Drawn);

    // Font A: 14 points at 96 pixels per inch is 19 pixels; its line height
    // sets every row.
    const int H = 19 + 3;
    // The table starts F pixels lower and counts in rows of R pixels. With H at 22, a full layout
    // has F 0 and R 22, a half one F 44 and R 11. Row 3.2 is then at 70 or at 79, fractions cut
    // off. Without F, the half table would begin at 33 and run through the title at 44.
    const int F = c.half ? 2 * H : 0;
    const int R = c.half ? H / 2 : H;
    // The left edge is 2 mm at 96 pixels per inch, 7.56 cut down to 7. Column positions below are
    // integer fractions of W, multiplied before dividing: 9 * W / 10 is 604.
    const int x0 = 7, W = 672;
    auto row = [&](double k) { return static_cast<int>(F + k * R); };

    // The frame, twice: with the wide pen and with the device's own.
    const std::vector<CRecordingSurface::Step> rects = s.StepsOf(Kind::Rectangle);
    // Only a minimum here, because layouts with a grid add a third rectangle; the exact count is
    // checked further down.
    ASSERT_GE(rects.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rects[i].x1, 0);
        EXPECT_EQ(rects[i].y1, 0);
        EXPECT_EQ(rects[i].x2, 687);
        EXPECT_EQ(rects[i].y2, 971);
    }
    EXPECT_EQ(rects[0].nPen, 2);
    EXPECT_EQ(rects[1].nPen, 0);

    // The plant line and the title keep their places in every layout.
    const CRecordingSurface::Step* plant = s.FindText("一号厂区");
    ASSERT_NE(plant, nullptr);
    // Both lines are placed by the full line height H even in the half layouts, so their y stays
    // at 22 and 44 while the table below them shrinks.
    EXPECT_EQ(plant->x1, x0 + W / 3);
    EXPECT_EQ(plant->y1, H);
    EXPECT_EQ(plant->font, "黑体");
    const CRecordingSurface::Step* title = s.FindText("预  拌  砼  运  输  单");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->x1, x0 + W / 3 - 10);
    EXPECT_EQ(title->y1, 2 * H);

    // A text with its expected left edge and its row k, which may be a fraction. The shrinks flag
    // marks a text that must come out in a smaller font than the usual 13 pixels.
    struct Placed {
        const char* text;
        int x;
        double k;
        bool shrinks = false;
    };
    // For example, "C30" is expected at x 7 + 336 + 20 = 363 and, in a full layout, at row 9.2,
    // which is y 202.
    const Placed placed[] = {
        { "合同编号", x0 + 10, 3.2 },
        { "HT2026001", x0 + W / 8 + 30, 3.2 },
        { "20261216001", x0 + 2 * W / 3 + 10, 3.2 },
        { "2026年12月16日", x0 + 2 * W / 3 + 10, 4.7 },
        { "滨江花园二期", x0 + W / 8 + 30, 6.2 },
        { "城建一公司", x0 + W / 8 + 30, 9.2 },
        { "C30", x0 + W / 2 + 20, 9.2 },
        { "P8", x0 + 9 * W / 10 + 10, 9.2 },
        { "12", x0 + W / 8 + 30, 12.7 },
        { "累计供应方量", x0 + W / 4 + 10, 12.3, true },
        { "36", x0 + 3 * W / 8 + 10, 12.7 },
        { "01", x0 + 7 * W / 16 + 10, 16.7 },
        { "张伟", x0 + 13 * W / 16 + 10, 16.7 },
        { "出站时间", x0 + 10, 19 },
        { "温度（C）", x0 + 10 * W / 16 + 10, 19.5 },
        { "栏", x0 + 10, 27.7 },
        { "日  期：2026年12月16日", x0 + 10 * W / 16 + 10, 30.7 },
    };
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.text);
        const CRecordingSurface::Step* t = s.FindText(p.text);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->x1, p.x);
        EXPECT_EQ(t->font, "宋体");
        // At its row, or 2 pixels below where the row is the cell's edge.
        if (!c.half) {
            EXPECT_GE(t->y1, row(p.k));
            EXPECT_LE(t->y1, row(p.k) + 2);
        } else {
            // Half a line: a text may move up to stay between the lines.
            EXPECT_GE(t->y1, row(p.k) - R);
            EXPECT_LE(t->y1, row(p.k) + 2);
        }
        // 10 points, smaller where the text is wider than its cell (or, at
        // half a line, higher).
        if (p.shrinks) {
            // 10 points at 96 pixels per inch are 13 pixels. This label begins only W / 8, or 84
            // pixels, before the value in the next column, so it has to shrink in every layout.
            EXPECT_LT(t->nFontHeight, 13);
        } else if (!c.half) {
            EXPECT_EQ(t->nFontHeight, 13);
        }
        // In the half layouts the font may also shrink to fit the height, so the exact size is
        // left open and only the upper limit holds for all texts.
        EXPECT_LE(t->nFontHeight, 13);
    }
    EXPECT_EQ(s.Texts().size(), 61u); // the plant, the title and every cell

    const std::vector<CRecordingSurface::Step> lines = s.StepsOf(Kind::Line);
    // Without a grid the two frame rectangles remain, but no table box and no lines. The texts
    // checked above are the same in all four layouts.
    if (!c.grid) {
        EXPECT_TRUE(lines.empty());
        EXPECT_EQ(rects.size(), 2u);
        return;
    }
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[2].x1, x0);
    // The table box runs from row 3 to row 30: y 66 to 660 in a full layout, 77 to 374 in a half
    // one.
    EXPECT_EQ(rects[2].y1, F + 3 * R);
    EXPECT_EQ(rects[2].x2, x0 + W);
    EXPECT_EQ(rects[2].y2, F + 30 * R);
    EXPECT_EQ(rects[2].nPen, 0);
    // The checks below go by drawing order: the 11 horizontal lines come first, from top to
    // bottom, then the 18 vertical ones. Drawing them in another order would break the indexes.
    ASSERT_EQ(lines.size(), 11u + 18u);
    const double factors[] = { 4.5, 6, 9, 10.5, 12, 15, 16.5, 18, 21, 24, 27 };
    for (std::size_t i = 0; i < 11; ++i) {
        SCOPED_TRACE(factors[i]);
        // The product is cut to whole pixels before F is added: factor 4.5 in a half layout gives
        // 49, so the line is at 93.
        EXPECT_EQ(lines[i].y1, F + static_cast<int>(R * factors[i]));
        EXPECT_EQ(lines[i].y2, lines[i].y1);
        // The last horizontal line begins W / 12, or 56 pixels, further right, which leaves the
        // narrow first column undivided from row 24 to row 30.
        EXPECT_EQ(lines[i].x1, i == 10 ? x0 + W / 12 : x0);
        EXPECT_EQ(lines[i].x2, x0 + W);
    }
    // A few of the verticals: the long one under the labels, the
    // half-row ends.
    EXPECT_EQ(lines[11].x1, x0 + W / 8 + 20);
    EXPECT_EQ(lines[11].y1, F + 3 * R);
    EXPECT_EQ(lines[11].y2, F + 24 * R);
    EXPECT_EQ(lines[15].x1, x0 + W / 2 + 15);
    EXPECT_EQ(lines[15].y2, F + static_cast<int>(R * 16.5));
    // The last vertical line closes off that narrow column, so it stands exactly where the
    // shortened horizontal line begins.
    EXPECT_EQ(lines[28].x1, x0 + W / 12);
    EXPECT_EQ(lines[28].y1, F + 24 * R);
    EXPECT_EQ(lines[28].y2, F + 30 * R);
}

INSTANTIATE_TEST_SUITE_P(All, TransportNoteLayouts,
    ::testing::Values(LayoutCase { 0, true, false }, LayoutCase { 1, false, false }, LayoutCase { 2, true, true },
        LayoutCase { 3, false, true }),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
        // Gives names such as "Layout0Grid" or "Layout2GridHalf". googletest needs them unique and
        // made of letters, digits and underscores; the layout number alone already keeps them
        // apart.
        return "Layout" + std::to_string(info.param.layout) + (info.param.grid ? "Grid" : "")
            + (info.param.half ? "Half" : "");
    });

TEST_F(TransportNoteDrawing, AHalfLayoutTakesAboutHalfThePage)
{
    CRecordingSurface s(96, 96, 3);
    transportnote::DrawTransportNote(s, NoteParams(transportnote::kLayoutHalf));
    const int H = 22;
    const std::vector<CRecordingSurface::Step> rects = s.StepsOf(Kind::Rectangle);
    ASSERT_EQ(rects.size(), 3u);
    // With H at 22 the box runs from 44 + 33 = 77 to 44 + 330 = 374. That is 13.5 lines high,
    // against 27 in a full layout.
    EXPECT_EQ(rects[2].y1, 2 * H + 3 * (H / 2)); // 3.5 lines down
    EXPECT_EQ(rects[2].y2, 2 * H + 30 * (H / 2)); // 17 lines down
}

TEST_F(TransportNoteDrawing, AMissingTaskDrawsNothingAndPrintsNothing)
{
    // The outcome is the same on screen and on the printer, and the surface records no step at
    // all, so not even an empty document is started. Only a print has a message for the user; a
    // screen drawing stays silent with an empty text.
    for (bool printing : { false, true }) {
        PrintParams p = NoteParams(0);
        p.task.reset();
        p.bPrinting = printing;
        CRecordingSurface s;
        EXPECT_EQ(transportnote::DrawTransportNote(s, p), PrintOutcome::NothingToDraw);
        EXPECT_TRUE(s.Steps().empty());
        EXPECT_EQ(transportnote::OutcomeMessage(PrintOutcome::NothingToDraw, printing), printing ? "打印失败!" : "");
    }
}

TEST_F(TransportNoteDrawing, APrintStartsAndEndsItsDocumentAndPage)
{
    PrintParams p = NoteParams(1);
    p.bPrinting = true;
    CRecordingSurface s(600, 600);
    ASSERT_EQ(transportnote::DrawTransportNote(s, p), PrintOutcome::Drawn);
    const std::vector<CRecordingSurface::Step>& steps = s.Steps();
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(steps[0].kind, Kind::StartDoc);
    EXPECT_EQ(steps[0].text, "商砼车运输单");
    EXPECT_EQ(steps[1].kind, Kind::StartPage);
    // The page must be closed before the document, so these are the last two steps, and everything
    // drawn lies between them and the two opening ones.
    EXPECT_EQ(steps[steps.size() - 2].kind, Kind::EndPage);
    EXPECT_EQ(steps.back().kind, Kind::EndDoc);
    // At the printer's resolution: 2 mm in, and the screen's 10 pixels
    // (at 96 per inch) from the table's edge.
    const CRecordingSurface::Step* label = s.FindText("合同编号");
    ASSERT_NE(label, nullptr);
    // The two parts are cut to whole pixels separately: 47.24 becomes 47 and 62.5 becomes 62, so
    // the label is expected at 109.
    EXPECT_EQ(label->x1, static_cast<int>(2 * 600 * 0.03937007874015748) + 10 * 600 / 96);
}

TEST_F(TransportNoteDrawing, APrinterThatRefusesTheDocumentOrThePageGetsNothingDrawn)
{
    PrintParams p = NoteParams(0);
    p.bPrinting = true;
    {
        CRecordingSurface s;
        s.FailStartDoc(true);
        EXPECT_EQ(transportnote::DrawTransportNote(s, p), PrintOutcome::DocFailed);
        // The refused StartDoc is the only step. No document was opened, so there is nothing to
        // abort.
        EXPECT_EQ(s.Steps().size(), 1u);
        EXPECT_EQ(transportnote::OutcomeMessage(PrintOutcome::DocFailed, true), "连接到打印机化败!");
    }
    {
        CRecordingSurface s;
        s.FailStartPage(true);
        EXPECT_EQ(transportnote::DrawTransportNote(s, p), PrintOutcome::PageFailed);
        // Here the document is already open when the page is refused, so it must be aborted rather
        // than ended. The three steps are StartDoc, the refused StartPage and AbortDoc.
        ASSERT_EQ(s.Steps().size(), 3u);
        EXPECT_EQ(s.Steps()[2].kind, Kind::AbortDoc);
        EXPECT_EQ(transportnote::OutcomeMessage(PrintOutcome::PageFailed, true), "打印失败!");
    }
}

TEST(TransportNotePages, TwentyNineRowsOnTheFirstPageThirtyOnEachFurther)
{
    // The pairs stand on both sides of each page break: 29 rows fill the first page, 29 + 30 = 59
    // the second and 89 the third, and one row more opens a new page. No rows still count as one
    // page.
    const std::pair<int, int> cases[]
        = { { 0, 1 }, { 1, 1 }, { 29, 1 }, { 30, 2 }, { 59, 2 }, { 60, 3 }, { 89, 3 }, { 90, 4 } };
    for (const auto& [rows, pages] : cases)
        EXPECT_EQ(transportnote::PageCount(rows), pages) << rows;
}

// The records live in global lists that PlantBuilder fills, so they are emptied before and after
// each test.
class TransportNoteCopy : public ::testing::Test {
protected:
    void SetUp() override { FreeAllRecords(); }
    void TearDown() override { FreeAllRecords(); }
};

TEST_F(TransportNoteCopy, TheCustomerComesThroughTheContractAndThePlantByMarkerId)
{
    PlantBuilder plant;
    plant.Plant("1", "一号厂区");
    plant.Customer("1001", "城建一公司");
    plant.Contract("HT1").Customer("1001");
    // This contract names a customer that is not in the lists, while "HT9" below has no contract
    // record at all. Both must give an empty customer name, not a missing copy.
    plant.Contract("HT2").Customer("9999");

    struct Case {
        const char* contract;
        const char* plant;
        const char* customer;
        const char* plantName;
    };
    const Case cases[] = {
        { "HT1", "1", "城建一公司", "一号厂区" }, { "HT2", "1", "", "一号厂区" }, // the contract's customer is gone
        { "HT9", "7", "", "" }, // no contract, no such plant
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contract);
        // The builder chain converts to the record's pointer. The prefix and the contract number
        // together give each case a task of its own.
        TaskRecord* t = plant.Task(std::string("T-") + c.contract).Contract(c.contract).Plant(c.plant).Slump("180");
        const std::optional<NoteTaskCopy> copy = transportnote::CopyTaskForNote(PlantRecords(), t);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->strCustomer, c.customer);
        EXPECT_EQ(copy->strPlant, c.plantName);
        EXPECT_EQ(copy->bianhao, t->bianhao.str());
        EXPECT_EQ(copy->slump, "180");
    }
    // Without a task there is no copy, which is the state that makes DrawTransportNote answer
    // NothingToDraw.
    EXPECT_FALSE(transportnote::CopyTaskForNote(PlantRecords(), nullptr));
}

// The printed note read back from the PDF file the printer wrote: every
// text stands inside its cell, clear of the grid's lines, and no text covers
// another, with the installed CJK font's own widths.
class TeeSurface : public CDrawSurface {
public:
    // Passes every call on to the real surface and notes the lines on the way. Measurements come
    // from the real surface too, so the note is laid out just as it would be without this class.
    // The surface is only referred to, not owned, and must outlive this object.
    explicit TeeSurface(CDrawSurface& real)
        : m_real(real)
    {
    }
    int LogPixelsX() const override { return m_real.LogPixelsX(); }
    int LogPixelsY() const override { return m_real.LogPixelsY(); }
    bool StartDoc(const std::string& name) override { return m_real.StartDoc(name); }
    bool StartPage() override { return m_real.StartPage(); }
    void EndPage() override { m_real.EndPage(); }
    bool EndDoc() override { return m_real.EndDoc(); }
    void AbortDoc() override { m_real.AbortDoc(); }
    void SelectFont(const std::string& family, int pixelHeight) override { m_real.SelectFont(family, pixelHeight); }
    int LineHeight() const override { return m_real.LineHeight(); }
    int TextWidth(const std::string& text) const override { return m_real.TextWidth(text); }
    int TextHeight() const override { return m_real.TextHeight(); }
    void SelectPen(int width) override { m_real.SelectPen(width); }
    // A rectangle is kept as its four edges, so that the test can treat frames and the table box
    // like any other line.
    void Rectangle(int left, int top, int right, int bottom) override
    {
        m_real.Rectangle(left, top, right, bottom);
        lines.push_back({ QPoint(left, top), QPoint(right, top) });
        lines.push_back({ QPoint(left, bottom), QPoint(right, bottom) });
        lines.push_back({ QPoint(left, top), QPoint(left, bottom) });
        lines.push_back({ QPoint(right, top), QPoint(right, bottom) });
    }
    void Line(int x1, int y1, int x2, int y2) override
    {
        m_real.Line(x1, y1, x2, y2);
        lines.push_back({ QPoint(x1, y1), QPoint(x2, y2) });
    }
    // Texts are not kept here, because their real positions are read back from the PDF.
    void Text(int x, int y, const std::string& text) override { m_real.Text(x, y, text); }

    std::vector<QLine> lines; // every line drawn, in the device's pixels

private:
    CDrawSurface& m_real;
};

struct PdfWord {
    QRectF box; // points from the page's top left
    std::string text;
};

// Runs pdftotext, which writes each word with its bounding box, and picks the words out of its
// output. If the tool is missing, fails or takes more than 20 seconds, the list is empty, so a
// caller must check for that.
std::vector<PdfWord> PdfWords(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", { "-bbox", "-enc", "UTF-8", pdf, "-" });
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // The pattern itself contains a closing bracket followed by a quote, which would end a plain
    // raw string; hence the "re" delimiter. Being static, it is built once and shared by all
    // calls.
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.push_back({ QRectF(topLeft, bottomRight), m.captured(5).toStdString() });
    }
    return words;
}

// Gives the first word equal to the text, or null. The pointer leads into the caller's vector and
// holds only as long as that is unchanged. A text with blanks is cut into several words in the
// PDF, so it cannot be found whole.
const PdfWord* FindWord(const std::vector<PdfWord>& words, const std::string& text)
{
    for (const PdfWord& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

class TransportNotePdf : public TransportNoteDrawing, public ::testing::WithParamInterface<int> { };

TEST_P(TransportNotePdf, EveryTextStaysInsideItsCellClearOfTheLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("note.pdf");
    // Must come before the printer is opened, so that the printer obtained writes to this file.
    kit::TestResponder::Get()->SetPrintToPdf(pdf.toStdString());
    std::unique_ptr<QPrinter> printer = kit::OpenDefaultPrinter();
    ASSERT_NE(printer, nullptr);

    PrintParams p = NoteParams(GetParam());
    p.bPrinting = true;
    // Replaces some sample values with ones that test the cells harder: a long customer name, a
    // number without a hyphen and a trip of a single digit.
    p.task->pb_num = "PB008";
    p.task->strCustomer = "成都城建第一工程有限公司";
    p.row.strTrip = "2";
    // Declared outside the block because the tee goes away at its end. The block also destroys the
    // painter's surface before the PDF is read, while the printer stays for the page layout below.
    std::vector<QLine> lines;
    {
        CPainterSurface surface(*printer);
        TeeSurface tee(surface);
        ASSERT_EQ(transportnote::DrawTransportNote(tee, p), PrintOutcome::Drawn);
        lines = tee.lines;
    }
    const std::vector<PdfWord> words = PdfWords(pdf);
    // The loops below would pass without checking anything on an empty list, so a failed or
    // missing pdftotext has to stop the test here.
    ASSERT_GT(words.size(), 50u) << "no PDF text (pdftotext missing?)";

    // The printer's pixels in the PDF's points: from the printable area's
    // corner, at the printer's resolution.
    const QPointF origin = printer->pageLayout().paintRect(QPageLayout::Point).topLeft();
    const double scale = 72.0 / printer->resolution();
    const auto pt = [&](const QPoint& px) { return origin + QPointF(px) * scale; };
    const double margin = 0.5; // points clear of every line

    for (const PdfWord& w : words) {
        SCOPED_TRACE(w.text);
        for (const QLine& l : lines) {
            const QPointF a = pt(l.p1());
            const QPointF b = pt(l.p2());
            const QRectF clear = w.box.adjusted(-margin, -margin, margin, margin);
            if (l.x1() == l.x2()) {
                // The box is widened by the margin only across the line: a vertical line must keep
                // half a point from the text's sides. Along the line the plain box counts, so a
                // line that ends at the text's top or bottom edge does not cross it. min and max
                // allow for lines drawn in either direction.
                const bool crosses = a.x() > clear.left() && a.x() < clear.right()
                    && std::min(a.y(), b.y()) < w.box.bottom() && std::max(a.y(), b.y()) > w.box.top();
                EXPECT_FALSE(crosses) << "vertical line at " << a.x() << " through " << w.box.left() << ".."
                                      << w.box.right();
            } else {
                // The same test with the axes swapped. Every line that is not vertical is taken as
                // horizontal, which holds for the frames and the grid.
                const bool crosses = a.y() > clear.top() && a.y() < clear.bottom()
                    && std::min(a.x(), b.x()) < w.box.right() && std::max(a.x(), b.x()) > w.box.left();
                EXPECT_FALSE(crosses) << "horizontal line at " << a.y() << " through " << w.box.top() << ".."
                                      << w.box.bottom();
            }
        }
    }
    // Words of different texts never overlap (a text cut into words by its
    // blanks keeps them side by side).
    for (std::size_t i = 0; i < words.size(); ++i)
        for (std::size_t j = i + 1; j < words.size(); ++j)
            EXPECT_FALSE(words[i].box.intersected(words[j].box).width() > 0.5
                && words[i].box.intersected(words[j].box).height() > 0.5)
                << words[i].text << " covers " << words[j].text;

    // The mix design number shows whole beside its label, and the trip
    // stands in the cell after "车次", before "司机".
    const PdfWord* label = FindWord(words, "设计配合比编号");
    const PdfWord* number = FindWord(words, "PB008");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(number, nullptr);
    EXPECT_LT(label->box.right(), number->box.left());
    const PdfWord* trips = FindWord(words, "车次");
    const PdfWord* driver = FindWord(words, "司机");
    // The search compares whole words, so the digit is not mistaken for the start of the date.
    const PdfWord* trip = FindWord(words, "2");
    ASSERT_NE(trips, nullptr);
    ASSERT_NE(driver, nullptr);
    ASSERT_NE(trip, nullptr);
    EXPECT_GT(trip->box.left(), trips->box.right());
    EXPECT_LT(trip->box.right(), driver->box.left());
    // Centres less than 2 points apart mean that label and value share a row, even if their boxes
    // differ a little in height.
    EXPECT_LT(std::abs(trip->box.center().y() - trips->box.center().y()), 2.0);
    // Found as one word, so the long name was neither cut short nor split to fit its cell.
    EXPECT_NE(FindWord(words, "成都城建第一工程有限公司"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TransportNotePdf, ::testing::Values(0, 1, 2, 3),
    [](const ::testing::TestParamInfo<int>& info) { return "Layout" + std::to_string(info.param); });

// The note is drawn in full before the job is refused: EndDoc is the last step, and its result
// must still reach the caller. JobFailed is an outcome of its own, but the user sees the same
// message as for a refused page.
TEST_F(TransportNoteDrawing, APrintJobThePrinterDoesNotTakeSaysSo)
{
    PrintParams p = NoteParams(0);
    p.bPrinting = true;
    CRecordingSurface s;
    s.FailEndDoc(true);
    EXPECT_EQ(transportnote::DrawTransportNote(s, p), PrintOutcome::JobFailed);
    EXPECT_EQ(transportnote::OutcomeMessage(PrintOutcome::JobFailed, true), "打印失败!");
}

} // namespace
