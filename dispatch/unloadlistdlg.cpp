/*
 * Lists the trucks of one task's card that pass the unloading filter, one row per truck with its
 * plate, times and states. Creation sets up the columns and then fills the list once. The fill
 * first gathers the vehicle ids from the card's icons, then asks for the times of each id and
 * appends its row. Since the window and the records can change during such a request, only ids and
 * copied strings are carried across it.
 */
#include "dispatch/unloadlistdlg.h"

#include "app/model/records.h"
#include "dispatch/mystatic.h"
#include "dispatch/taskcardwnd.h"
#include "kit/listctrl.h"
#include "res/resource.h"
#include "rules/marktime.h"
#include "rules/tasklistrules.h"

#include <QPointer>

CUnloadListDlg::CUnloadListDlg()
    : m_watch(this, [this] {
        // The list was made from the task's card; without the task it closes.
        if (!m_watch.Find(*m_pRecords, m_strTaskNo))
            CloseForGoneTask(*this);
    })
{
    OnCommand(IDC_BTN_ULOAD_CLOSE, &CUnloadListDlg::OnCloseBox);
}

CUnloadListDlg::~CUnloadListDlg() = default;

void CUnloadListDlg::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_WINDOW_UNLOAD_LIST;
}

int CUnloadListDlg::OnCreate()
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_UNLOAD);
    if (!pList)
        return -1;
    pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const struct {
        const char* heading;
        int width;
    } columns[] = { { "车牌", 150 }, { "进工地时间", 150 }, { "开始卸料时间", 150 }, { "最后卸料时间", 150 },
        { "车辆状态", 650 } };
    int nColumn = 0;
    for (const auto& column : columns)
        pList->InsertColumn(nColumn++, column.heading, LVCFMT_LEFT, column.width);
    pList->FitColumnsToView();
    // The plate and the three times.
    pList->SetWholeColumns({ 0, 1, 2, 3 });
    FillList();
    return 0;
}

void CUnloadListDlg::FillList()
{
    // Without the task the list just stays empty; closing the window is left to the watch
    // callback.
    TaskRecord* pTask = m_watch.Find(*m_pRecords, m_strTaskNo);
    if (!pTask)
        return;
    // The vehicles to list, taken from the card before the first request is
    // posted.
    std::vector<std::string> vehicleIds;
    for (const QPointer<CMyStatic>& pIcon : pTask->card->m_vecIcons) {
        if (!pIcon)
            continue;
        const VehicleRecord* pVehicle = m_pRecords->FindVehicle(pIcon->m_strVehicleId);
        // The progress comes from the icon and the motion state from the vehicle record, so an
        // icon whose vehicle is unknown is left out.
        if (pVehicle && tasklists::ShowsInUnloadList(pIcon->m_nProgress, pVehicle->motionState))
            vehicleIds.push_back(pVehicle->id.str());
    }
    QPointer<CUnloadListDlg> self(this);
    for (const std::string& vehicleId : vehicleIds) {
        // Looked up again for each id, because the request for the previous truck may have
        // outlived this record.
        const VehicleRecord* pVehicle = m_pRecords->FindVehicle(vehicleId);
        if (!pVehicle)
            continue;
        // Copied before the request, so the row keeps its plate even if the vehicle is gone
        // afterwards.
        const std::string plate = pVehicle->code.str();
        const std::optional<tasklists::CycleTimes> times = MarkTime(vehicleId);
        if (!self)
            return;
        auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_UNLOAD);
        // The pointer from before MarkTime is not reused. A vehicle that has vanished still gets a
        // row, with blank arrival time and state.
        pVehicle = m_pRecords->FindVehicle(vehicleId);
        if (!pList)
            return;
        pList->InsertRows(pList->GetItemCount(),
            { { plate, pVehicle ? pVehicle->lastFinishTime.str() : std::string(),
                times ? times->strUnloadStart : std::string(), times ? times->strUnloadLast : std::string(),
                pVehicle ? pVehicle->states.str() : std::string() } });
    }
}

void CUnloadListDlg::OnCloseBox()
{
    EndDialog(IDCANCEL);
}
