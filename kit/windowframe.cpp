#include "kit/windowframe.h"

#include "kit/statictext.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

Qt::CursorShape EdgeCursor(Qt::Edges edges)
{
    const bool left = edges & Qt::LeftEdge;
    const bool right = edges & Qt::RightEdge;
    const bool top = edges & Qt::TopEdge;
    const bool bottom = edges & Qt::BottomEdge;
    if ((left && top) || (right && bottom))
        return Qt::SizeFDiagCursor;
    if ((right && top) || (left && bottom))
        return Qt::SizeBDiagCursor;
    if (left || right)
        return Qt::SizeHorCursor;
    return Qt::SizeVerCursor;
}

} // namespace

CWindowFrame::CWindowFrame(QWidget* window, int captionHeight)
    : QObject(window)
    , m_pWindow(window)
    , m_nCaptionHeight(captionHeight)
{
    window->installEventFilter(this);
    if (QWindow* handle = window->windowHandle())
        Watch(handle);
}

CWindowFrame::~CWindowFrame()
{
    ShowEdgeCursor({});
}

void CWindowFrame::SetResizable(bool resizable)
{
    m_bResizable = resizable;
    if (!resizable)
        ShowEdgeCursor({});
}

Qt::Edges CWindowFrame::EdgesAt(const QPoint& pos) const
{
    const Qt::WindowStates fixed = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
    if (!m_bResizable || (m_pWindow->windowState() & fixed))
        return {};
    const QRect area = m_pWindow->rect();
    if (!area.contains(pos))
        return {};
    Qt::Edges edges;
    if (pos.x() < area.left() + kBorder)
        edges |= Qt::LeftEdge;
    if (pos.x() > area.right() - kBorder)
        edges |= Qt::RightEdge;
    if (pos.y() < area.top() + kBorder)
        edges |= Qt::TopEdge;
    if (pos.y() > area.bottom() - kBorder)
        edges |= Qt::BottomEdge;
    return edges;
}

bool CWindowFrame::IsOnCaption(const QPoint& pos) const
{
    if (pos.y() >= m_nCaptionHeight || !m_pWindow->rect().contains(pos))
        return false;
    // A static text is part of the caption; any other control is not, even
    // disabled.
    QWidget* control = m_pWindow->childAt(pos);
    if (!control)
        return true;
    auto* text = qobject_cast<CStatic*>(control);
    return text && !text->GetNotify();
}

QPoint CWindowFrame::OnScreen(const QRect& want, const QRect& area)
{
    if (area.isEmpty())
        return want.topLeft();
    const int x = std::max(area.left(), std::min(want.left(), area.right() + 1 - want.width()));
    const int y = std::max(area.top(), std::min(want.top(), area.bottom() + 1 - want.height()));
    return { x, y };
}

QRect CWindowFrame::ScreenArea(const QWidget* window)
{
    const QRect place = window->frameGeometry();
    const QScreen* best = nullptr;
    int bestShare = 0;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect both = s->geometry() & place;
        const int share = both.width() * both.height();
        if (share > bestShare) {
            best = s;
            bestShare = share;
        }
    }
    if (!best)
        best = QGuiApplication::primaryScreen();
    return best ? best->availableGeometry() : QRect();
}

bool CWindowFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pWindow) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::WinIdChange:
            // The window system's window comes with the first show and again
            // when the window's flags change.
            Watch(m_pWindow->windowHandle());
            break;
        case QEvent::Hide:
        case QEvent::WindowBlocked: // a modal window took the mouse
            ShowEdgeCursor({});
            break;
        default:
            break;
        }
        return false;
    }
    if (watched == m_pHandle)
        return OnWindowMouse(event);
    return false;
}

void CWindowFrame::Watch(QWindow* handle)
{
    if (handle == m_pHandle)
        return;
    if (m_pHandle)
        m_pHandle->removeEventFilter(this);
    m_pHandle = handle;
    if (handle)
        handle->installEventFilter(this);
}

// The window system's mouse events of the whole window, before any of its
// controls takes them: the border around the controls is only a few pixels
// wide, and the pages of a window cover the rest.
bool CWindowFrame::OnWindowMouse(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint pos = e->position().toPoint();
        if (e->buttons() == Qt::NoButton) {
            m_bDragArmed = false;
            m_bDragging = false;
            ShowEdgeCursor(EdgesAt(pos));
            return false;
        }
        if (m_bDragging && (e->buttons() & Qt::LeftButton)) {
            // The window follows the pointer from its first pixel, by as far
            // as the pointer has gone since the press, and stays on the
            // screen.
            const QPoint global = e->globalPosition().toPoint();
            const QRect want(m_ptWindowAtPress + (global - m_ptPressGlobal), m_pWindow->frameGeometry().size());
            const QPoint at = OnScreen(want, ScreenArea(m_pWindow));
            if (at != m_pWindow->frameGeometry().topLeft())
                m_pWindow->move(at + (m_pWindow->pos() - m_pWindow->frameGeometry().topLeft()));
            return true;
        }
        if (m_bDragArmed && (e->buttons() & Qt::LeftButton)
            && (pos - m_ptPress).manhattanLength() >= QGuiApplication::styleHints()->startDragDistance()) {
            m_bDragArmed = false;
            m_pHandle->startSystemMove();
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        const QPoint pos = e->position().toPoint();
        if (const Qt::Edges edges = EdgesAt(pos)) {
            m_bDragArmed = false;
            m_pHandle->startSystemResize(edges);
            return true;
        }
        // The press reaches the window as well; a drag from it moves the
        // window: the window moves itself, following the pointer from its
        // first pixel, but the window manager takes a maximized one out of
        // that state and moves it.
        const bool bOnCaption = IsOnCaption(pos);
        const bool bMaximized = m_pWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
        m_bDragArmed = bOnCaption && m_bResizable && bMaximized;
        m_bDragging = bOnCaption && !(m_bResizable && bMaximized);
        m_ptPress = pos;
        m_ptPressGlobal = e->globalPosition().toPoint();
        m_ptWindowAtPress = m_pWindow->frameGeometry().topLeft();
        return false;
    }
    case QEvent::MouseButtonRelease:
        m_bDragArmed = false;
        m_bDragging = false;
        return false;
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton || !m_bResizable || !IsOnCaption(e->position().toPoint()))
            return false;
        m_bDragArmed = false;
        if (m_pWindow->isMaximized())
            m_pWindow->showNormal();
        else
            m_pWindow->showMaximized();
        return true;
    }
    case QEvent::Leave:
        ShowEdgeCursor({});
        return false;
    default:
        return false;
    }
}

void CWindowFrame::ShowEdgeCursor(Qt::Edges edges)
{
    if (edges == m_cursorEdges)
        return;
    if (!edges)
        QGuiApplication::restoreOverrideCursor();
    else if (!m_cursorEdges)
        QGuiApplication::setOverrideCursor(QCursor(EdgeCursor(edges)));
    else
        QGuiApplication::changeOverrideCursor(QCursor(EdgeCursor(edges)));
    m_cursorEdges = edges;
}
