#pragma once

// A page to draw on: the one interface through which a print-out is drawn,
// the same for the screen, the printer and the tests. Co-ordinates are the
// device's pixels with the origin at the top left; texts are placed by their
// top-left corner. A printer's surface also starts and ends its document and
// page; elsewhere those steps succeed and do nothing.

#include <string>

class CDrawSurface {
public:
    virtual ~CDrawSurface() = default;

    // Logical pixels per inch of the device.
    virtual int LogPixelsX() const = 0;
    virtual int LogPixelsY() const = 0;

    // The document and its page (a printer's; true elsewhere).
    virtual bool StartDoc(const std::string& name) = 0;
    virtual bool StartPage() = 0;
    virtual void EndPage() = 0;
    // False when the document could not be sent (the print job failed).
    virtual bool EndDoc() = 0;
    virtual void AbortDoc() = 0;

    // Selects a font by family name and character height in pixels, of
    // normal weight.
    virtual void SelectFont(const std::string& family, int pixelHeight) = 0;
    // The height of the selected font plus its external leading.
    virtual int LineHeight() const = 0;
    // The width a text takes in the selected font, and the height of the
    // font's characters (ascent and descent, no leading).
    virtual int TextWidth(const std::string& text) const = 0;
    virtual int TextHeight() const = 0;
    // Selects a solid black pen of this width in pixels; 0 selects the
    // device's own pen (black, one pixel).
    virtual void SelectPen(int width) = 0;

    // The outline of a rectangle from (left, top) to (right, bottom), a line,
    // and a text with its top-left corner at (x, y), with the selected pen
    // and font.
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    virtual void Text(int x, int y, const std::string& text) = 0;
};
