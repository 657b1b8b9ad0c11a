#pragma once

// The print preview "打印预览": a toolbar with the print and close commands
// above the page window, which shows the page.

#include "dispatch/printparams.h"
#include "dispatch/printwnd.h"
#include "kit/uiwnd.h"

#include <QPointer>
#include <QToolBar>

class CPrintViewDlg : public CUIWnd {
    Q_OBJECT
public:
    // Commands of the toolbar.
    enum : int {
        ID_PREVIEW_CLOSE = 32797,
        ID_PREVIEW_PRINT = 32798,
    };

    CPrintViewDlg();
    ~CPrintViewDlg() override;

    void SetSkinWindowId() override;

    // The routine and its parameters; the page count follows from the row
    // count (entry of a report) and is stored in them.
    void SetPrintData(PrintRoutine routine, const PrintParams& params);

    CPrintWnd* PageWindow() const { return m_pPage; }
    QToolBar* ToolBar() const { return m_pToolBar; }

    int m_nFirstPageRows = 29;
    int m_nPageRows = 30;
    int m_nPage = 1;
    int m_nPageCount = 1;

    void OnPrint();
    void OnCloseCommand();

protected:
    int OnCreate() override;
    void OnSize(int type, int cx, int cy) override;
    void OnPaint(QPainter& painter) override;
    void showEvent(QShowEvent* event) override;

private:
    void PlacePage();
    // No taller or wider than the screen's free area (the page scales to
    // the window), and on it.
    void FitScreen();

    PrintRoutine m_pRoutine = nullptr;
    PrintParams m_params;
    QPointer<QToolBar> m_pToolBar;
    QPointer<CPrintWnd> m_pPage;
};
