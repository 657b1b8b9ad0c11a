#include "dispatch/monitorwnd.h"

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
    const QWidget* placeholder = GetDlgItem(IDC_HTMLCTRL_SEARCH);
    if (!placeholder)
        return GetClientRect();
    const QRect skin = placeholder->geometry();
    const QSize page = SkinSize();
    const int rightMargin = page.width() - (skin.x() + skin.width());
    const int bottomMargin = page.height() - (skin.y() + skin.height());
    return CRect(skin.x(), skin.y(), width() - rightMargin, height() - bottomMargin);
}

void CMonitorWnd::OnSize(int, int, int)
{
    if (!m_bCreated)
        return;
    const CRect rc = MapRect();
    m_wndMap.setGeometry(rc.ToQRect());
    m_wndMap.update();
}
