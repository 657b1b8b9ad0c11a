/*
 * Draws the delivery note for ready-mixed concrete as a single page on a CDrawSurface, for
 * printing or for a preview. The caller copies the task's texts with CopyTaskForNote and passes
 * them in PrintParams; DrawTransportNote draws frame, title, grid and texts in that order, and
 * OutcomeMessage turns its result into the text to show. Rows and Columns hold the geometry that
 * grid and texts share, derived from the surface's resolution and the title font's line height.
 * PageCount stands apart from the drawing and only does arithmetic on a row count.
 */
#include "dispatch/transportnote.h"

#include "app/model/plantrecords.h"
#include "app/model/records.h"
#include "kit/drawsurface.h"
#include "kit/seams.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

namespace transportnote {

int PageCount(int rowCount)
{
    // The first page takes 29 rows and each later one 30. For 29 rows the rest is 0 and the result
    // 1; for 30 it is 1, giving 0 + 1 + 1 = 2; for 59 it is 30, giving 1 + 1 + 0 = 2. With no rows
    // the rest is -29, which adds nothing to the 1.
    const int rest = rowCount - 29;
    return rest / 30 + 1 + (rest % 30 > 0 ? 1 : 0);
}

std::optional<NoteTaskCopy> CopyTaskForNote(const PlantRecords& records, const TaskRecord* task)
{
    if (!task)
        return std::nullopt;
    // The drawing reads this copy and not the TaskRecord, so the task itself is not needed once
    // the copy is made.
    NoteTaskCopy copy;
    copy.ht_num = task->ht_num;
    copy.bianhao = task->bianhao;
    copy.gd_name = task->gd_name;
    copy.sg_site = task->sg_site;
    copy.kangshen = task->kangshen;
    copy.jz_type = task->jz_type;
    copy.Complete = task->Complete;
    copy.slump = task->slump;
    copy.pb_num = task->pb_num;
    copy.proportion = task->proportion;
    copy.distance = task->distance;
    // The customer is reached through the contract. If either is not found, or the plant's marker
    // below is not, that text is simply not set and the note is still made.
    if (const ContractRecord* contract = records.FindContract(task->ht_num)) {
        if (const CustomerRecord* customer = records.FindCustomer(contract->kh_num))
            copy.strCustomer = customer->information.name;
    }
    if (const MarkerRecord* plant = records.FindMarker(task->changqu, true))
        copy.strPlant = plant->name;
    return copy;
}

std::string OutcomeMessage(PrintOutcome outcome, bool bPrinting)
{
    switch (outcome) {
    case PrintOutcome::DocFailed:
        return "连接到打印机化败!";
    case PrintOutcome::PageFailed:
    case PrintOutcome::JobFailed:
        return "打印失败!";
    case PrintOutcome::NothingToDraw:
        // Having nothing to draw is reported only when printing; a preview gets an empty message,
        // as it does after a successful drawing.
        return bPrinting ? "打印失败!" : std::string();
    case PrintOutcome::Drawn:
        break;
    }
    return std::string();
}

namespace {

// Pixels per millimetre of a resolution.
double PerMillimetre(int dpi)
{
    return dpi * 0.03937007874015748;
}

// The font height of a point size: points × pixels per inch / 72, rounded.
int FontHeight(int points, int dpiY)
{
    // The product is divided as a double and then rounded: 14 points at 96 dpi give 18.67, so 19
    // pixels, and 10 points give 13.
    return static_cast<int>(std::lround(points * dpiY / 72.0));
}

std::string Today(const char* format)
{
    const std::time_t now = kit::Now();
    std::tm tm {};
    localtime_r(&now, &tm);
    // The expanded format and its terminating zero have to fit in this buffer, so a much longer
    // format needs a larger one.
    char sz[64];
    std::strftime(sz, sizeof sz, format, &tm);
    return sz;
}

// The table's geometry: rows from the top of the table by line unit.
struct Rows {
    int F = 0; // offset
    // With a row unit of 20 and offset 0 the table runs from y = 60 (row 3) to y = 600 (row 30);
    // with unit 10 and offset 40 it runs from 70 to 340.
    int R = 0; // row unit
    // Row k: F + k × R, truncated.
    int Y(double k) const { return static_cast<int>(F + k * R); }
    // F + (int)(R × k): the lines at a fraction of a row.
    int YFrac(double k) const { return F + static_cast<int>(R * k); }
};

// The note's columns. The small offsets of the layout are pixels of a
// 96-dpi screen, scaled to the device's resolution, so that the printer's
// page has the preview's proportions.
struct Columns {
    int x0 = 0, W = 0, dpiX = 96;
    // Integer scaling, truncated: P(10) is 10 at 96 dpi and 31 at 300 dpi.
    int P(int n) const { return n * dpiX / 96; }
    // Multiplies before dividing, since num / den alone would truncate to 0. With x0 = 7 and W =
    // 672, Of(3, 8) is 7 + 252 = 259.
    int Of(int num, int den) const { return x0 + num * W / den; }
    int A() const { return x0 + W / 8 + P(20); } // the label column's right edge
    int Half15() const { return x0 + W / 2 + P(15); }
    int Right() const { return x0 + W; }
};

void DrawGrid(CDrawSurface& s, const Columns& c, const Rows& r)
{
    const int x0 = c.x0;
    const int W = c.W;
    s.Rectangle(x0, r.F + 3 * r.R, x0 + W, r.F + 30 * r.R);
    const double factors[] = { 4.5, 6, 9, 10.5, 12, 15, 16.5, 18, 21, 24, 27 };
    for (std::size_t i = 0; i < std::size(factors); ++i) {
        const int y = r.YFrac(factors[i]);
        // The last line, at row 27, starts at W / 12 so that it does not cut the narrow column of
        // the signature label. The test goes by position, so 27 has to stay the last factor.
        const int left = i + 1 == std::size(factors) ? x0 + W / 12 : x0;
        s.Line(left, y, x0 + W, y);
    }
    struct Vertical {
        int x;
        double from, to;
    };
    // Each entry is an x and the rows it spans. The ends go through YFrac like the horizontal
    // lines, so both are truncated alike and meet. DrawTexts repeats these edges as its cells: a
    // line moved here must be moved there too.
    const Vertical verticals[] = {
        { c.A(), 3, 24 },
        { c.Of(1, 2), 3, 6 },
        { c.Of(2, 3), 3, 6 },
        { c.Of(3, 8), 9, 15 },
        { c.Half15(), 9, 16.5 },
        { c.Of(4, 5), 9, 10.5 },
        { c.Of(9, 10), 9, 10.5 },
        { c.Of(1, 4), 12, 15 },
        { c.Of(5, 8), 12, 15 },
        { c.Of(3, 4), 12, 15 },
        { c.Of(7, 8), 12, 15 },
        { c.Of(5, 16), 15, 30 },
        { c.Of(7, 16), 16.5, 24 },
        { c.Of(9, 16), 16.5, 18 },
        { c.Of(10, 16), 16.5, 30 },
        { c.Of(3, 4), 16.5, 24 },
        { c.Of(13, 16), 16.5, 18 },
        { c.Of(1, 12), 24, 30 },
    };
    for (const Vertical& v : verticals)
        s.Line(v.x, r.YFrac(v.from), v.x, r.YFrac(v.to));
}

// Draws a text at (x, y) inside its cell, a margin from each edge: moved
// right or down off an edge, up when it would reach the bottom, and in a
// smaller size of the selected font when it is still too wide or too high.
void TextInCell(CDrawSurface& s, const std::string& family, int nHeight, const Columns& c, int x, int y, int left,
    int top, int right, int bottom, const std::string& text)
{
    if (text.empty())
        return;
    // The margins scale with the resolution but stay at least one pixel.
    const int mx = std::max(1, c.P(4));
    const int my = std::max(1, c.P(2));
    // A text that starts on its cell's edge, as "要求塌落度" does, is moved in by the margin. There is
    // no shift to the left; a text too wide from here on is made smaller instead.
    x = std::max(x, left + mx);
    int nSize = nHeight;
    // Widths and heights are measured in the font now selected, so the caller must have selected
    // this family at nHeight. Each step takes a tenth off, truncated: 13, 11, 9, 8 and so on. The
    // loop stops at 1 even if the text still does not fit.
    while (nSize > 1 && (s.TextWidth(text) > right - mx - x || s.TextHeight() > bottom - top - 2 * my)) {
        nSize = std::max(1, nSize * 9 / 10 == nSize ? nSize - 1 : nSize * 9 / 10);
        s.SelectFont(family, nSize);
    }
    // The outer max makes the top margin win when the text is higher than its cell.
    y = std::max(top + my, std::min(y, bottom - my - s.TextHeight()));
    s.Text(x, y, text);
    // Puts the full size back, so that one shrunk text does not make the following ones smaller.
    if (nSize != nHeight)
        s.SelectFont(family, nHeight);
}

void DrawTexts(
    CDrawSurface& s, const std::string& family, int nHeight, const Columns& c, const Rows& r, const PrintParams& p)
{
    // Needs p.task to be set; DrawTransportNote returns before this point when it is not.
    const NoteTaskCopy& t = *p.task;
    const int x0 = c.x0;
    const int c1 = x0 + c.P(10);
    const int cv = x0 + c.W / 8 + c.P(30);
    const int cm = c.Of(1, 2) + c.P(10);
    const int cn = c.Of(2, 3) + c.P(10);
    const int cs = c.Of(3, 8) + c.P(10);
    const int ch = c.Of(1, 2) + c.P(20);
    const int c14 = c.Of(1, 4) + c.P(10);
    const int c516 = c.Of(5, 16) + c.P(10);
    const int c1016 = c.Of(10, 16) + c.P(10);
    const int c34 = c.Of(3, 4) + c.P(10);
    // The cells' edges: the grid's vertical lines.
    const int vA = c.A(), v12 = c.Of(1, 2), v23 = c.Of(2, 3), v38 = c.Of(3, 8), vH = c.Half15();
    const int v45 = c.Of(4, 5), v910 = c.Of(9, 10), v14 = c.Of(1, 4), v58 = c.Of(5, 8), v34 = c.Of(3, 4);
    const int v78 = c.Of(7, 8), v516 = c.Of(5, 16), v716 = c.Of(7, 16), v916 = c.Of(9, 16), v1016 = c.Of(10, 16);
    const int v1316 = c.Of(13, 16), v112 = c.Of(1, 12), vR = c.Right();
    const std::string today = Today("%Y年%m月%d日");
    struct Item {
        std::string text;
        int x;
        double row;
        int left, right; // the cell
        double top, bottom; // its rows (a cell of two texts is shared at its middle)
    };
    // Each entry gives the text, its x and row, then the cell it must stay in. Two stacked labels
    // split a cell between them: rows 12 to 15 become 12 to 13.5 and 13.5 to 15. The closing date
    // lies in rows 30 to 32, below the grid.
    const Item items[] = {
        { "合同编号", c1, 3.2, x0, vA, 3, 4.5 },
        { t.ht_num, cv, 3.2, vA, v12, 3, 4.5 },
        { "任务单号", cm, 3.2, v12, v23, 3, 4.5 },
        { t.bianhao, cn, 3.2, v23, vR, 3, 4.5 },
        { "供应单位", c1, 4.7, x0, vA, 4.5, 6 },
        { t.gd_name, cv, 4.7, vA, v12, 4.5, 6 },
        { "生产日期", cm, 4.7, v12, v23, 4.5, 6 },
        { today, cn, 4.7, v23, vR, 4.5, 6 },
        { "工程名称及", c1, 6.2, x0, vA, 6, 7.5 },
        { p.row.strProject, cv, 6.2, vA, vR, 6, 7.5 },
        { "施工部位", c1, 7.7, x0, vA, 7.5, 9 },
        { t.sg_site, cv, 7.7, vA, vR, 7.5, 9 },
        { "委托单位", c1, 9.2, x0, vA, 9, 10.5 },
        { t.strCustomer, cv, 9.2, vA, v38, 9, 10.5 },
        { "强度等级", cs, 9.2, v38, vH, 9, 10.5 },
        { p.row.strGrade, ch, 9.2, vH, v45, 9, 10.5 },
        { "抗渗等级", v45 + c.P(10), 9.2, v45, v910, 9, 10.5 },
        { t.kangshen, v910 + c.P(10), 9.2, v910, vR, 9, 10.5 },
        { "输送方式", c1, 10.7, x0, vA, 10.5, 12 },
        { t.jz_type, cv, 10.7, vA, v38, 10.5, 12 },
        { "其他技术要求", cs, 10.7, v38, vH, 10.5, 12 },
        { "无", ch, 10.7, vH, vR, 10.5, 12 },
        { "本次供应方量", c1, 12.2, x0, vA, 12, 13.5 },
        { "(m^3)", c1, 13.7, x0, vA, 13.5, 15 },
        { p.row.strVolume, cv, 12.7, vA, v14, 12, 15 },
        { "累计供应方量", c14, 12.3, v14, v38, 12, 13.5 },
        { "(m^3)", c14, 13.7, v14, v38, 13.5, 15 },
        { t.Complete, cs, 12.7, v38, vH, 12, 15 },
        { "要求塌落度", vH, 12.7, vH, v58, 12, 15 },
        { t.slump, v58 + c.P(10), 12.7, v58, v34, 12, 15 },
        { "出厂检验塌", c34, 12.2, v34, v78, 12, 13.5 },
        { "(落度m)", c34, 13.7, v34, v78, 13.5, 15 },
        { "设计配合比编号", c1, 15.2, x0, vA, 15, 16.5 },
        { t.pb_num, cv, 15.2, vA, v516, 15, 16.5 },
        { "设计配合比比例", c516, 15.2, v516, vH, 15, 16.5 },
        { t.proportion, ch, 15.2, vH, vR, 15, 16.5 },
        { "运距(KM)", c1, 16.7, x0, vA, 16.5, 18 },
        { t.distance, cv, 16.7, vA, v516, 16.5, 18 },
        { "车号", c516, 16.7, v516, v716, 16.5, 18 },
        { p.row.strNbId, v716 + c.P(10), 16.7, v716, v916, 16.5, 18 },
        { "车次", v916 + c.P(10), 16.7, v916, v1016, 16.5, 18 },
        { p.row.strTrip, c1016, 16.7, v1016, v34, 16.5, 18 },
        { "司机", c34, 16.7, v34, v1316, 16.5, 18 },
        { p.row.strDriver, v1316 + c.P(10), 16.7, v1316, vR, 16.5, 18 },
        { "出站时间", c1, 19, x0, vA, 18, 21 },
        { "到场时间", c516, 18.7, v516, v716, 18, 21 },
        { "现场出罐", c1016, 18.2, v1016, v34, 18, 19.5 },
        { "温度（C）", c1016, 19.5, v1016, v34, 19.5, 21 },
        { "开始浇筑时间", c1, 22, x0, vA, 21, 24 },
        { "完成浇筑", c516, 21.2, v516, v716, 21, 22.5 },
        { "时    间", c516, 22.5, v516, v716, 22.5, 24 },
        { "交货检验塌", c1016, 21.2, v1016, v34, 21, 22.5 },
        { "落度（mm）", c1016, 22.5, v1016, v34, 22.5, 24 },
        { "签", c1, 24.7, x0, v112, 24, 26.2 },
        { "字", c1, 26.2, x0, v112, 26.2, 27.7 },
        { "栏", c1, 27.7, x0, v112, 27.7, 30 },
        { "现场验收人", v112 + c.P(10), 24.7, v112, v516, 24, 27 },
        { "混凝土供应单位质检员", c516, 24.7, v516, v1016, 24, 27 },
        { "混凝土供应单位签发人", c1016, 24.7, v1016, vR, 24, 27 },
        { Today("日  期：%Y年%m月%d日"), c1016, 30.7, v1016, vR, 30, 32 },
    };
    // With a row unit of 20 and no offset, a text at row 3.2 starts at y = 64 in a cell from 60 to
    // 90. With unit 10 a cell of 1.5 rows is 15 high, which leaves 11 between the margins at 96
    // dpi, so higher texts are shrunk.
    for (const Item& item : items)
        TextInCell(s, family, nHeight, c, item.x, r.Y(item.row), item.left, r.YFrac(item.top), item.right,
            r.YFrac(item.bottom), item.text);
}

} // namespace

PrintOutcome DrawTransportNote(CDrawSurface& s, const PrintParams& p)
{
    // Tested before the document is started, so a missing task opens no print job.
    if (!p.task)
        return PrintOutcome::NothingToDraw;
    const double mmX = PerMillimetre(s.LogPixelsX());
    const double mmY = PerMillimetre(s.LogPixelsY());
    Columns c;
    c.x0 = static_cast<int>(2 * mmX);
    // The table is 178 mm wide and starts 2 mm in, which leaves about 2 mm to the frame's right
    // edge at 182 mm. At 96 dpi x0 is 7 and W is 672.
    c.W = static_cast<int>(180 * mmX - 2 * mmX);
    c.dpiX = s.LogPixelsX();

    if (p.bPrinting) {
        if (!s.StartDoc(kDocName))
            return PrintOutcome::DocFailed;
        if (!s.StartPage()) {
            // The document is already open here, so it has to be aborted; when StartDoc itself
            // fails there is none to abort.
            s.AbortDoc();
            return PrintOutcome::PageFailed;
        }
    }

    // The page frame: with the wide pen, then with the device's own.
    const int right = static_cast<int>(182 * mmX);
    const int bottom = static_cast<int>(257 * mmY);
    s.SelectPen(std::max(2, c.P(2)));
    s.Rectangle(0, 0, right, bottom);
    // Goes back to the device's own pen, which also draws the grid later on.
    s.SelectPen(0);
    s.Rectangle(0, 0, right, bottom);

    const int nTitleHeight = FontHeight(14, s.LogPixelsY());
    s.SelectFont("黑体", nTitleHeight);
    // Must be read while the title font is selected: the row unit comes from the title's line
    // height, although the table's texts are set in the smaller font.
    const int H = s.LineHeight();
    const bool bHalf = p.nLayout == kLayoutHalf || p.nLayout == kLayoutHalfConcise;
    Rows rows;
    rows.F = bHalf ? 2 * H : 0;
    // The half layouts halve the row unit and move the offset down by two title lines, to keep the
    // heading clear of the closer rows.
    rows.R = bHalf ? H / 2 : H;
    // The plant's line and the title stand above the table.
    TextInCell(s, "黑体", nTitleHeight, c, c.x0 + c.W / 3, H, c.x0, 0, c.Right(), 2 * H, p.task->strPlant);
    TextInCell(s, "黑体", nTitleHeight, c, c.x0 + c.W / 3 - c.P(10), 2 * H, c.x0, H, c.Right(),
        std::max(3 * H, rows.F + 3 * rows.R), "预  拌  砼  运  输  单");
    // The other layouts get the same texts at the same places, without the lines.
    if (p.nLayout == kLayoutAll || p.nLayout == kLayoutHalf)
        DrawGrid(s, c, rows);

    const int nTextHeight = FontHeight(10, s.LogPixelsY());
    // Selected before DrawTexts because its texts are measured in the current font.
    s.SelectFont("宋体", nTextHeight);
    DrawTexts(s, "宋体", nTextHeight, c, rows, p);

    if (p.bPrinting) {
        s.EndPage();
        // The page has to be ended before the document. A failure here is reported as JobFailed,
        // after the whole note was drawn.
        if (!s.EndDoc())
            return PrintOutcome::JobFailed;
    }
    return PrintOutcome::Drawn;
}

} // namespace transportnote
