#pragma once

// The frame of a skinned top-level window that the window manager does not
// frame: the skin draws the caption and the boxes, and this handles the rest.
// A press on the caption strip (the top of the window, outside its controls)
// and a drag move the window; a double click there maximizes or restores a
// resizable window, whose edges resize it while it is not maximized.

#include <QObject>
#include <QPoint>
#include <QPointer>

class QMouseEvent;
class QWidget;
class QWindow;

class CWindowFrame : public QObject {
    Q_OBJECT
public:
    // The frame of window (a top-level widget), which it watches; owned by it.
    CWindowFrame(QWidget* window, int captionHeight);
    ~CWindowFrame() override;

    void SetCaptionHeight(int height) { m_nCaptionHeight = height; }
    int CaptionHeight() const { return m_nCaptionHeight; }
    // Whether the edges resize the window and a double click on the caption
    // maximizes it (the main window, not a modal one).
    void SetResizable(bool resizable);
    bool IsResizable() const { return m_bResizable; }

    // The edges whose resize border holds a point of the window (none while
    // the window is maximized or not resizable).
    Qt::Edges EdgesAt(const QPoint& pos) const;
    // Whether a point of the window lies on the caption's background: in the
    // strip and on no control but a static text.
    bool IsOnCaption(const QPoint& pos) const;

    // Width of the resize border, in pixels.
    static constexpr int kBorder = 4;

    // Where a window at want stands so that it is on the screen's area: moved
    // in (not resized) by the least; one larger than the area keeps its top
    // left corner, and so its caption, on it.
    static QPoint OnScreen(const QRect& want, const QRect& area);
    // The area of the screen that holds most of the window (the primary
    // screen when none does).
    static QRect ScreenArea(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QWindow* handle);
    bool OnWindowMouse(QEvent* event);
    void ShowEdgeCursor(Qt::Edges edges);

    QWidget* m_pWindow;
    QPointer<QWindow> m_pHandle;
    int m_nCaptionHeight;
    bool m_bResizable = false;
    bool m_bDragArmed = false; // pressed on the caption, not moved yet
    bool m_bDragging = false; // a fixed-size window follows the pointer
    QPoint m_ptPress;
    QPoint m_ptPressGlobal; // where the press was on the screen
    QPoint m_ptWindowAtPress; // and where the window stood then
    Qt::Edges m_cursorEdges; // the edges whose cursor is shown
};
