#pragma once

// The drawing surface over a QPainter: on an image or a widget (the painter
// is active from construction), or on a printer (the painter begins with the
// document, StartDoc, and ends with it). Fonts are looked up through
// kit::InstalledFontFamily, so that the Chinese font names of the print-out
// find the CJK font installed on the machine.

#include "kit/drawsurface.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QStringList>

class QPaintDevice;
class QPrinter;

namespace kit {

// The family installed for a font name: the Chinese "宋体" (and its usual
// Latin names) becomes the first serif CJK font installed (Noto Serif CJK SC,
// AR PL UMing), "黑体" the first sans one (WenQuanYi Zen Hei, Noto Sans CJK
// SC), each the other kind when none of its own is there; any other name
// stays as it is.
QString InstalledFontFamily(const std::string& name);
// The same among the families given.
QString InstalledFontFamily(const std::string& name, const QStringList& families);

} // namespace kit

class CPainterSurface : public CDrawSurface {
public:
    explicit CPainterSurface(QPaintDevice& device);
    explicit CPainterSurface(QPrinter& printer);
    ~CPainterSurface() override;
    CPainterSurface(const CPainterSurface&) = delete;
    CPainterSurface& operator=(const CPainterSurface&) = delete;

    int LogPixelsX() const override;
    int LogPixelsY() const override;
    bool StartDoc(const std::string& name) override;
    bool StartPage() override;
    void EndPage() override;
    bool EndDoc() override;
    void AbortDoc() override;
    void SelectFont(const std::string& family, int pixelHeight) override;
    int LineHeight() const override;
    int TextWidth(const std::string& text) const override;
    int TextHeight() const override;
    void SelectPen(int width) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void Text(int x, int y, const std::string& text) override;

private:
    QPaintDevice& m_device;
    QPrinter* m_pPrinter = nullptr;
    QPainter m_painter;
};
