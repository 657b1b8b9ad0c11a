#include "dispatch/printwnd.h"

#include "app/net/session.h"
#include "dispatch/transportnote.h"
#include "kit/paintersurface.h"
#include "kit/seams.h"
#include "res/resource.h"

#include <algorithm>
#include <cmath>

#include <QImage>
#include <QPainter>
#include <QPrinter>

namespace {

double PerMillimetre(int dpi)
{
    return dpi * 0.03937007874015748;
}

} // namespace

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
    return RenderPage(logicalDpiX(), logicalDpiY());
}

QImage CPrintWnd::RenderPage(int dpiX, int dpiY) const
{
    QImage page(
        static_cast<int>(182 * PerMillimetre(dpiX)), static_cast<int>(257 * PerMillimetre(dpiY)), QImage::Format_RGB32);
    // Rounded up, so that the image's resolution reads back as dpi (it is
    // read in whole dots per inch, rounded down).
    page.setDotsPerMeterX(static_cast<int>(std::ceil(dpiX / 0.0254)));
    page.setDotsPerMeterY(static_cast<int>(std::ceil(dpiY / 0.0254)));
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

QRect CPrintWnd::PageRect(const QSize& page) const
{
    const QSize shown = page.scaled(size(), Qt::KeepAspectRatio).boundedTo(page);
    return QRect(QPoint((width() - shown.width()) / 2, 0), shown);
}

void CPrintWnd::OnPaint(QPainter& painter)
{
    // A page smaller than the screen's is drawn at a lower resolution (the
    // next whole one above its size), so that its lines and texts stay sharp.
    const QSize full(
        static_cast<int>(182 * PerMillimetre(logicalDpiX())), static_cast<int>(257 * PerMillimetre(logicalDpiY())));
    const QRect place = PageRect(full);
    const double scale = full.width() > 0 ? static_cast<double>(place.width()) / full.width() : 1.0;
    const QImage page = RenderPage(std::max(1, static_cast<int>(std::ceil(logicalDpiX() * scale))),
        std::max(1, static_cast<int>(std::ceil(logicalDpiY() * scale))));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(place, page);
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
