/*
 * Keeps the board's row of controls, its page state and its card panel in step. A handler that
 * changes the page or the column mode goes through UpdatePageLabel, which works out the page count
 * and passes it to the strip, and then through RelayoutCards. OnCreate records the skin's places
 * once; each resize computes the row from them first, because the cards get the height that the
 * row leaves. The records are reached through a pointer that is never null, while the page host
 * may be null.
 */
#include "dispatch/dispatchboardwnd.h"

#include "app/model/records.h"
#include "app/net/session.h"
#include "app/pagehost.h"
#include "dispatch/boardlinks.h"
#include "dispatch/taskcardwnd.h"
#include "kit/combobox.h"
#include "kit/controlutil.h"
#include "kit/dataexchange.h"
#include "kit/seams.h"
#include "kit/statictext.h"
#include "res/resource.h"
#include "rules/boardrequests.h"
#include "rules/boardrules.h"
#include "rules/carstaterules.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr int kPanelId = 109;
constexpr int kTopLineHeight = 38; // one line of the row above the cards
constexpr int kLegendGap = 4; // between two entries of the legend

// The page controls, kept together in the row.
constexpr int kPageControls[]
    = { IDC_BTN_UP, IDC_BTN_NEXT, IDC_STA_PAGE, IDC_STA_PAGENO, IDC_EDT_PAGENO, IDC_STA_PAGETXT, IDC_BTN_BREAK };
// The picture and the lines under the row.
constexpr int kRowLines[]
    = { IDC_WL_PIC_ALARM, IDC_STA_QUORLEN_SUB_FLINE_1, IDC_WL_PIC_QUORLEN_SUB_FLINE_2, IDC_WL_PIC_QUORLEN_SUB_FLINE_6 };

// The legend: each colour's truck before its caption.
struct LegendEntry {
    int id;
    int bitmap;
};
// The table's order is the order on screen. PlaceLegend takes its entry count from here, so an
// added entry also changes how many stand in each row.
const LegendEntry kLegend[] = {
    { IDC_STA_QL_CAR_BS_GRAY, 178 },
    { IDC_STA_QL_CAR_BS_BC_BLUE, 174 },
    { IDC_STA_QL_CAR_BS_BC_ORANGE, 175 },
    { IDC_STA_QL_CAR_BS_ROSE, 181 },
    { IDC_STA_QL_CAR_BS_BLUE, 177 },
    { IDC_STA_QL_CAR_BS_RED, 180 },
    { IDC_STA_QL_CAR_BS_YELLOW, 173 },
    { IDC_STA_QL_CAR_BS_GREEN, 179 },
    { IDC_STA_QL_CAR_BS_BLACK, 176 },
};

} // namespace

CDispatchBoardWnd::CDispatchBoardWnd()
{
    OnCommand(IDC_BTN_QUORLEN_SUB_show, &CDispatchBoardWnd::OnOneKeyReceipt);
    OnCommand(IDC_BTN_QUORLEN_SUB_REFRESH, &CDispatchBoardWnd::OnRefresh);
    OnCommand(IDC_RAD_QL_S_XSSS_D, &CDispatchBoardWnd::OnSingleColumn);
    OnCommand(IDC_RAD_QL_S_XSSS_ALL, &CDispatchBoardWnd::OnDoubleColumn);
    OnCommand(IDC_RAD_MORE, &CDispatchBoardWnd::OnMultiColumn);
    OnCommand(IDC_BTN_UP, &CDispatchBoardWnd::OnPrevPage);
    OnCommand(IDC_BTN_NEXT, &CDispatchBoardWnd::OnNextPage);
    OnCommand(IDC_BTN_BREAK, &CDispatchBoardWnd::OnJumpPage);
    OnCommand(IDC_CMB_SORT, CBN_SELCHANGE, &CDispatchBoardWnd::OnSortChange);
    OnCommand(IDC_CMB_CHANGQU, CBN_SELCHANGE, &CDispatchBoardWnd::OnPlantChange);
    OnCommand(IDC_BTN_ALARM, &CDispatchBoardWnd::OnAlarmList);
    OnCommand(IDC_BTN_INOUT, &CDispatchBoardWnd::OnInfoList);
}

CDispatchBoardWnd::~CDispatchBoardWnd() = default;

void CDispatchBoardWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_QUORLEN;
}

void CDispatchBoardWnd::SetRecords(PlantRecords* pRecords)
{
    // A null argument becomes the shared empty records, so the handlers use m_pRecords without a
    // check. The cards are given the same pointer, which keeps both on one set of records.
    m_pRecords = pRecords ? pRecords : &PlantRecords::Empty();
    m_wndCards.SetRecords(m_pRecords);
}

