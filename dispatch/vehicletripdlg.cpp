/*
 * Shows one truck's current dispatch, its cycle times and a single row of position data. The
 * opener fills the string members and the vehicle id beforehand; creation builds the columns,
 * reads the vehicle from the records and then copies the members into the edits. Nothing is read
 * back from the edits here, and the close button ends the window with IDCANCEL.
 */
#include "dispatch/vehicletripdlg.h"

#include "app/support/textutil.h"
#include "kit/dataexchange.h"
#include "kit/listctrl.h"
#include "res/resource.h"
#include "rules/boardrules.h"

namespace {

// The row in OnCreate gives its values in this same order, and SetWholeColumns names columns by
// their position here, so a new column must be added in step with both.
const struct {
    const char* heading;
    int width;
} kColumns[] = { { "内部编号", 50 }, { "GPS时间", 150 }, { "经度", 100 }, { "纬度", 100 }, { "速度", 50 },
    { "方向", 50 }, { "车辆状态", 150 }, { "里程（公里）", 50 }, { "出车状态", 150 }, { "位置", 500 } };

} // namespace

CVehicleTripDlg::CVehicleTripDlg()
{
    OnCommand(IDC_BTN_RWD_CHAXUN_CLOSE, &CVehicleTripDlg::OnCloseBox);
}

CVehicleTripDlg::~CVehicleTripDlg() = default;

void CVehicleTripDlg::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_QUORLEN_CHELIANGYUNSHU;
}

int CVehicleTripDlg::OnCreate()
{
    auto* pList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RWD_GCHT_TABLE);
    if (!pList)
        return -1;
    pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    int nColumn = 0;
    for (const auto& column : kColumns)
        pList->InsertColumn(nColumn++, column.heading, LVCFMT_LEFT, column.width);
    pList->FitColumnsToView();
    // The number, the time, the position, speed, heading and distance.
    pList->SetWholeColumns({ 0, 1, 2, 3, 4, 5, 7 });
    // An unknown id leaves the list without a row, while the edits below are still filled from the
    // members.
    if (const VehicleRecord* pVehicle = m_pRecords->FindVehicle(m_strVehicleId)) {
        // The values are copied as text, so the row does not follow later changes of the record.
        // The distance is formatted with 2 as its number of decimals.
        pList->InsertRows(0,
            { { pVehicle->nb_ID.str(), pVehicle->gpstime.str(), pVehicle->lng.str(), pVehicle->lat.str(),
                pVehicle->veo.str(), pVehicle->dir.str(), pVehicle->states.str(), FormatFixed(pVehicle->distance, 2),
                pVehicle->state.str(), pVehicle->posinfo.str() } });
    }
    UpdateData(false);
    return 0;
}

// The last four edits follow the cycle: leaving the plant, reaching the site, leaving the site,
// and back at the plant.
void CVehicleTripDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_EDT_RWD_GCHT_XUANZE, m_strPlate);
    DDX_Text(dx, IDC_EDT_QUORLEN_CLYS_JIASHIYUAN, m_strDriver);
    DDX_Text(dx, IDC_EDT_QUORLEN_CLYS_RWDH, m_strTaskNo);
    DDX_Text(dx, IDC_EDT_QUORLEN_CLYS_BIAOHAO, m_strGrade);
    DDX_Text(dx, IDC_EDT_QUORLEN_CLYS_GONGCHENGNAME, m_strProject);
    DDX_Text(dx, IDC_EDT_QUORLEN_CLYS_SHIGONG, m_strPourPos);
    DDX_Text(dx, IDC_EDT_QUORLEN_CLYS_CHECI, m_strTripNo);
    DDX_Text(dx, IDC_EDT_QUORLEN_CLYS_FANGLIANG, m_strVolume);
    DDX_Text(dx, IDC_EDT_QUORLEN_YSCL_ZHUANGTAI, m_strState);
    DDX_Text(dx, IDC_EDT_QUORLEN_CLYS_CHUCHANGSHIJIAN, m_strPlantLeave);
    DDX_Text(dx, IDC_EDT_QUORLEN_CLYS_DAODATIME, m_strSiteArrive);
    DDX_Text(dx, IDC_EDT_QUORLEN_CLYS_LIKAITIME, m_strSiteLeave);
    DDX_Text(dx, IDC_EDT_QUORLEN_CLYS_HUICHANGTIME, m_strPlantArrive);
}

void CVehicleTripDlg::OnCloseBox()
{
    EndDialog(IDCANCEL);
}
