/*
 * Runs the window that sends vehicles out for one task: idle vehicles are ticked in one table,
 * each tick adds a row to a dispatch list, and the finish button posts the rows one at a time.
 * FillFromTask copies the task's texts into members and has to run before the window is created,
 * because OnCreate writes those members to the controls at its end. The dispatch list itself holds
 * the pending work: ticks, the volume editor and the driver box change its cells, and DispatchRow
 * reads them back when posting. The two editors are single controls laid over a cell, and
 * m_nEditRow and m_nDriverRow name the row each one serves, with -1 for none.
 */
#include "dispatch/taskdispatchdlg.h"

#include "app/net/postreply.h"
#include "app/net/request.h"
#include "app/net/session.h"
#include "app/postorsay.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"
#include "app/support/numbers.h"
#include "kit/combobox.h"
#include "kit/controlutil.h"
#include "kit/dataexchange.h"
#include "kit/edit.h"
#include "kit/listctrl.h"
#include "kit/seams.h"
#include "res/resource.h"

#include <QKeyEvent>

#include <cstdio>

// Static, so the chosen column and direction outlive one window and are shared with the next.
// OnCreate does not apply them: a new window shows the rows in the order IdleVehicleRows returns
// until a heading is clicked.
dispatchrules::ColumnSort CTaskDispatchDlg::s_vehicleSort;

namespace {

struct Column {
    const char* pszHeading;
    int nWidth;
};
// The position in this array is the column number, so the order has to agree with kVehNbId,
// kVehDriver and kVehRatedLoad and with the plain numbers in FillVehicleList.
const Column kVehicleColumns[] = { { "内部编号", 100 }, { "车辆类型", 100 }, { "驾驶员", 90 }, { "核定承载方量", 90 },
    { "进厂时间", 90 }, { "位置", 90 } };
// The order has to agree with the kCol values, since rows are both written and read back by those
// numbers. Column 5 has no name there and is addressed by its number.
const Column kDispatchColumns[] = { { "内部编号", 100 }, { "任务单号", 100 }, { "驾驶员", 90 }, { "核定承载方量", 90 },
    { "厂区", 100 }, { "塔楼", 100 }, { "工地", 100 }, { "运输方量", 100 } };

// Columns of the dispatch list.
enum { kColNbId = 0, kColTask = 1, kColDriver = 2, kColRatedLoad = 3, kColPlant = 4, kColSite = 6, kColVolume = 7 };
// Columns of the vehicle table.
enum { kVehNbId = 0, kVehDriver = 2, kVehRatedLoad = 3 };

// The type is tested first because the cast to QKeyEvent is valid only for key events. Qt reports
// the main key as Key_Return and the keypad one as Key_Enter, so both count.
bool IsEnter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A static object, so that Drivers() can return a reference that stays valid when no driver rows
// were given.
const DriverRows& NoDrivers()
{
    static const DriverRows rows;
    return rows;
}

} // namespace

// Only ties control notifications to handlers; the controls are first looked up in OnCreate. The
// driver box reports both a selection and a loss of focus, and SetRowDriver makes sure that only
// the first of the two writes to the row.
CTaskDispatchDlg::CTaskDispatchDlg()
{
    OnCommand(IDC_BTN_QUORLEN_PAICHE_BUTTON, &CTaskDispatchDlg::OnDispatch);
    OnCommand(IDC_BTN_RWD_CHAXUN_CLOSE, &CTaskDispatchDlg::OnCloseBox);
    OnNotify(IDC_LSTCTRL_QUORLEN_CAR_TABLE, NM_CLICK, &CTaskDispatchDlg::OnClickVehicleTable);
    OnNotify(IDC_LSTCTRL_QUORLEN_CAR_TABLE, LVN_ITEMCHANGED, &CTaskDispatchDlg::OnVehicleChanged);
    OnNotify(IDC_LSTCTRL_QUORLEN_CAR_TABLE, LVN_COLUMNCLICK, &CTaskDispatchDlg::OnVehicleColumnClick);
    OnNotify(IDC_LST_PaiChe, NM_DBLCLK, &CTaskDispatchDlg::OnDblClkDispatchList);
    OnNotify(IDC_LST_PaiChe, NM_CLICK, &CTaskDispatchDlg::OnClickDispatchList);
    OnCommand(IDC_EDT_linshi, EN_KILLFOCUS, &CTaskDispatchDlg::OnCellEditKillFocus);
    OnCommand(IDC_CMB_JSY, CBN_SELCHANGE, &CTaskDispatchDlg::OnDriverSelChange);
    OnCommand(IDC_CMB_JSY, CBN_KILLFOCUS, &CTaskDispatchDlg::OnDriverKillFocus);
}

