/*
 * Draws text, lines and boxes through one QPainter, whose active state decides what every call
 * does. On an image or widget it is active from construction; on a printer only between StartDoc
 * and EndDoc or AbortDoc. While it is inactive, drawing and selecting do nothing and text measures
 * are 0, so fonts and pens for a print-out must be selected after StartDoc. Font names pass
 * through a lookup that swaps known Chinese faces for an installed CJK family.
 */
#include "kit/paintersurface.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPrinter>

namespace kit {

namespace {

// Compares exactly, case included: "simsun" does not match "SimSun".
bool IsOneOf(const std::string& name, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

// The CJK families of each face, the likeliest first.
constexpr std::initializer_list<const char*> kSerifFamilies
    = { "Noto Serif CJK SC", "AR PL UMing CN", "AR PL UMing TW", "AR PL SungtiL GB" };
constexpr std::initializer_list<const char*> kSansFamilies
    = { "WenQuanYi Zen Hei", "Noto Sans CJK SC", "WenQuanYi Micro Hei", "Droid Sans Fallback" };

} // namespace

QString InstalledFontFamily(const std::string& name, const QStringList& families)
{
    const bool bSong = IsOneOf(name, { "宋体", "新宋体", "SimSun", "NSimSun" });
    const bool bHei = IsOneOf(name, { "黑体", "SimHei" });
    if (!bSong && !bHei)
        return QString::fromStdString(name);
    // A Song face is printed in a serif CJK font, a Hei face in a sans one;
    // either takes the other kind when its own is not installed.
    const auto& first = bSong ? kSerifFamilies : kSansFamilies;
    const auto& second = bSong ? kSansFamilies : kSerifFamilies;
    // The face's own kind is searched through before the other: "SimHei" with only "AR PL UMing
    // CN" installed finds nothing in the sans list and then takes that serif font.
    for (const auto* list : { &first, &second }) {
        for (const char* pszFamily : *list) {
            const QString family = QString::fromUtf8(pszFamily);
            if (families.contains(family))
                return family;
        }
    }
    // None of the families is there; the name is returned all the same, and Qt substitutes a font
    // for it.
    return QString::fromUtf8("WenQuanYi Zen Hei");
}

QString InstalledFontFamily(const std::string& name)
{
    // Read once, at the first call; fonts installed later are not seen until the program restarts.
    static const QStringList installed = QFontDatabase::families();
    return InstalledFontFamily(name, installed);
}

} // namespace kit

CPainterSurface::CPainterSurface(QPaintDevice& device)
    : m_device(device)
{
    m_painter.begin(&m_device);
    SelectPen(0);
}

// The painter stays inactive, but the resolution can already be asked for, since m_device is the
// printer itself.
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
    // A document is already open; it is left as it is.
    if (m_painter.isActive())
        return false;
    m_pPrinter->setDocName(QString::fromStdString(name));
    if (!m_painter.begin(m_pPrinter))
        return false;
    // Beginning resets the painter's state, so the pen and empty brush are set anew for each
    // document.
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
    // Nothing to end counts as success; on an image or widget the painter stays active for further
    // drawing.
    if (!m_pPrinter || !m_painter.isActive())
        return true;
    const bool bSent = m_painter.end();
    // The state is read after end(), as the printer may fail while finishing the job.
    return bSent && m_pPrinter->printerState() != QPrinter::Error && m_pPrinter->printerState() != QPrinter::Aborted;
}

void CPainterSurface::AbortDoc()
{
    if (!m_pPrinter)
        return;
    // Aborted before the painter ends, since ending it first would complete the job.
    m_pPrinter->abort();
    if (m_painter.isActive())
        m_painter.end();
}

void CPainterSurface::SelectFont(const std::string& family, int pixelHeight)
{
    if (!m_painter.isActive())
        return;
    QFont font(kit::InstalledFontFamily(family));
    // Qt refuses pixel sizes of 0 or less, so those become 1.
    font.setPixelSize(std::max(1, pixelHeight));
    font.setWeight(QFont::Normal);
    m_painter.setFont(font);
}

int CPainterSurface::LineHeight() const
{
    // Includes the leading between lines, which TextHeight leaves out.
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
    // This QRect constructor includes both corners, hence the 1 taken off: left 10 and right 30
    // give a width of 20, not 21.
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
    // Qt places text by its baseline, while y is the top: with an ascent of 12, y 100 draws at
    // 112.
    if (m_painter.isActive())
        m_painter.drawText(x, y + m_painter.fontMetrics().ascent(), QString::fromStdString(text));
}
