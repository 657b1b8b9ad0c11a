#include "app/alarmpopup.h"

#include "dispatch/alarmwnd.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/mystatic.h"
#include "rules/boardrules.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

constexpr int kMenuBarHeight = 100; // the menu bar above every page

} // namespace

void AlarmPopup::SetPages(CAlarmWnd* pAlarm, CDispatchBoardWnd* pBoard, CCarStateWnd* pStrip)
{
    m_pAlarm = pAlarm;
    m_pBoard = pBoard;
    m_pStrip = pStrip;
}

std::vector<QRect> AlarmPopup::KeepClear(bool bCards) const
{
    // What a dispatcher reads on the board and the strip: every text and
    // number (a caption as far as its text goes), every field, button and
    // vehicle icon, where it shows.
    const QWidget* const pWindow = &m_window;
    std::vector<QRect> keep;
    const auto addOne = [&](const QWidget* w) {
        if (!w->isVisibleTo(pWindow) || w->width() <= 2 || w->height() <= 2)
            return;
        QRect r = w->rect();
        if (const auto* pLabel = qobject_cast<const QLabel*>(w)) {
            if (pLabel->text().trimmed().isEmpty())
                return;
            const int textWidth = std::min(r.width(), pLabel->fontMetrics().horizontalAdvance(pLabel->text()) + 4);
            const Qt::Alignment align = pLabel->alignment();
            if (align & Qt::AlignRight)
                r.setLeft(r.right() + 1 - textWidth);
            else if (align & Qt::AlignHCenter)
                r = QRect(r.center().x() - textWidth / 2, r.top(), textWidth, r.height());
            else
                r.setWidth(textWidth);
        } else if (!qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QLineEdit*>(w)
            && !qobject_cast<const QComboBox*>(w) && !qobject_cast<const CMyStatic*>(w)) {
            return;
        }
        // Clipped by the windows it stands in (a card scrolled out of the
        // panel shows nothing).
        QRect shown(w->mapTo(pWindow, r.topLeft()), r.size());
        for (const QWidget* p = w->parentWidget(); p && p != pWindow; p = p->parentWidget())
            shown &= QRect(p->mapTo(pWindow, QPoint(0, 0)), p->size());
        if (!shown.isEmpty())
            keep.push_back(shown);
    };
    const auto add = [&](const QWidget* pPage) {
        if (!pPage || !pPage->isVisible())
            return;
        for (const QWidget* w : pPage->findChildren<QWidget*>())
            addOne(w);
    };
    const CDispatchBoardWnd* pBoard = m_pBoard;
    const QWidget* pCards = pBoard ? pBoard->m_wndCards.viewport() : nullptr;
    if (bCards) {
        add(pCards);
    } else {
        add(m_pStrip.data());
        // The board's row above the cards.
        if (pBoard && pBoard->isVisible())
            for (QWidget* w : pBoard->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (w != &pBoard->m_wndCards)
                    addOne(w);
    }
    return keep;
}

void AlarmPopup::ShowAlarmPopup(const std::string& text)
{
    CAlarmWnd* pAlarm = m_pAlarm;
    if (!pAlarm || !pAlarm->IsCreated())
        return;
    // At the lower right of the pages, or the place nearest it that covers
    // no text or number of the board and the strip. A child of the window,
    // it stays under every modal window and box.
    const QRect main = m_window.rect();
    const QSize size = pAlarm->size();
    pAlarm->ShowWindow(SW_HIDE);
    const QRect pages(
        main.left(), main.top() + kMenuBarHeight, main.width(), std::max(0, main.height() - kMenuBarHeight));
    const QRect place = boardrules::PlaceAlarmPopup(pages, size, KeepClear(true), KeepClear(false));
    pAlarm->MoveWindow(place.x(), place.y(), size.width(), size.height(), true);
    pAlarm->ShowAlarmText(text);
    pAlarm->ShowWindow(SW_SHOW);
    pAlarm->raise();
}