CTaskDispatchDlg::~CTaskDispatchDlg() = default;

void CTaskDispatchDlg::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_QUORLEN_RENWUPAICHE;
}

const DriverRows& CTaskDispatchDlg::Drivers() const
{
    return m_pDriverRows ? *m_pDriverRows : NoDrivers();
}

CListCtrl* CTaskDispatchDlg::VehicleTable() const
{
    return GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_QUORLEN_CAR_TABLE);
}

CListCtrl* CTaskDispatchDlg::DispatchList() const
{
    return GetDlgItemAs<CListCtrl>(IDC_LST_PaiChe);
}

// Project, site and customer come through the task's contract and are cleared first, so a task
// without a contract, or a contract without its site or customer, shows blanks and not the texts
// of an earlier fill.
void CTaskDispatchDlg::FillFromTask(const TaskRecord& task)
{
    m_strTaskNo = task.bianhao;
    m_strProject.clear();
    m_strSite.clear();
    m_strCustomer.clear();
    if (const ContractRecord* pContract = m_pRecords->FindContract(task.ht_num)) {
        m_strProject = pContract->ht_name;
        if (const MarkerRecord* pSite = m_pRecords->FindMarker(pContract->gd_id, true))
            m_strSite = pSite->name;
        if (const CustomerRecord* pCustomer = m_pRecords->FindCustomer(pContract->kh_num))
            m_strCustomer = pCustomer->information.name;
    }
    m_strPourPos = task.sg_site;
    m_strDispatched = task.Complete;
    char szRemaining[64];
    // Planned minus dispatched, with two decimals: a planned "120" and a dispatched "45.5" give
    // "74.50". The result is not held at zero, so 50 planned and 55 dispatched give "-5.00".
    std::snprintf(szRemaining, sizeof szRemaining, "%0.2f",
        ReadLeadingReal(task.guliang.str()) - ReadLeadingReal(task.Complete.str()));
    m_strRemaining = szRemaining;
    const MarkerRecord* pPlant = m_pRecords->FindMarker(task.changqu, true);
    m_strPlant = pPlant ? pPlant->name.str() : std::string();
    m_strGrade = task.biaohao;
    m_strPlanned = task.guliang;
    m_strStartTime = task.q_time;
    m_strEndTime = task.z_time;
}

// Returns -1, which refuses the window, when either list or either cell editor is missing from the
// skin. The columns have to be in place before FillVehicleList writes cells into them.
int CTaskDispatchDlg::OnCreate()
{
    CListCtrl* pTable = VehicleTable();
    CListCtrl* pList = DispatchList();
    if (!pTable || !pList || !GetDlgItem(IDC_CMB_JSY) || !GetDlgItem(IDC_EDT_linshi))
        return -1;
    // Both editors stay hidden until a click on a dispatch row gives them a cell to stand over.
    ShowDlgItem(IDC_CMB_JSY, false);
    ShowDlgItem(IDC_EDT_linshi, false);

    pTable->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    int nColumn = 0;
    for (const Column& c : kVehicleColumns)
        pTable->InsertColumn(nColumn++, c.pszHeading, LVCFMT_LEFT, c.nWidth);
    pTable->FitColumnsToView();
    // The number, the rated load and the time it entered the plant.
    pTable->SetWholeColumns({ kVehNbId, kVehRatedLoad, 4 });
    FillVehicleList();

    pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // One row at a time, as the driver box and the volume editor each serve a single row.
    pList->SetSingleSelection(true);
    nColumn = 0;
    for (const Column& c : kDispatchColumns)
        pList->InsertColumn(nColumn++, c.pszHeading, LVCFMT_LEFT, c.nWidth);
    pList->FitColumnsToView();
    pList->SetWholeColumns({ kColNbId, kColTask, kColRatedLoad, kColVolume });

    // Enter is taken before any control sees it.
    for (QWidget* pChild : findChildren<QWidget*>())
        pChild->installEventFilter(this);
    // Puts the member texts into the controls; members changed after this show only after another
    // UpdateData(false).
    UpdateData(false);
    return 0;
}

