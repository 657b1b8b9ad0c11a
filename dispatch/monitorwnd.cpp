#include "dispatch/monitorwnd.h"
#include "dispatch/pageplacement.h"

#include "kit/listctrl.h"
#include "res/resource.h"

namespace {

struct InfoColumn {
    const char* title;
    int width;
};

const InfoColumn kInfoColumns[] = {
    {"车牌号", 80}, {"gpstime", 100}, {"recvtime", 100}, {"sim卡号码", 100}, {"终端设备ID", 70}, {"所属分组", 50},
    {"经度", 80},   {"纬度", 80},     {"状态", 150},     {"位置", 200},      {"上一标注点", 70}, {"距离", 70},
};

}  // namespace

CMonitorWnd::CMonitorWnd() = default;

CMonitorWnd::~CMonitorWnd() = default;

void CMonitorWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_JIANKONG;
}

int CMonitorWnd::OnCreate()
{
    if (InitControls() != 0)
        return -1;
    m_bCreated = true;
    return 0;
}

int CMonitorWnd::InitControls()
{
    ShowDlgItem(IDC_TREECTRL_JK_CARLIST, false);
    m_pInfoList = GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_JK_CAR);
    if (m_pInfoList) {
        int column = 0;
        for (const InfoColumn& c : kInfoColumns)
            m_pInfoList->InsertColumn(column++, c.title, LVCFMT_LEFT, c.width);
    }
    m_wndMap.CreateBrowser(MapRect(), this, IDC_HTMLCTRL_SEARCH);
    ShowDlgItem(IDC_HTMLCTRL_SEARCH, false);
    return 0;
}

CRect CMonitorWnd::MapRect() const
{
    return StretchedWithPage(*this, IDC_HTMLCTRL_SEARCH);
}

void CMonitorWnd::OnSize(int, int, int)
{
    if (!m_bCreated)
        return;
    const CRect rc = MapRect();
    m_wndMap.setGeometry(rc.ToQRect());
    m_wndMap.update();
}
