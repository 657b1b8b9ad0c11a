#pragma once

// The page window of the print preview: it draws the page on a white bitmap
// of 182 by 257 millimetres at the screen's resolution, shows the whole of it
// (smaller where the window is smaller than the page), and prints it on the
// system's default printer.

#include "dispatch/printparams.h"
#include "kit/uiwnd.h"

#include <QImage>

class CPrintWnd : public CUIWnd {
    Q_OBJECT
public:
    CPrintWnd();
    ~CPrintWnd() override;

    void SetSkinWindowId() override;

    // The routine and its parameters; the page count and the current page
    // are taken from them.
    void SetPrintData(PrintRoutine routine, const PrintParams& params);

    // The page as the preview shows it.
    QImage RenderPage() const;
    // Where the window shows the page: the whole page, as large as the
    // window holds it at its proportions, centred across.
    QRect PageRect(const QSize& page) const;
    // Asks, then prints the current page on the default printer.
    void Print();

    int m_nPageCount = 1;
    int m_nPage = 0;

protected:
    void OnPaint(QPainter& painter) override;
    void OnOK() override { }
    void OnCancel() override { }

private:
    QImage RenderPage(int dpiX, int dpiY) const;

    PrintRoutine m_pRoutine = nullptr;
    PrintParams m_params;
};
