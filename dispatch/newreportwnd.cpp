/*
 * Hosts a browser control on a skinned page: creation puts it in the placeholder's rectangle but
 * keeps it hidden, and a later resize fits it to that rectangle again and shows it.
 */
#include "dispatch/newreportwnd.h"

#include "res/resource.h"

CNewReportWnd::CNewReportWnd() = default;

CNewReportWnd::~CNewReportWnd() = default;

void CNewReportWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_WINDOW_NEW_REPORT;
}

int CNewReportWnd::OnCreate()
{
    if (InitControls() != 0)
        return -1;
    m_bCreated = true;
    return 0;
}

int CNewReportWnd::InitControls()
{
    if (!m_wndReport.CreateBrowser(ReportRect(), this, IDC_HTMLCTRL_NEWTRPOT))
        return -1;
    ShowDlgItem(IDC_HTMLCTRL_NEWTRPOT, false);
    m_wndReport.hide();
    return 0;
}

CRect CNewReportWnd::ReportRect() const
{
    // The skin lays the placeholder out with the page.
    const QWidget* pPlace = GetDlgItem(IDC_HTMLCTRL_NEWTRPOT);
    return pPlace ? CRect(pPlace->geometry()) : GetClientRect();
}

void CNewReportWnd::OnSize(int, int, int)
{
    // m_bCreated is set last in OnCreate, so sizes arriving earlier cannot show the browser.
    if (!m_bCreated)
        return;
    m_wndReport.setGeometry(ReportRect().ToQRect());
    m_wndReport.show();
}
