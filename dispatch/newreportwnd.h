#pragma once

// The report page: the report server's pages in a browser host.

#include "app/browser/htmlwndctrl.h"
#include "kit/uiwnd.h"

class CNewReportWnd : public CUIWnd {
    Q_OBJECT
public:
    CNewReportWnd();
    ~CNewReportWnd() override;

    void SetSkinWindowId() override;

    // The browser host over the placeholder; the main window navigates it.
    CHtmlWndCtrl m_wndReport;
    bool m_bCreated = false;

protected:
    int OnCreate() override;
    void OnSize(int type, int cx, int cy) override;

private:
    int InitControls();
    CRect ReportRect() const;
};
