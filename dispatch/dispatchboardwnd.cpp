#include "dispatch/dispatchboardwnd.h"

#include "app/mainwnd.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/model/recordsort.h"
#include "app/net/session.h"
#include "dispatch/boardlinks.h"
#include "dispatch/boardrequests.h"
#include "dispatch/boardrules.h"
#include "dispatch/carstaterules.h"
#include "dispatch/taskcardwnd.h"
#include "kit/combobox.h"
#include "kit/controlutil.h"
#include "kit/dataexchange.h"
#include "kit/seams.h"
#include "kit/statictext.h"
#include "res/resource.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr int kPanelId = 109;
constexpr int kTopRowHeight = 38;
constexpr int kLegendGap = 4; // between two entries of the legend

// The legend: each colour's truck before its caption.
struct LegendEntry {
    int id;
    int bitmap;
};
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
    PaintLegend();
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
        m_legendFont = pStatic->font();
        const QPixmap truck = kit::LoadBitmap(e.bitmap);
        const QString caption = pStatic->text();
        pStatic->SetOwnerDraw([pStatic, truck, caption](QPainter& p, const QRect& rc) {
            const int size = std::min(22, rc.height());
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.drawPixmap(QRect(rc.left(), rc.top() + (rc.height() - size) / 2, size, size), truck);
            p.setPen(pStatic->palette().color(QPalette::WindowText));
            p.drawText(rc.adjusted(size + 3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
        });
    }
}

void CDispatchBoardWnd::LayoutLegend(int cx)
{
    // The legend stands right of the page controls, in two rows as the skin
    // has it, or in three smaller rows when the board is too narrow for two.
    const QWidget* pLast = GetDlgItem(IDC_BTN_BREAK);
    const int left = pLast ? pLast->geometry().right() + 1 + kLegendGap : 0;
    constexpr int kCount = static_cast<int>(std::size(kLegend));
    for (const int rows : { 2, 3 }) {
        const int perRow = (kCount + rows - 1) / rows;
        const int rowHeight = (kTopRowHeight - 2) / rows;
        QFont font = m_legendFont;
        if (rows > 2)
            font.setPixelSize(rowHeight - 1);
        const QFontMetrics metrics(font);
        // Each entry as wide as its truck and its caption.
        std::vector<QRect> places;
        int widest = 0;
        for (int i = 0; i < kCount; ++i) {
            const CStatic* pStatic = GetDlgItemAs<CStatic>(kLegend[i].id);
            const int textWidth = pStatic ? metrics.horizontalAdvance(pStatic->text()) : 0;
            const int x = i % perRow == 0 ? left : places.back().right() + 1 + kLegendGap;
            places.emplace_back(x, 1 + rowHeight * (i / perRow), rowHeight + 3 + textWidth + 1, rowHeight);
            widest = std::max(widest, places.back().right() + 1);
        }
        if (widest > cx && rows < 3)
            continue;
        for (int i = 0; i < kCount; ++i) {
            if (QWidget* pStatic = GetDlgItem(kLegend[i].id)) {
                pStatic->setFont(font);
                pStatic->setGeometry(places[static_cast<std::size_t>(i)]);
            }
        }
        return;
    }
}

void CDispatchBoardWnd::OnSize(int type, int cx, int cy)
{
    CUIWnd::OnSize(type, cx, cy);
    LayoutLegend(cx);
    update();
    if (m_wndCards.parentWidget() == this)
        m_wndCards.setGeometry(0, kTopRowHeight, cx, std::max(0, cy - kTopRowHeight));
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
    const int perPage = boardrules::CardsPerPage(
        m_wndCards.m_bDoubleColumn, IsDlgButtonChecked(IDC_RAD_MORE), settings.nRows, settings.nColumns);
    const carstate::PageState st = carstate::ComputePageState(SyncTaskCount(), perPage, m_nPageNo);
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
    switch (pSort->GetCurSel()) {
    case 0:
        g_pTaskHead = SortTasks(g_pTaskHead, 0);
        break;
    case 1:
        g_pTaskHead = SortTasks(g_pTaskHead, 1);
        break;
    case 2:
        g_pTaskHead = SortTasks(g_pTaskHead, 1);
        g_pTaskHead = SortTasks(g_pTaskHead, 2);
        break;
    default:
        break;
    }
    m_wndCards.LayoutCards(-1);
}

void CDispatchBoardWnd::OnPlantChange()
{
    auto* pPlant = GetDlgItemAs<CComboBox>(IDC_CMB_CHANGQU);
    if (!pPlant)
        return;
    const int sel = pPlant->GetCurSel();
    m_wndCards.m_strPlantFilter = sel >= 0 ? pPlant->GetLBText(sel) : std::string();
    // Another plant's tasks begin on the first page.
    m_nPageNo = 1;
    UpdatePageLabel();
    RelayoutCards();
}

void CDispatchBoardWnd::OnAlarmList()
{
    if (CMainWnd* pMain = BoardMainWnd()) {
        if (pMain->m_bAlarmSound == 1)
            pMain->m_bAlarmSound = 0;
        pMain->m_nAlarmCount = 0;
    }
    SetDlgItemText(IDC_BTN_ALARM, "报警(0)");
    RunAlarmList(this);
}

void CDispatchBoardWnd::OnInfoList()
{
    if (CMainWnd* pMain = BoardMainWnd())
        pMain->m_nInfoCount = 0;
    SetDlgItemText(IDC_BTN_INOUT, "信息(0)");
    RunReportList(this, 2, std::string());
}

void CDispatchBoardWnd::OnOneKeyReceipt()
{
    // The numbers first: nothing is held across the posts.
    std::vector<std::string> numbers;
    for (TaskRecord* pTask = g_pTaskHead; pTask; pTask = pTask->next)
        if (pTask->remark == "ERP" && pTask->card)
            numbers.push_back(pTask->bianhao.str());
    for (const std::string& number : numbers) {
        TaskRecord* pTask = FindTask(g_pTaskHead, number);
        CTaskCardWnd* pCard = pTask ? pTask->card.get() : nullptr;
        if (!pCard || pCard->ClearFinishedIcons())
            continue;
        // The outcome is not shown; a refused receipt is tried again later.
        net::Post(g_strScheduleUrl, boardreq::ReceiptRequest(number));
    }
}