// Rebuilds the table from nothing, so ticks and any sorted order are lost. The dispatch list is
// not rebuilt here.
void CTaskDispatchDlg::FillVehicleList()
{
    CListCtrl* pTable = VehicleTable();
    if (!pTable)
        return;
    pTable->DeleteAllItems();
    int nRow = 0;
    for (const dispatchrules::VehicleRow& row : dispatchrules::IdleVehicleRows(m_pRecords->Vehicles(), Drivers())) {
        pTable->InsertItem(nRow, row.strNbId);
        pTable->SetItemText(nRow, 1, row.strCarType);
        pTable->SetItemText(nRow, 2, row.strDriver);
        pTable->SetItemText(nRow, 3, row.strRatedLoad);
        pTable->SetItemText(nRow, 4, row.strFinishTime);
        pTable->SetItemText(nRow, 5, row.strPosInfo);
        ++nRow;
    }
}

// One list for both directions: UpdateData(false) writes the members to the controls and
// UpdateData(true) reads them back. A new field needs its line only here.
void CTaskDispatchDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_EDT_RWD_PAICHE_RWDH, m_strTaskNo);
    DDX_Text(dx, IDC_EDT_QUORLEN_PAICHE_GONGCHENGNAME, m_strProject);
    DDX_Text(dx, IDC_EDT_QUORLEN__PAICHE_GONGDI, m_strSite);
    DDX_Text(dx, IDC_EDT_QUORLEN_PAICHE_SHIGONG, m_strPourPos);
    DDX_Text(dx, IDC_EDT_QUORLEN_PAICHE_LEIJIZFL, m_strDispatched);
    DDX_Text(dx, IDC_EDT_QUORLEN_PAICHE_WZXZFL, m_strRemaining);
    DDX_Text(dx, IDC_EDT_QUORLEN_PAICHE_KEHUNAME, m_strCustomer);
    DDX_Text(dx, IDC_EDT_QUORLEN_PAICHE_CHANGQU, m_strPlant);
    DDX_Text(dx, IDC_EDT_QUORLEN_PAICHE_BIAOHAO, m_strGrade);
    DDX_Text(dx, IDC_EDT_QUORLEN_PAICHE_YUJIZFL, m_strPlanned);
    DDX_Text(dx, IDC_DATETIMEQUORLEN_PAICHE_STARTTIME, m_strStartTime);
    DDX_Text(dx, IDC_DATETIME_QUORLEN_PAICHE_ENDTIME, m_strEndTime);
    DDX_Text(dx, IDC_EDT_linshi, m_strCellText);
    DDX_Text(dx, IDC_CMB_JSY, m_strDriver);
}

// Enter finishes an edit by moving the focus to the dispatch list: the open editor loses the
// focus, and its kill-focus handler stores the text. The key counts as handled even when there is
// no list, so it never reaches a button.
bool CTaskDispatchDlg::TranslateEnter(QEvent* event)
{
    if (!IsEnter(event))
        return false;
    if (CListCtrl* pList = DispatchList())
        pList->setFocus(Qt::OtherFocusReason);
    return true;
}

// Sees the keys of the child controls that existed when OnCreate installed it; keys sent to the
// window itself arrive in keyPressEvent.
bool CTaskDispatchDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (TranslateEnter(event))
        return true;
    return CUIWnd::eventFilter(watched, event);
}

void CTaskDispatchDlg::keyPressEvent(QKeyEvent* event)
{
    // Neither Enter nor Escape ends this window; only "完成" and the close
    // box do.
    if (TranslateEnter(event))
        return;
    // Calls QWidget directly and so passes over any key handling in CUIWnd.
    QWidget::keyPressEvent(event);
}

// --- The vehicle table and the dispatch list ---

void CTaskDispatchDlg::OnClickVehicleTable(const NotifyInfo& info)
{
    CListCtrl* pTable = VehicleTable();
    // A click below the last row carries no valid row and is ignored.
    if (!pTable || info.item < 0 || info.item >= pTable->GetItemCount())
        return;
    const bool bPrevState = pTable->GetCheck(info.item);
    WriteTraceLog("bPrevState=" + std::to_string(bPrevState ? 1 : 0));
    // A click on the box is toggled by the list itself; a click on the
    // row's text toggles the box here. Either way the dispatch list follows
    // the box (OnVehicleChanged).
    if (!pTable->IsOnCheckBox(info.pos))
        pTable->SetCheck(info.item, !bPrevState);
}

