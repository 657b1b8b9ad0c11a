#include "kit/paintersurface.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPrinter>

namespace kit {

QString InstalledFontFamily(const std::string& name)
{
    static const char* const kChineseNames[] = { "黑体", "宋体", "SimHei", "SimSun" };
    bool bChinese = false;
    for (const char* pszName : kChineseNames)
        bChinese = bChinese || name == pszName;
    if (!bChinese)
        return QString::fromStdString(name);
    static const QString installed = [] {
        const QStringList families = QFontDatabase::families();
        for (const char* pszFamily : { "WenQuanYi Zen Hei", "Noto Sans CJK SC", "Noto Serif CJK SC" }) {
            if (families.contains(QString::fromUtf8(pszFamily)))
                return QString::fromUtf8(pszFamily);
        }
        return QString::fromUtf8("WenQuanYi Zen Hei");
    }();
    return installed;
}

} // namespace kit

CPainterSurface::CPainterSurface(QPaintDevice& device)
    : m_device(device)
{
    m_painter.begin(&m_device);
    SelectPen(0);
}

CPainterSurface::CPainterSurface(QPrinter& printer)
    : m_device(printer)
    , m_pPrinter(&printer)
{
}

CPainterSurface::~CPainterSurface()
{
    if (m_painter.isActive())
        m_painter.end();
}

int CPainterSurface::LogPixelsX() const
{
    return m_device.logicalDpiX();
}

int CPainterSurface::LogPixelsY() const
{
    return m_device.logicalDpiY();
}

bool CPainterSurface::StartDoc(const std::string& name)
{
    if (!m_pPrinter)
        return true;
    if (m_painter.isActive())
        return false;
    m_pPrinter->setDocName(QString::fromStdString(name));
    if (!m_painter.begin(m_pPrinter))
        return false;
    SelectPen(0);
    return true;
}

bool CPainterSurface::StartPage()
{
    // The painter's first page begins with the document.
    return m_painter.isActive();
}

void CPainterSurface::EndPage() { }

bool CPainterSurface::EndDoc()
{
    if (!m_pPrinter || !m_painter.isActive())
        return true;
    const bool bSent = m_painter.end();
    return bSent && m_pPrinter->printerState() != QPrinter::Error && m_pPrinter->printerState() != QPrinter::Aborted;
}

void CPainterSurface::AbortDoc()
{
    if (!m_pPrinter)
        return;
    m_pPrinter->abort();
    if (m_painter.isActive())
        m_painter.end();
}

void CPainterSurface::SelectFont(const std::string& family, int pixelHeight)
{
    if (!m_painter.isActive())
        return;
    QFont font(kit::InstalledFontFamily(family));
    font.setPixelSize(std::max(1, pixelHeight));
    font.setWeight(QFont::Normal);
    m_painter.setFont(font);
}

int CPainterSurface::LineHeight() const
{
    return m_painter.isActive() ? m_painter.fontMetrics().lineSpacing() : 0;
}

int CPainterSurface::TextWidth(const std::string& text) const
{
    return m_painter.isActive() ? m_painter.fontMetrics().horizontalAdvance(QString::fromStdString(text)) : 0;
}

int CPainterSurface::TextHeight() const
{
    return m_painter.isActive() ? m_painter.fontMetrics().height() : 0;
}

void CPainterSurface::SelectPen(int width)
{
    if (!m_painter.isActive())
        return;
    QPen pen(Qt::black);
    pen.setStyle(Qt::SolidLine);
    pen.setWidth(std::max(1, width));
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
}

void CPainterSurface::Rectangle(int left, int top, int right, int bottom)
{
    if (m_painter.isActive())
        m_painter.drawRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void CPainterSurface::Line(int x1, int y1, int x2, int y2)
{
    if (m_painter.isActive())
        m_painter.drawLine(x1, y1, x2, y2);
}

void CPainterSurface::Text(int x, int y, const std::string& text)
{
    if (m_painter.isActive())
        m_painter.drawText(x, y + m_painter.fontMetrics().ascent(), QString::fromStdString(text));
}
