/*
 * Stands in for a real drawing target: drawing and document calls go through Add, which appends an
 * entry to m_steps stamped with the pen and font selected at that moment. Failure flags set
 * beforehand decide what the document calls return, and the query methods read the list back.
 * Nothing clears the list, so it covers the surface's whole life.
 */
#include "kit/recordingsurface.h"

CRecordingSurface::CRecordingSurface(int dpiX, int dpiY, int leading)
    : m_nDpiX(dpiX)
    , m_nDpiY(dpiY)
    , m_nLeading(leading)
{
}

std::vector<CRecordingSurface::Step> CRecordingSurface::StepsOf(Step::Kind kind) const
{
    std::vector<Step> out;
    for (const Step& s : m_steps)
        if (s.kind == kind)
            out.push_back(s);
    return out;
}

std::vector<std::string> CRecordingSurface::Texts() const
{
    std::vector<std::string> out;
    for (const Step& s : m_steps)
        if (s.kind == Step::Kind::Text)
            out.push_back(s.text);
    return out;
}

// The pointer goes into m_steps, so recording a further step may move the storage and leave it
// dangling.
const CRecordingSurface::Step* CRecordingSurface::FindText(const std::string& text) const
{
    for (const Step& s : m_steps)
        if (s.kind == Step::Kind::Text && s.text == text)
            return &s;
    return nullptr;
}

void CRecordingSurface::Add(Step::Kind kind, int x1, int y1, int x2, int y2, const std::string& text)
{
    Step s;
    s.kind = kind;
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    s.text = text;
    s.nPen = m_nPen;
    s.font = m_strFont;
    s.nFontHeight = m_nFontHeight;
    m_steps.push_back(std::move(s));
}

bool CRecordingSurface::StartDoc(const std::string& name)
{
    // Recorded before the flag is looked at, so a failed start still shows as an attempt.
    Add(Step::Kind::StartDoc, 0, 0, 0, 0, name);
    return !m_bFailDoc;
}

bool CRecordingSurface::StartPage()
{
    Add(Step::Kind::StartPage, 0, 0, 0, 0, {});
    return !m_bFailPage;
}

void CRecordingSurface::EndPage()
{
    Add(Step::Kind::EndPage, 0, 0, 0, 0, {});
}

bool CRecordingSurface::EndDoc()
{
    Add(Step::Kind::EndDoc, 0, 0, 0, 0, {});
    return !m_bFailEnd;
}

void CRecordingSurface::AbortDoc()
{
    Add(Step::Kind::AbortDoc, 0, 0, 0, 0, {});
}

// Reads the text as UTF-8 bytes: ASCII adds half the font height, a lead byte the full height, and
// continuation bytes (0x80 to 0xBF) nothing. At height 20 an ASCII letter and a three-byte
// character give 10 + 20 = 30.
int CRecordingSurface::TextWidth(const std::string& text) const
{
    int width = 0;
    for (unsigned char c : text) {
        if (c < 0x80)
            width += m_nFontHeight / 2;
        else if (c >= 0xC0)
            width += m_nFontHeight;
    }
    return width;
}

void CRecordingSurface::SelectFont(const std::string& family, int pixelHeight)
{
    // Stored before Add, so that the Font step itself already carries the new font.
    m_strFont = family;
    m_nFontHeight = pixelHeight;
    Add(Step::Kind::Font, 0, 0, 0, 0, family);
}

void CRecordingSurface::SelectPen(int width)
{
    m_nPen = width;
    Add(Step::Kind::Pen, width, 0, 0, 0, {});
}

void CRecordingSurface::Rectangle(int left, int top, int right, int bottom)
{
    Add(Step::Kind::Rectangle, left, top, right, bottom, {});
}

void CRecordingSurface::Line(int x1, int y1, int x2, int y2)
{
    Add(Step::Kind::Line, x1, y1, x2, y2, {});
}

void CRecordingSurface::Text(int x, int y, const std::string& text)
{
    Add(Step::Kind::Text, x, y, 0, 0, text);
}