void CTaskDispatchDlg::OnVehicleChanged(const NotifyInfo& info)
{
    CListCtrl* pTable = VehicleTable();
    CListCtrl* pList = DispatchList();
    // The table reports other item changes here too, such as selection; only a changed tick may
    // add or remove a dispatch row.
    if (!info.checkChanged || !pTable || !pList || info.item < 0 || info.item >= pTable->GetItemCount())
        return;
    // The editors stand over rows that are about to move.
    m_nEditRow = m_nDriverRow = -1;
    // The row numbers are already -1 at this point. Hiding an editor that has the focus makes it
    // lose the focus, and its handler would otherwise write the text into a row while the list is
    // changing.
    ShowDlgItem(IDC_EDT_linshi, false);
    ShowDlgItem(IDC_CMB_JSY, false);

    const std::string strNbId = pTable->GetItemText(info.item, kVehNbId);
    if (info.checked) {
        const std::string strRatedLoad = pTable->GetItemText(info.item, kVehRatedLoad);
        // New rows go in at the top, so the vehicle ticked last is the first to be dispatched.
        pList->InsertItem(0, strNbId);
        pList->SetItemText(0, kColTask, m_strTaskNo);
        pList->SetItemText(0, kColDriver, pTable->GetItemText(info.item, kVehDriver));
        pList->SetItemText(0, kColRatedLoad, strRatedLoad);
        pList->SetItemText(0, kColPlant, m_strPlant);
        pList->SetItemText(0, 5, "");
        pList->SetItemText(0, kColSite, m_strSite);
        // The volume starts as the rated load: a vehicle rated "12" gets a row with volume "12",
        // which a double click on that cell can change.
        pList->SetItemText(0, kColVolume, strRatedLoad);
    } else {
        for (int i = 0; i < pList->GetItemCount(); ++i) {
            // Rows are matched by the vehicle's internal number, because positions in the table
            // and in the list are unrelated. The loop stops at the first match, as deleting shifts
            // the rows after it.
            if (pList->GetItemText(i, kColNbId) == strNbId) {
                pList->DeleteItem(i);
                break;
            }
        }
    }
}

void CTaskDispatchDlg::OnVehicleColumnClick(const NotifyInfo& info)
{
    CListCtrl* pTable = VehicleTable();
    if (!pTable || info.subItem < 0)
        return;
    s_vehicleSort.Click(info.subItem);
    const int nColumn = s_vehicleSort.nColumn;
    const bool bAscending = s_vehicleSort.bAscending;
    // Column and direction are copied into the comparison, which reads the cell texts of the two
    // rows it is handed.
    pTable->SortItemsEx([pTable, nColumn, bAscending](int a, int b) {
        return dispatchrules::CompareCells(
            pTable->GetItemText(a, nColumn), pTable->GetItemText(b, nColumn), bAscending);
    });
}

void CTaskDispatchDlg::OnDblClkDispatchList(const NotifyInfo& info)
{
    CListCtrl* pList = DispatchList();
    auto* pEdit = GetDlgItemAs<CEdit>(IDC_EDT_linshi);
    // Only the volume column can be edited this way; a double click on another column does
    // nothing.
    if (!pList || !pEdit || info.item < 0 || info.item >= pList->GetItemCount() || info.subItem != kColVolume)
        return;
    const QRect rcCell = pList->GetSubItemRect(info.item, kColVolume);
    // The cell's rectangle is in the list's viewport co-ordinates, while the editor is placed in
    // those of this window, hence the mapping.
    const QPoint ptTopLeft = pList->viewport()->mapTo(this, rcCell.topLeft());
    m_nEditRow = info.item;
    m_nEditColumn = kColVolume;
    m_strCellText = pList->GetItemText(info.item, kColVolume);
    // Sized to the cell: a column 100 wide and a row 20 high give an editor 102 by 19. The height
    // is kept at 1 or more.
    pEdit->setGeometry(
        ptTopLeft.x() + 1, ptTopLeft.y() + 1, pList->columnWidth(kColVolume) + 2, std::max(1, rcCell.height() - 1));
    pEdit->setText(kit::Q(m_strCellText));
    pEdit->show();
    pEdit->raise();
    pEdit->setFocus(Qt::OtherFocusReason);
    // Puts the caret after the text without selecting it, so typing appends to the volume.
    pEdit->end(false);
}

