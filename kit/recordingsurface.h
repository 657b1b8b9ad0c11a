#pragma once

// A drawing surface that draws nothing and records every step, for tests of
// what a print-out draws. Its resolution, its line height (a font's pixel
// height plus a fixed leading), its text widths (a fixed-pitch model) and the failure of its document or page steps
// are set by the test.

#include "kit/drawsurface.h"

#include <string>
#include <vector>

class CRecordingSurface : public CDrawSurface {
public:
    struct Step {
        enum class Kind { StartDoc, StartPage, EndPage, EndDoc, AbortDoc, Font, Pen, Rectangle, Line, Text };
        Kind kind = Kind::Text;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // a point, a line's ends or a rectangle's edges
        std::string text; // a text, a font's family or a document's name
        int nPen = 0; // the pen width selected at this step
        std::string font; // the font family selected at this step
        int nFontHeight = 0; // its pixel height
    };

    explicit CRecordingSurface(int dpiX = 96, int dpiY = 96, int leading = 2);

    // The document or page steps of a printer fail.
    void FailStartDoc(bool fail) { m_bFailDoc = fail; }
    void FailStartPage(bool fail) { m_bFailPage = fail; }
    // The printer does not take the finished document.
    void FailEndDoc(bool fail) { m_bFailEnd = fail; }

    const std::vector<Step>& Steps() const { return m_steps; }
    std::vector<Step> StepsOf(Step::Kind kind) const;
    // The texts drawn, in order.
    std::vector<std::string> Texts() const;
    // The first text step of this text, or null.
    const Step* FindText(const std::string& text) const;

    int LogPixelsX() const override { return m_nDpiX; }
    int LogPixelsY() const override { return m_nDpiY; }
    bool StartDoc(const std::string& name) override;
    bool StartPage() override;
    void EndPage() override;
    bool EndDoc() override;
    void AbortDoc() override;
    void SelectFont(const std::string& family, int pixelHeight) override;
    int LineHeight() const override { return m_nFontHeight + m_nLeading; }
    // A Chinese character is as wide as the font is high, any other half.
    int TextWidth(const std::string& text) const override;
    int TextHeight() const override { return m_nFontHeight; }
    void SelectPen(int width) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void Text(int x, int y, const std::string& text) override;

private:
    void Add(Step::Kind kind, int x1, int y1, int x2, int y2, const std::string& text);

    int m_nDpiX;
    int m_nDpiY;
    int m_nLeading;
    bool m_bFailDoc = false;
    bool m_bFailPage = false;
    bool m_bFailEnd = false;
    int m_nPen = 0;
    std::string m_strFont;
    int m_nFontHeight = 0;
    std::vector<Step> m_steps;
};
