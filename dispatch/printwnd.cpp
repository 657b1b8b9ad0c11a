#include "dispatch/printwnd.h"

#include "app/net/session.h"
#include "dispatch/transportnote.h"
#include "kit/paintersurface.h"
#include "kit/seams.h"
#include "res/resource.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>

CPrintWnd::CPrintWnd() = default;

CPrintWnd::~CPrintWnd() = default;

void CPrintWnd::SetSkinWindowId()
{
    m_nSkinWindowId = IDW_WINDOW_PRINT;
}

void CPrintWnd::SetPrintData(PrintRoutine routine, const PrintParams& params)
{
    m_pRoutine = routine;
    m_params = params;
    m_nPageCount = params.nPageCount;
    m_nPage = params.nPage;
}

QImage CPrintWnd::RenderPage() const
{
    const int dpiX = logicalDpiX();
    const int dpiY = logicalDpiY();
    const double mmX = dpiX * 0.03937007874015748;
    const double mmY = dpiY * 0.03937007874015748;
    QImage page(static_cast<int>(182 * mmX), static_cast<int>(257 * mmY), QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(dpiX / 0.0254));
    page.setDotsPerMeterY(qRound(dpiY / 0.0254));
    // White before anything is drawn, also when there is nothing to draw.
    page.fill(Qt::white);
    if (m_pRoutine) {
        PrintParams params = m_params;
        params.nPage = m_nPage;
        params.bPrinting = false;
        CPainterSurface surface(page);
        m_pRoutine(surface, params);
    }
    return page;
}

void CPrintWnd::OnPaint(QPainter& painter)
{
    painter.drawImage(0, 0, RenderPage());
}

void CPrintWnd::Print()
{
    if (kit::MessageBox(this, "决定打印当前报表吗?", g_strBoxName, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
        return;
    QWidget* pOwner = m_params.pOwner ? m_params.pOwner.data() : this;
    std::unique_ptr<QPrinter> printer = kit::OpenDefaultPrinter();
    if (!printer || !m_pRoutine) {
        kit::MessageBox(this, "打印机初始化失败!", g_strBoxName, MB_OK | MB_ICONERROR);
        return;
    }
    PrintParams params = m_params;
    params.nRowCount = m_nPageCount;
    params.nPage = m_nPage;
    params.bPrinting = true;
    PrintOutcome outcome;
    {
        CPainterSurface surface(*printer);
        outcome = m_pRoutine(surface, params);
    }
    const std::string msg = transportnote::OutcomeMessage(outcome, true);
    if (!msg.empty())
        kit::MessageBox(pOwner, msg, g_strBoxName, MB_OK | MB_ICONERROR);
}