void CDispatchBoardWnd::SetPageHost(const PageHost* pHost)
{
    m_pHost = pHost;
}

void CDispatchBoardWnd::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_EDT_PAGENO, m_strPageNo);
    DDX_Text(dx, IDC_CMB_QL_S_RWDH, m_strSearchTask);
    DDX_Text(dx, IDC_CMB_QL_S_GCMC, m_strSearchProject);
    DDX_Text(dx, IDC_CMB_QL_S_CPH, m_strSearchPlate);
    DDX_Text(dx, IDC_CMB_QL_S_NBH, m_strSearchNbId);
    DDX_Text(dx, IDC_CMB_SORT, m_strSort);
    DDX_Text(dx, IDC_CMB_CHANGQU, m_strPlant);
}

int CDispatchBoardWnd::OnCreate()
{
    // Hides every control whose id lies between these two, so the range depends on how resource.h
    // numbers them: a new control given an id in between would be hidden as well.
    for (int id = IDC_STA_QL_S_RWDH; id <= IDC_BTN_QL_S_XSSY; ++id)
        ShowDlgItem(id, false);
    if (m_nPageNo == 1)
        EnableDlgItem(IDC_BTN_UP, false);
    else if (m_nPageNo == m_nPageCount)
        EnableDlgItem(IDC_BTN_NEXT, false);
    if (auto* pSort = GetDlgItemAs<CComboBox>(IDC_CMB_SORT)) {
        pSort->ResetContent();
        pSort->AddString("正序");
        pSort->AddString("倒序");
        pSort->AddString("工地");
        pSort->SetWheelSwallowed(true);
    }
    if (auto* pPlant = GetDlgItemAs<CComboBox>(IDC_CMB_CHANGQU)) {
        pPlant->ResetContent();
        pPlant->AddString("全部厂区");
        pPlant->SetWheelSwallowed(true);
    }
    // The legend's font is taken and the places below are recorded before any layout moves or
    // shrinks a control. LayoutTopRow does nothing while m_skinPlaces is empty, so a resize that
    // comes earlier is harmless to them.
    PaintLegend();
    for (const int id : kPageControls)
        if (const QWidget* w = GetDlgItem(id))
            m_skinPlaces[id] = w->geometry();
    for (const int id : kRowLines)
        if (const QWidget* w = GetDlgItem(id))
            m_skinPlaces[id] = w->geometry();
    if (const QWidget* w = GetDlgItem(IDC_BTN_QUORLEN_SUB_show))
        m_skinPlaces[IDC_BTN_QUORLEN_SUB_show] = w->geometry();
    // The rectangle is only a placeholder; OnSize gives the panel its real place once this window
    // is its parent.
    m_wndCards.Create(this, QRect(0, 0, 10, 10), kPanelId);
    CheckDlgButton(IDC_RAD_QL_S_XSSS_D, true);
    CheckDlgButton(IDC_RAD_QL_S_XSSS_ALL, false);
    CheckDlgButton(IDC_RAD_MORE, false);
    return 0;
}

