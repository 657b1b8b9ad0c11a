#include "dispatch/transportnote.h"

#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "kit/drawsurface.h"
#include "kit/seams.h"

#include <cmath>
#include <ctime>
#include <vector>

namespace transportnote {

int PageCount(int rowCount)
{
    const int rest = rowCount - 29;
    return rest / 30 + 1 + (rest % 30 > 0 ? 1 : 0);
}

std::optional<NoteTaskCopy> CopyTaskForNote(const TaskRecord* task)
{
    if (!task)
        return std::nullopt;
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
    if (const ContractRecord* contract = FindContract(task->ht_num)) {
        if (const CustomerRecord* customer = FindCustomer(g_pCustomerHead, contract->kh_num))
            copy.strCustomer = customer->information.name;
    }
    if (const MarkerRecord* plant = FindMarker(task->changqu, true))
        copy.strPlant = plant->name;
    return copy;
}

std::string OutcomeMessage(PrintOutcome outcome, bool bPrinting)
{
    switch (outcome) {
    case PrintOutcome::DocFailed:
        return "连接到打印机化败!";
    case PrintOutcome::PageFailed:
        return "打印失败!";
    case PrintOutcome::NothingToDraw:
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
    return static_cast<int>(std::lround(points * dpiY / 72.0));
}

std::string Today(const char* format)
{
    const std::time_t now = kit::Now();
    std::tm tm {};
    localtime_r(&now, &tm);
    char sz[64];
    std::strftime(sz, sizeof sz, format, &tm);
    return sz;
}

// The table's geometry: rows from the top of the table by line unit.
struct Rows {
    int F = 0; // offset
    int R = 0; // row unit
    // Row k: F + k × R, truncated.
    int Y(double k) const { return static_cast<int>(F + k * R); }
    // F + (int)(R × k): the lines at a fraction of a row.
    int YFrac(double k) const { return F + static_cast<int>(R * k); }
};

void DrawGrid(CDrawSurface& s, int x0, int W, const Rows& r)
{
    s.Rectangle(x0, r.F + 3 * r.R, x0 + W, r.F + 30 * r.R);
    const double factors[] = { 4.5, 6, 9, 10.5, 12, 15, 16.5, 18, 21, 24, 27 };
    for (std::size_t i = 0; i < std::size(factors); ++i) {
        const int y = r.YFrac(factors[i]);
        const int left = i + 1 == std::size(factors) ? x0 + W / 12 : x0;
        s.Line(left, y, x0 + W, y);
    }
    struct Vertical {
        int x;
        double from, to;
    };
    const Vertical verticals[] = {
        { x0 + W / 8 + 20, 3, 24 },
        { x0 + W / 2, 3, 6 },
        { x0 + 2 * W / 3, 3, 6 },
        { x0 + 3 * W / 8, 9, 15 },
        { x0 + W / 2 + 15, 9, 16.5 },
        { x0 + 4 * W / 5, 9, 10.5 },
        { x0 + 9 * W / 10, 9, 10.5 },
        { x0 + W / 4, 12, 15 },
        { x0 + 5 * W / 8, 12, 15 },
        { x0 + 3 * W / 4, 12, 15 },
        { x0 + 7 * W / 8, 12, 15 },
        { x0 + 5 * W / 16, 15, 30 },
        { x0 + 7 * W / 16, 16.5, 24 },
        { x0 + 9 * W / 16, 16.5, 18 },
        { x0 + 10 * W / 16, 16.5, 30 },
        { x0 + 3 * W / 4, 16.5, 24 },
        { x0 + 13 * W / 16, 16.5, 18 },
        { x0 + W / 12, 24, 30 },
    };
    for (const Vertical& v : verticals)
        s.Line(v.x, r.YFrac(v.from), v.x, r.YFrac(v.to));
}

void DrawTexts(CDrawSurface& s, int x0, int W, const Rows& r, const PrintParams& p)
{
    const NoteTaskCopy& t = *p.task;
    const int c1 = x0 + 10;
    const int cv = x0 + W / 8 + 30;
    const int cm = x0 + W / 2 + 10;
    const int cn = x0 + 2 * W / 3 + 10;
    const int cs = x0 + 3 * W / 8 + 10;
    const int ch = x0 + W / 2 + 20;
    const int c516 = x0 + 5 * W / 16 + 10;
    const int c1016 = x0 + 10 * W / 16 + 10;
    const int c34 = x0 + 3 * W / 4 + 10;
    const std::string today = Today("%Y年%m月%d日");
    struct Item {
        std::string text;
        int x;
        double row;
    };
    const Item items[] = {
        { "合同编号", c1, 3.2 },
        { t.ht_num, cv, 3.2 },
        { "任务单号", cm, 3.2 },
        { t.bianhao, cn, 3.2 },
        { "供应单位", c1, 4.7 },
        { t.gd_name, cv, 4.7 },
        { "生产日期", cm, 4.7 },
        { today, cn, 4.7 },
        { "工程名称及", c1, 6.2 },
        { p.row.strProject, cv, 6.2 },
        { "施工部位", c1, 7.7 },
        { t.sg_site, cv, 7.7 },
        { "委托单位", c1, 9.2 },
        { t.strCustomer, cv, 9.2 },
        { "强度等级", cs, 9.2 },
        { p.row.strGrade, ch, 9.2 },
        { "抗渗等级", x0 + 4 * W / 5 + 10, 9.2 },
        { t.kangshen, x0 + 9 * W / 10 + 10, 9.2 },
        { "输送方式", c1, 10.7 },
        { t.jz_type, cv, 10.7 },
        { "其他技术要求", cs, 10.7 },
        { "无", ch, 10.7 },
        { "本次供应方量", c1, 12.2 },
        { "(m^3)", c1, 13.7 },
        { p.row.strVolume, cv, 12.7 },
        { "累计供应方量", x0 + W / 4 + 10, 12.3 },
        { "(m^3)", x0 + W / 4 + 10, 13.7 },
        { t.Complete, cs, 12.7 },
        { "要求塌落度", x0 + W / 2 + 15, 12.7 },
        { t.slump, x0 + 5 * W / 8 + 10, 12.7 },
        { "出厂检验塌", c34, 12.2 },
        { "(落度m)", c34, 13.7 },
        { "设计配合比编号", c1, 15.2 },
        { t.pb_num, cv, 15.2 },
        { "设计配合比比例", c516, 15.2 },
        { t.proportion, ch, 15.2 },
        { "运距(KM)", c1, 16.7 },
        { t.distance, cv, 16.7 },
        { "车号", c516, 16.7 },
        { p.row.strNbId, x0 + 7 * W / 16 + 10, 16.7 },
        { "车次", x0 + 9 * W / 16 + 10, 16.7 },
        { "司机", c34, 16.7 },
        { p.row.strDriver, x0 + 13 * W / 16 + 10, 16.7 },
        { "出站时间", c1, 19 },
        { "到场时间", c516, 18.7 },
        { "现场出罐", c1016, 18.2 },
        { "温度（C）", c1016, 19.5 },
        { "开始浇筑时间", c1, 22 },
        { "完成浇筑", c516, 21.2 },
        { "时    间", c516, 22.5 },
        { "交货检验塌", c1016, 21.2 },
        { "落度（mm）", c1016, 22.5 },
        { "签", c1, 24.7 },
        { "字", c1, 26.2 },
        { "栏", c1, 27.7 },
        { "现场验收人", x0 + W / 12 + 10, 24.7 },
        { "混凝土供应单位质检员", c516, 24.7 },
        { "混凝土供应单位签发人", c1016, 24.7 },
        { Today("日  期：%Y年%m月%d日"), c1016, 30.7 },
    };
    for (const Item& item : items)
        s.Text(item.x, r.Y(item.row), item.text);
}

} // namespace

PrintOutcome DrawTransportNote(CDrawSurface& s, const PrintParams& p)
{
    if (!p.task)
        return PrintOutcome::NothingToDraw;
    const double mmX = PerMillimetre(s.LogPixelsX());
    const double mmY = PerMillimetre(s.LogPixelsY());
    const int x0 = static_cast<int>(2 * mmX);
    const int W = static_cast<int>(180 * mmX - 2 * mmX);

    if (p.bPrinting) {
        if (!s.StartDoc(kDocName))
            return PrintOutcome::DocFailed;
        if (!s.StartPage()) {
            s.AbortDoc();
            return PrintOutcome::PageFailed;
        }
    }

    // The page frame: with the wide pen, then with the device's own.
    const int right = static_cast<int>(182 * mmX);
    const int bottom = static_cast<int>(257 * mmY);
    s.SelectPen(2);
    s.Rectangle(0, 0, right, bottom);
    s.SelectPen(0);
    s.Rectangle(0, 0, right, bottom);

    s.SelectFont("黑体", FontHeight(14, s.LogPixelsY()));
    const int H = s.LineHeight();
    s.Text(x0 + W / 3, H, p.task->strPlant);
    s.Text(x0 + W / 3 - 10, 2 * H, "预  拌  砼  运  输  单");

    const bool bHalf = p.nLayout == kLayoutHalf || p.nLayout == kLayoutHalfConcise;
    Rows rows;
    rows.F = bHalf ? 2 * H : 0;
    rows.R = bHalf ? H / 2 : H;
    if (p.nLayout == kLayoutAll || p.nLayout == kLayoutHalf)
        DrawGrid(s, x0, W, rows);

    s.SelectFont("宋体", FontHeight(10, s.LogPixelsY()));
    DrawTexts(s, x0, W, rows, p);

    if (p.bPrinting) {
        s.EndPage();
        s.EndDoc();
    }
    return PrintOutcome::Drawn;
}

} // namespace transportnote
