/*
 * Frames a page window with a toolbar and passes print requests on to it. SetPrintData has to run
 * before the window is created, because OnCreate hands the stored routine and parameters to the
 * page. Toolbar actions are sent as command ids, so they reach the same handlers as the skin's own
 * buttons.
 */
#include "dispatch/printviewdlg.h"

#include "dispatch/printwnd.h"
#include "dispatch/transportnote.h"
#include "kit/windowframe.h"
#include "res/resource.h"

#include <algorithm>

#include <QAction>
#include <QPainter>
#include <QToolBar>

CPrintViewDlg::CPrintViewDlg()
{
    OnCommand(IDC_BTN_CLOSE, &CPrintViewDlg::OnCloseCommand);
    OnCommand(ID_PREVIEW_CLOSE, &CPrintViewDlg::OnCloseCommand);
    OnCommand(ID_PREVIEW_PRINT, &CPrintViewDlg::OnPrint);
}

CPrintViewDlg::~CPrintViewDlg() = default;

void CPrintViewDlg::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_WINDOW_PRINTVIEW;
}

void CPrintViewDlg::SetPrintData(PrintRoutine routine, const PrintParams& params)
{
    m_pRoutine = routine;
    m_params = params;
    // The count replaces whatever nPageCount the caller passed in.
    m_nPageCount = transportnote::PageCount(params.nRowCount);
    m_params.nPageCount = m_nPageCount;
}

int CPrintViewDlg::OnCreate()
{
    m_pToolBar = new QToolBar(this);
    m_pToolBar->setMovable(false);
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_pToolBar->setStyleSheet("QToolBar { background: #eef3f8; } QToolButton { padding: 2px 8px; }");
    const struct {
        int id;
        const char* pszText;
        const char* pszTip;
    } buttons[] = {
        { ID_PREVIEW_PRINT, "打印", "打印" },
        { ID_PREVIEW_CLOSE, "关闭", "关闭" },
    };
    for (const auto& b : buttons) {
        QAction* pAction = m_pToolBar->addAction(QString::fromUtf8(b.pszText));
        pAction->setToolTip(QString::fromUtf8(b.pszTip));
        // The id is copied for the lambda, which outlives both the loop and the local table.
        const int id = b.id;
        connect(pAction, &QAction::triggered, this, [this, id] { SendCommand(id); });
    }
    m_pToolBar->setGeometry(4, 20, width() - 4, 28);
    m_pToolBar->show();

    m_pPage = new CPrintWnd;
    if (!m_pPage->Create(this, IDW_WINDOW_PRINT, true)) {
        m_pPage->deleteLater();
        return -1;
    }
    m_pPage->SetPrintData(m_pRoutine, m_params);
    PlacePage();
    return 0;
}

void CPrintViewDlg::PlacePage()
{
    if (m_pToolBar)
        m_pToolBar->setGeometry(4, 20, std::max(0, width() - 4), 28);
    if (m_pPage) {
        const CRect rc = GetClientRect();
        // With a client right edge of 800 the page ends at 750; at 80 it would end at 30, left of
        // its start, so the edge is held at 50.
        m_pPage->MoveWindow(CRect(50, 50, std::max(50, rc.right - 50), std::max(50, rc.bottom - 50)));
    }
}

void CPrintViewDlg::showEvent(QShowEvent* event)
{
    FitScreen();
    CUIWnd::showEvent(event);
}

void CPrintViewDlg::FitScreen()
{
    // Only a top-level window is fitted; as a child it keeps the place its parent gave it.
    if (!isWindow())
        return;
    const QRect area = CWindowFrame::ScreenArea(this);
    if (area.isEmpty())
        return;
    // A skin of 1000 by 900 on a free area of 1920 by 860 becomes 1000 by 860.
    const QSize fitted = SkinSize().boundedTo(area.size());
    if (fitted != size()) {
        resize(fitted);
        CenterWindow();
    }
    // Done even when the size already fitted, since the position alone can lie off the free area.
    move(CWindowFrame::OnScreen(QRect(pos(), size()), area));
}

void CPrintViewDlg::OnSize(int type, int cx, int cy)
{
    CUIWnd::OnSize(type, cx, cy);
    PlacePage();
}

void CPrintViewDlg::OnPaint(QPainter& painter)
{
    painter.fillRect(QRect(0, 20, width(), std::max(0, height() - 20)), QColor(60, 70, 120));
}

void CPrintViewDlg::OnPrint()
{
    if (m_pPage)
        m_pPage->Print();
}

void CPrintViewDlg::OnCloseCommand()
{
    EndDialog(IDCANCEL);
}