void CDispatchBoardWnd::PaintLegend()
{
    for (const LegendEntry& e : kLegend) {
        auto* pStatic = GetDlgItemAs<CStatic>(e.id);
        if (!pStatic)
            continue;
        // One font serves the whole legend: the last entry found sets it. PlaceLegend measures
        // with it and starts from it again each time, so a shrunken font never becomes the base of
        // the next layout.
        m_legendFont = pStatic->font();
        const QPixmap truck = kit::LoadBitmap(e.bitmap);
        const QString caption = pStatic->text();
        // The caption is captured here while PlaceLegend measures the control's current text, so a
        // caption has to stay unchanged after creation for the width and the painting to agree.
        pStatic->SetOwnerDraw([pStatic, truck, caption](QPainter& p, const QRect& rc) {
            // The truck is a square as high as the row, 22 pixels at most, and the text starts 3
            // pixels after it. PlaceLegend reserves the same: in a row of 18 pixels an entry is 18
            // + 3 + text + 1 wide.
            const int size = std::min(22, rc.height());
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.drawPixmap(QRect(rc.left(), rc.top() + (rc.height() - size) / 2, size, size), truck);
            p.setPen(pStatic->palette().color(QPalette::WindowText));
            p.drawText(rc.adjusted(size + 3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
        });
    }
}

bool CDispatchBoardWnd::PlaceLegend(int left, int top, int rows, int cx, bool force)
{
    // rows rows of entries in the band of one line below top, each entry as
    // wide as its truck and its caption; false when they pass cx (placed
    // anyway when forced).
    constexpr int kCount = static_cast<int>(std::size(kLegend));
    // Rounded up, so that the last row takes the shorter rest. The nine entries give 9 in one row,
    // 5 and 4 in two rows, and 3 in each of three rows.
    const int perRow = (kCount + rows - 1) / rows;
    // Two rows share 36 of the 38 pixels, 18 each, and start 1 pixel below top. Three rows get 12
    // each, so the font is set to 11 pixels to fit. A single row of 18 is centred, 10 pixels below
    // top.
    const int rowHeight = rows == 1 ? 18 : (kTopLineHeight - 2) / rows;
    const int bandTop = top + (rows == 1 ? (kTopLineHeight - rowHeight) / 2 : 1);
    QFont font = m_legendFont;
    if (rows > 2)
        font.setPixelSize(rowHeight - 1);
    const QFontMetrics metrics(font);
    std::vector<QRect> places;
    int widest = 0;
    for (int i = 0; i < kCount; ++i) {
        const CStatic* pStatic = GetDlgItemAs<CStatic>(kLegend[i].id);
        const int textWidth = pStatic ? metrics.horizontalAdvance(pStatic->text()) : 0;
        // QRect::right() is the last pixel inside the rectangle, hence the + 1 before the gap here
        // and in the exclusive right edge kept in widest.
        const int x = i % perRow == 0 ? left : places.back().right() + 1 + kLegendGap;
        places.emplace_back(x, bandTop + rowHeight * (i / perRow), rowHeight + 3 + textWidth + 1, rowHeight);
        widest = std::max(widest, places.back().right() + 1);
    }
    // The places are worked out completely before any control is touched, so a refused attempt
    // leaves the legend as it was and the caller can try another arrangement.
    if (widest > cx && !force)
        return false;
    for (int i = 0; i < kCount; ++i) {
        if (QWidget* pStatic = GetDlgItem(kLegend[i].id)) {
            pStatic->setFont(font);
            pStatic->setGeometry(places[static_cast<std::size_t>(i)]);
        }
    }
    return true;
}

void CDispatchBoardWnd::LayoutTopRow(int cx)
{
    // The row above the cards keeps the skin's places while everything fits
    // in one line, the legend right of the page controls in two rows, or in
    // three smaller ones. A narrower board takes a second line: the legend
    // goes down there, and below about a thousand pixels the page controls
    // go with it. Nothing passes the board's right edge.
    if (m_skinPlaces.empty())
        return;
    const auto skinPlace = [this](int id) {
        const auto it = m_skinPlaces.find(id);
        return it != m_skinPlaces.end() ? it->second : QRect();
    };
    // The first entry of kPageControls stands for the left edge of the whole group, so the
    // leftmost control has to stay first in that table.
    const int pageLeft = skinPlace(kPageControls[0]).left();
    int pageRight = 0;
    for (const int id : kPageControls)
        if (m_skinPlaces.count(id))
            pageRight = std::max(pageRight, skinPlace(id).right() + 1);
    // Moves the page controls as one block, measured from the skin's places and not from where
    // they stand now, so repeated resizes do not add up. Returns the x at which a legend beside
    // them may start.
    const auto placePage = [&](int dx, int dy) {
        for (const int id : kPageControls)
            if (QWidget* w = GetDlgItem(id))
                w->setGeometry(skinPlace(id).translated(dx, dy));
        return pageRight + dx + kLegendGap;
    };

    int lines = 1;
    const int besidePage = placePage(0, 0);
    // The attempts run from the roomiest to the tightest and stop at the first that fits, whose
    // placement then stands. Two rows beside the page controls come first, then three small ones.
    if (!PlaceLegend(besidePage, 0, 2, cx, false) && !PlaceLegend(besidePage, 0, 3, cx, false)) {
        lines = 2;
        const int margin = skinPlace(IDC_BTN_QUORLEN_SUB_show).left();
        // With the page controls whole within cx, they stay on the first line and the legend alone
        // goes below, in one row or two. Otherwise both go to the second line, the page controls
        // starting at the receipt button's left edge.
        if (pageRight > cx
            || (!PlaceLegend(margin, kTopLineHeight, 1, cx, false)
                && !PlaceLegend(margin, kTopLineHeight, 2, cx, false))) {
            const int next = placePage(margin - pageLeft, kTopLineHeight);
            if (!PlaceLegend(next, kTopLineHeight, 2, cx, false))
                PlaceLegend(next, kTopLineHeight, 3, cx, true);
        }
    }
    m_nTopHeight = lines * kTopLineHeight;
    // The lines under the row follow it, as wide as the board.
    for (const int id : kRowLines)
        if (QWidget* w = GetDlgItem(id)) {
            const QRect skin = skinPlace(id);
            // Skin places assume one line of 38 pixels, so these move down by 0 for one line and
            // by 38 for two. A control as wide as the skin is stretched or cut to cx; a narrower
            // one keeps its width.
            w->setGeometry(skin.left(), skin.top() + m_nTopHeight - kTopLineHeight,
                skin.width() >= SkinSize().width() ? cx : skin.width(), skin.height());
        }
}

void CDispatchBoardWnd::OnSize(int type, int cx, int cy)
{
    CUIWnd::OnSize(type, cx, cy);
    LayoutTopRow(cx);
    update();
    // The panel is a member and exists before OnCreate makes it a child, so its parent tells
    // whether it can be placed yet. LayoutTopRow has to run first, as it sets m_nTopHeight.
    if (m_wndCards.parentWidget() == this)
        m_wndCards.setGeometry(0, m_nTopHeight, cx, std::max(0, cy - m_nTopHeight));
}

void CDispatchBoardWnd::keyPressEvent(QKeyEvent* event)
{
    // The page keys that no control of the row took scroll the cards.
    if (m_wndCards.ScrollByKey(event->key())) {
        event->accept();
        return;
    }
    CUIWnd::keyPressEvent(event);
}

void CDispatchBoardWnd::RelayoutCards()
{
    m_wndCards.SetVScrollPos(0);
    m_wndCards.viewport()->update();
    m_wndCards.LayoutCards(-1);
}

void CDispatchBoardWnd::UpdatePageLabel()
{
    const BoardSettingValues settings = BoardSettings();
    // Only the double column mode has a flag of its own; the multi column mode is read from its
    // radio. Both must be set before this call, or the count is worked out for the previous mode.
    const int perPage = boardrules::CardsPerPage(
        m_wndCards.m_bDoubleColumn, IsDlgButtonChecked(IDC_RAD_MORE), settings.nRows, settings.nColumns);
    const carstate::PageState st = carstate::ComputePageState(SyncTaskCount(*m_pRecords), perPage, m_nPageNo);
    m_nPageNo = st.nPageNo;
    m_nPageCount = st.nPageCount;
    EnableDlgItem(IDC_BTN_UP, st.bPrevEnabled);
    EnableDlgItem(IDC_BTN_NEXT, st.bNextEnabled);
    SetDlgItemText(IDC_STA_PAGE, st.strText);
    // The strip below shows the same pages.
    if (BoardPage() == this)
        StripShowPageState(st);
}

void CDispatchBoardWnd::OnRefresh()
{
    ReloadAllRecords();
    RelayoutCards();
}

void CDispatchBoardWnd::OnSingleColumn()
{
    m_wndCards.m_bDoubleColumn = false;
    UpdatePageLabel();
    RelayoutCards();
}

void CDispatchBoardWnd::OnDoubleColumn()
{
    if (m_wndCards.viewport()->width() >= boardrules::kDoubleColumnMinWidth) {
        // The flag is set before the two page updates because the cards per page depend on it.
        m_wndCards.m_bDoubleColumn = true;
        StripUpdatePageText();
        UpdatePageLabel();
        RelayoutCards();
        return;
    }
    kit::MessageBox(this, "当前客户端的宽度不足以显示双列", g_strBoxName, MB_OK);
    CheckDlgButton(IDC_RAD_QL_S_XSSS_D, true);
    CheckDlgButton(IDC_RAD_QL_S_XSSS_ALL, false);
    CheckDlgButton(IDC_RAD_MORE, false);
}

void CDispatchBoardWnd::OnMultiColumn()
{
    if (m_wndCards.viewport()->width() >= boardrules::kSeveralColumnMinWidth) {
        m_wndCards.m_bDoubleColumn = false;
        StripUpdatePageText();
        UpdatePageLabel();
        RelayoutCards();
        return;
    }
    kit::MessageBox(this, "当前客户端的宽度不足以显示多列", g_strBoxName, MB_OK);
    // The refused mode has already taken the radio, so the mode before it is recovered from
    // m_bDoubleColumn. The radios are put back before the handler is called, since UpdatePageLabel
    // reads IDC_RAD_MORE. OnDoubleColumn checks the width again for itself.
    if (m_wndCards.m_bDoubleColumn) {
        CheckDlgButton(IDC_RAD_QL_S_XSSS_D, false);
        CheckDlgButton(IDC_RAD_MORE, false);
        CheckDlgButton(IDC_RAD_QL_S_XSSS_ALL, true);
        OnDoubleColumn();
    } else {
        CheckDlgButton(IDC_RAD_QL_S_XSSS_D, true);
        CheckDlgButton(IDC_RAD_QL_S_XSSS_ALL, false);
        CheckDlgButton(IDC_RAD_MORE, false);
        OnSingleColumn();
    }
}

void CDispatchBoardWnd::OnPrevPage()
{
    // The first call brings the count and the page up to date with the tasks, the second shows the
    // page after the move. If page 5 was shown and only 3 pages remain, the step starts from 3 and
    // ends on 2.
    UpdatePageLabel();
    if (m_nPageNo > 1)
        --m_nPageNo;
    UpdatePageLabel();
    RelayoutCards();
}

void CDispatchBoardWnd::OnNextPage()
{
    UpdatePageLabel();
    if (m_nPageNo < m_nPageCount)
        ++m_nPageNo;
    UpdatePageLabel();
    RelayoutCards();
}

void CDispatchBoardWnd::OnJumpPage()
{
    UpdateData(true);
    // The count is renewed before the typed page is checked against it. A refused entry leaves the
    // page where it was.
    UpdatePageLabel();
    int page = 0;
    if (boardrules::JumpPageTarget(m_strPageNo, m_nPageCount, page))
        m_nPageNo = page;
    else
        kit::MessageBox(this, "你所输入的页码超出范围", g_strBoxName, MB_OK);
    UpdatePageLabel();
    RelayoutCards();
}

void CDispatchBoardWnd::OnSortChange()
{
    auto* pSort = GetDlgItemAs<CComboBox>(IDC_CMB_SORT);
    if (!pSort)
        return;
    // The cases are the positions at which OnCreate added the entries, so both must change
    // together. The sort reorders the shared records themselves, not a copy held by the board.
    switch (pSort->GetCurSel()) {
    case 0:
        m_pRecords->SortTasks(0);
        break;
    case 1:
        m_pRecords->SortTasks(1);
        break;
    case 2:
        m_pRecords->SortTasks(1);
        m_pRecords->SortTasks(2);
        break;
    default:
        break;
    }
    // Another order starts at the top, as the board shows it.
    RelayoutCards();
}

void CDispatchBoardWnd::OnPlantChange()
{
    auto* pPlant = GetDlgItemAs<CComboBox>(IDC_CMB_CHANGQU);
    if (!pPlant)
        return;
    const int sel = pPlant->GetCurSel();
    // The entry's text is handed over as it stands, 全部厂区 included; without a selection the filter
    // is empty.
    m_wndCards.m_strPlantFilter = sel >= 0 ? pPlant->GetLBText(sel) : std::string();
    // Another plant's tasks begin on the first page.
    m_nPageNo = 1;
    UpdatePageLabel();
    RelayoutCards();
}

void CDispatchBoardWnd::OnAlarmList()
{
    // Without a host only this notice is skipped. The caption is reset before the list runs, since
    // a reset afterwards would wipe a count written in the meantime.
    if (m_pHost)
        m_pHost->AlarmsSeen();
    SetDlgItemText(IDC_BTN_ALARM, "报警(0)");
    RunAlarmList(this);
}

void CDispatchBoardWnd::OnInfoList()
{
    if (m_pHost)
        m_pHost->InfosSeen();
    SetDlgItemText(IDC_BTN_INOUT, "信息(0)");
    RunReportList(this, 2, std::string());
}

void CDispatchBoardWnd::OnOneKeyReceipt()
{
    // The numbers first: nothing is held across the posts.
    std::vector<std::string> numbers;
    for (TaskRecord* pTask = m_pRecords->Tasks(); pTask; pTask = pTask->next)
        if (pTask->remark == "ERP" && pTask->card)
            numbers.push_back(pTask->bianhao.str());
    for (const std::string& number : numbers) {
        // Each task is looked up again by number, because the record or its card may have gone
        // during an earlier post. A receipt is sent only when the card exists and
        // ClearFinishedIcons returns false.
        TaskRecord* pTask = m_pRecords->FindTask(number);
        CTaskCardWnd* pCard = pTask ? pTask->card.get() : nullptr;
        if (!pCard || pCard->ClearFinishedIcons())
            continue;
        // The outcome is not shown; a refused receipt is tried again later.
        net::Post(g_strScheduleUrl, boardreq::ReceiptRequest(number));
    }
}