// Stores whatever was typed, without checking it; DispatchRow looks at the volume later. A row of
// -1 means the editor is already closed and there is nothing to store.
void CTaskDispatchDlg::OnCellEditKillFocus()
{
    CListCtrl* pList = DispatchList();
    const int nRow = m_nEditRow;
    if (!pList || nRow < 0)
        return;
    // Cleared before the editor is hidden, so that a further loss of focus caused by hiding finds
    // no row and returns at once.
    m_nEditRow = -1;
    m_strCellText = GetDlgItemText(IDC_EDT_linshi);
    pList->SetItemText(nRow, m_nEditColumn, m_strCellText);
    ShowDlgItem(IDC_EDT_linshi, false);
}

void CTaskDispatchDlg::OnClickDispatchList(const NotifyInfo& info)
{
    CListCtrl* pList = DispatchList();
    auto* pCombo = GetDlgItemAs<CComboBox>(IDC_CMB_JSY);
    if (!pList || !pCombo)
        return;
    if (info.item < 0 || info.item >= pList->GetItemCount()) {
        // Cleared before hiding, so that the loss of focus does not write the box's text into the
        // row it served before.
        m_nDriverRow = -1;
        pCombo->hide();
        return;
    }
    m_nDriverRow = info.item;
    const QRect rcCell = pList->GetSubItemRect(info.item, kColDriver);
    const QPoint ptTopLeft = pList->viewport()->mapTo(this, rcCell.topLeft());
    pCombo->setGeometry(ptTopLeft.x(), ptTopLeft.y(), pList->columnWidth(kColDriver), pCombo->height());
    const std::string strNbId = pList->GetItemText(info.item, kColNbId);
    const std::string strCurrent = pList->GetItemText(info.item, kColDriver);
    // The names offered depend on the vehicle, so the box is refilled for each row clicked; a row
    // without a number leaves its contents alone.
    if (!strNbId.empty()) {
        pCombo->ResetContent();
        for (const std::string& strName : dispatchrules::DriverNamesForNbId(Drivers(), strNbId))
            pCombo->AddString(strName);
        pCombo->hidePopup();
        // The row keeps its driver until one is picked or typed.
        const int nCurrent = pCombo->FindStringExact(strCurrent);
        // The match is compared again for identical text, so an entry that FindStringExact accepts
        // but that differs from the cell is not selected in its place. The cell's own text is then
        // shown as typed text.
        if (nCurrent >= 0 && pCombo->GetLBText(nCurrent) == strCurrent)
            pCombo->SetCurSel(nCurrent);
        else
            pCombo->SetWindowText(strCurrent);
    }
    pCombo->show();
    pCombo->raise();
    pCombo->setFocus(Qt::OtherFocusReason);
}

// Writes the name once per opening of the box. Picking a name hides the box, which can raise the
// loss of focus as well; m_nDriverRow is set to -1 before that, so the second call returns without
// writing.
void CTaskDispatchDlg::SetRowDriver(const std::string& strName)
{
    CListCtrl* pList = DispatchList();
    const int nRow = m_nDriverRow;
    if (!pList || nRow < 0)
        return;
    m_nDriverRow = -1;
    m_strDriver = strName;
    pList->SetItemText(nRow, kColDriver, strName);
    ShowDlgItem(IDC_CMB_JSY, false);
    pList->viewport()->update();
}

void CTaskDispatchDlg::OnDriverSelChange()
{
    if (auto* pCombo = GetDlgItemAs<CComboBox>(IDC_CMB_JSY))
        SetRowDriver(pCombo->GetWindowText());
}

void CTaskDispatchDlg::OnDriverKillFocus()
{
    // Reads the text and not the selection, so a name that is typed in and is not in the list is
    // kept; AddTempDriver deals with it at dispatch.
    if (auto* pCombo = GetDlgItemAs<CComboBox>(IDC_CMB_JSY))
        SetRowDriver(pCombo->GetWindowText());
}

void CTaskDispatchDlg::OnCloseBox()
{
    EndDialog(IDCANCEL);
}

// --- Dispatch ---

