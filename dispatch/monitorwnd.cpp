#include "dispatch/monitorwnd.h"
#include "dispatch/pageplacement.h"

#include "res/resource.h"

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
