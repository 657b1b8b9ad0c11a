/*
 * Lets the dispatcher pair one vehicle with a task and a volume. Creation fills the task list,
 * presets the volume and shows the members in the edits. A click on a row copies its cells into
 * the picked-task members and shows them. Finishing reads the edits back, asks about a volume
 * below 1 and closes with IDOK, after which the opener reads the members.
 */
#include "dispatch/vehicledispatchdlg.h"

#include "app/model/records.h"
#include "app/net/session.h"
#include "kit/dataexchange.h"
#include "kit/listctrl.h"
#include "kit/seams.h"
#include "res/resource.h"
#include "rules/dispatchrules.h"

namespace {
// The order is relied on by number: OnClickTaskList reads columns 0, 3, 4 and 6, OnCreate keeps 0,
// 7 and 8 whole, and FillTaskList writes its cells in this sequence. Moving a heading means
// changing all three.
const char* const kTaskColumns[]
    = { "任务单号", "工程名称", "客户名称", "厂区", "工地", "施工部位", "用料标号", "预计总方量", "已完成方量" };
} // namespace

CVehicleDispatchDlg::CVehicleDispatchDlg()
{
    OnCommand(IDC_BTN_QUORLEN_PAICHE_BUTTON, &CVehicleDispatchDlg::OnFinish);
    OnCommand(IDC_BTN_RWD_CHAXUN_CLOSE, &CVehicleDispatchDlg::OnCloseBox);
    OnNotify(IDC_LSTCTRL_QUORLEN_CAR_TABLE, NM_CLICK, &CVehicleDispatchDlg::OnClickTaskList);
}

CVehicleDispatchDlg::~CVehicleDispatchDlg() = default;

void CVehicleDispatchDlg::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_QUORLEN_CHELIANGPAICHE;
}

int CVehicleDispatchDlg::OnCreate()
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_QUORLEN_CAR_TABLE);
    if (!pList)
        return -1;
    pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    pList->SetSingleSelection(true);
    int nColumn = 0;
    for (const char* pszHeading : kTaskColumns)
        pList->InsertColumn(nColumn++, pszHeading, LVCFMT_LEFT, 100);
    pList->FitColumnsToView();
    // The task number and the two volumes.
    pList->SetWholeColumns({ 0, 7, 8 });
    FillTaskList();
    // A volume already set by the opener is kept; only an empty one takes the rated load. This has
    // to come before UpdateData(false), which puts it in the edit.
    if (m_strFangliang.empty())
        m_strFangliang = m_strRatedLoad;
    UpdateData(false);
    return 0;
}

void CVehicleDispatchDlg::FillTaskList()
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_QUORLEN_CAR_TABLE);
    if (!pList)
        return;
    pList->DeleteAllItems();
    int nRow = 0;
    for (const dispatchrules::TaskRow& row : dispatchrules::TaskRowsNewestFirst(m_pRecords->Tasks())) {
        pList->InsertItem(nRow, row.strNumber);
        // The eight cells go to columns 1 to 8, as the number is already in column 0 through
        // InsertItem.
        const std::string* cells[] = { &row.strProject, &row.strCustomer, &row.strPlant, &row.strSite, &row.strPourPos,
            &row.strGrade, &row.strPlanned, &row.strDone };
        int nColumn = 1;
        for (const std::string* pCell : cells)
            pList->SetItemText(nRow, nColumn++, *pCell);
        ++nRow;
    }
}

void CVehicleDispatchDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_EDT_QUORLEN_PAIDAN_CHEPAI, m_strPlate);
    DDX_Text(dx, IDC_EDT_QUORLEN_PANDAN_BIANHAO, m_strNbId);
    DDX_Text(dx, IDC_EDT_QUORLEN_PAIDAN_FANGLIANG, m_strRatedLoad);
    DDX_Text(dx, IDC_DATETIMEQUORLEN_PAIDAN_JIASHIYUAN, m_strDriver);
    DDX_Text(dx, IDC_DATETIME_QUORLEN_PAIDAN_WEIZHI, m_strPosition);
    DDX_Text(dx, IDC_EDT_carNBID, m_strCarNbId);
    DDX_Text(dx, IDC_EDT_rwdID, m_strRwdId);
    DDX_Text(dx, IDC_EDT_changqu, m_strChangqu);
    DDX_Text(dx, IDC_EDT_gongdi, m_strGongdi);
    DDX_Text(dx, IDC_EDT_fangliang, m_strFangliang);
    DDX_Text(dx, IDC_EDT_biaohao, m_strBiaohao);
}

void CVehicleDispatchDlg::OnClickTaskList(const NotifyInfo& info)
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_QUORLEN_CAR_TABLE);
    // A click that hits no existing row leaves the earlier pick as it was.
    if (!pList || info.item < 0 || info.item >= pList->GetItemCount())
        return;
    const int nRow = info.item;
    m_strRwdId = dispatchrules::TaskNumberFromListText(pList->GetItemText(nRow, 0));
    m_strCarNbId = m_strPlate;
    m_strChangqu = pList->GetItemText(nRow, 3);
    m_strGongdi = pList->GetItemText(nRow, 4);
    // Each pick sets the volume back to the rated load. The edits are not read first, so a volume
    // typed before the click is replaced when UpdateData(false) runs.
    m_strFangliang = m_strRatedLoad;
    m_strBiaohao = pList->GetItemText(nRow, 6);
    UpdateData(false);
}

void CVehicleDispatchDlg::OnFinish()
{
    // The typed volume must be in m_strFangliang before it is tested.
    UpdateData(true);
    // The question appears only when the whole volume is below 1. Answering no keeps the window
    // open with its entries; otherwise the dispatch goes on.
    if (dispatchrules::WholeVolume(m_strFangliang) < 1
        && kit::MessageBox(this, "运输方量小于或等于0，是否继续派车", g_strBoxName, MB_YESNO) == IDNO)
        return;
    EndDialog(IDOK);
}

void CVehicleDispatchDlg::OnOK()
{
    OnFinish();
}

void CVehicleDispatchDlg::OnCloseBox()
{
    EndDialog(IDCANCEL);
}