int CTaskDispatchDlg::AddTempDriver(int nRow, std::string& strDriverId)
{
    CListCtrl* pList = DispatchList();
    if (!pList || nRow < 0 || nRow >= pList->GetItemCount())
        return kDriverFailed;
    const std::string strNbId = pList->GetItemText(nRow, kColNbId);
    const std::string strName = pList->GetItemText(nRow, kColDriver);
    if (const DriverRecord* pKnown = dispatchrules::FindKnownDriver(Drivers(), strNbId, strName)) {
        strDriverId = dispatchrules::DriverNumber(pKnown->id);
        return kDriverKnown;
    }
    const VehicleRecord* pVehicle = dispatchrules::FindVehicleByNbId(strNbId);
    const std::string strVehicleId = pVehicle ? pVehicle->id.str() : std::string();
    const Json::Value request = MakeRequest(
        "driver", "1", dispatchrules::TempDriverBody(strName, strVehicleId), kSessionMembers | kWithUserId);
    // The same wording serves an unreadable reply and a refusal.
    const net::Say refusal = net::Say::TextThenReadMsg("添加临时驾驶员错误信息：");
    const net::Reply reply = PostOrSay(this, g_strScheduleUrl, request,
        { .postFailed = net::Say::Text("添加临时驾驶员，连接服务器失败，请重试！"),
            .unparsable = refusal,
            .refused = refusal });
    if (reply.outcome != net::Outcome::Success)
        return kDriverFailed;
    // On success the reply's message text is the new driver's number, which the dispatch request
    // then carries.
    strDriverId = reply.strMsg;
    kit::MessageBox(this, "临时驾驶员添加成功", g_strBoxName);
    return kDriverAdded;
}

// Posts one row and returns true only when the server accepted it. The volume question, the
// vehicle lookup and the driver each can end the row before the dispatch request is made.
bool CTaskDispatchDlg::DispatchRow(int nRow)
{
    CListCtrl* pList = DispatchList();
    if (!pList || nRow >= pList->GetItemCount())
        return false;
    const std::string strVolume = pList->GetItemText(nRow, kColVolume);
    // Asks only when WholeVolume gives less than 1: a result of 0 asks, a result of 1 does not.
    // Answering yes sends the volume exactly as it stands in the cell.
    if (dispatchrules::WholeVolume(strVolume) < 1
        && kit::MessageBox(this, "运输方量为小于或等于0，是否继续派车", g_strBoxName, MB_YESNO) == IDNO)
        return false;
    const std::string strNbId = pList->GetItemText(nRow, kColNbId);

    // The vehicle first: no temporary driver is made for a vehicle that is gone.
    const VehicleRecord* pVehicle = dispatchrules::FindVehicleByNbId(strNbId);
    if (!pVehicle) {
        kit::MessageBox(this, "车辆" + strNbId + "派车失败：未找到该车", g_strBoxName);
        return false;
    }
    // Boxes below run nested loops in which the record may go: keep copies.
    const std::string strVehicleId = pVehicle->id;
    // Needed after the post as well, where it heads the refusal text: a code "12" puts "12:"
    // before the server's message.
    const std::string strCode = pVehicle->code;

    std::string strDriverId;
    if (AddTempDriver(nRow, strDriverId) == kDriverFailed)
        return false;

    dispatchrules::DispatchValues values;
    values.strRwdId = pList->GetItemText(nRow, kColTask);
    values.strCarId = strVehicleId;
    values.strFangliang = strVolume;
    // The grade comes from the window because the list has no column for it; task, plant and site
    // are read from the row itself.
    values.strBiaohao = m_strGrade;
    values.strCqName = pList->GetItemText(nRow, kColPlant);
    values.strGdName = pList->GetItemText(nRow, kColSite);
    values.strDriverId = strDriverId;
    const Json::Value request = MakeRequest(
        "yunshuguanli", "1", dispatchrules::DispatchBody(values), kSessionMembers | kWithUserId | kWithKey);
    // Logged before sending, so the request is on record whatever the outcome.
    WriteTraceLog("派车" + WriteStyledJson(request));
    const net::Reply reply = PostOrSay(this, g_strClientUrl, request,
        { .postFailed = net::Say::Text("服务器异常，请稍后再试！").WithCaption(std::string()),
            .unparsable = net::Say::Text("读取返回结果失败，请稍后再试！"),
            .refused = net::Say::TextThenMsg(strCode + ":") });
    return reply.outcome == net::Outcome::Success;
}

// Goes through the rows from top to bottom. The result of DispatchRow is not used: a row that is
// declined or refused does not hold up the ones after it, and the window closes with IDOK either
// way.
void CTaskDispatchDlg::OnDispatch()
{
    // The rows are read again after every row: message boxes run nested
    // loops, and the list stays as it is meanwhile (the window is modal).
    for (int nRow = 0; DispatchList() && nRow < DispatchList()->GetItemCount(); ++nRow)
        DispatchRow(nRow);
    UpdateData(true);
    EndDialog(IDOK);
}
