#include "kit/rangectrl.h"

#include "kit/controlutil.h"
#include "kit/seams.h"
#include "kit/types.h"
#include "kit/uiwnd.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWheelEvent>

#include <algorithm>

CProgressCtrl::CProgressCtrl(QWidget* parent)
    : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
}

int CProgressCtrl::GetPos() const
{
    CUIWnd::BringOwnerUpToDate(this);
    return value();
}

CScrollBar::CScrollBar(QWidget* parent)
    : QScrollBar(parent)
{
    connect(this, &QScrollBar::valueChanged, this, [this](int value) {
        NotifyInfo info;
        info.code = SB_POSCHANGED;
        info.item = value;
        kit::NotifyOwner(this, info);
    });
    connect(this, &QAbstractSlider::actionTriggered, this, &CScrollBar::StepFromBuddy);
}

void CScrollBar::SetBuddy(QLineEdit* pBuddy)
{
    m_pBuddy = pBuddy;
}

void CScrollBar::StepFromBuddy(int action)
{
    // An inverted bar stands its maximum at the top: its upper arrow steps
    // up, as a spin button's does.
    if (!m_pBuddy && !invertedAppearance())
        return;
    int step = 0;
    switch (action) {
    case SliderSingleStepAdd:
        step = singleStep();
        break;
    case SliderSingleStepSub:
        step = -singleStep();
        break;
    case SliderPageStepAdd:
        step = pageStep();
        break;
    case SliderPageStepSub:
        step = -pageStep();
        break;
    default:
        return;
    }
    if (invertedAppearance())
        step = -step;
    // The action has moved the slider from the bar's own position, which
    // the edit may have left behind; it moves from the edit's number
    // instead, and the value follows when the action ends.
    const int from = BuddyPosition();
    {
        const QSignalBlocker blocker(this);
        setValue(from);
    }
    setSliderPosition(std::clamp(from + step, minimum(), maximum()));
}

int CScrollBar::BuddyPosition() const
{
    bool bNumber = false;
    const int buddy = m_pBuddy ? m_pBuddy->text().trimmed().toInt(&bNumber) : 0;
    return bNumber ? std::clamp(buddy, minimum(), maximum()) : value();
}

void CScrollBar::wheelEvent(QWheelEvent* event)
{
    if (!m_pBuddy && !invertedAppearance()) {
        QScrollBar::wheelEvent(event);
        return;
    }
    // A spin: each notch (120 eighths of a degree) is one line up or down.
    const QPoint angle = event->angleDelta();
    m_nWheelDelta += angle.y() != 0 ? angle.y() : angle.x();
    const int notches = m_nWheelDelta / 120;
    m_nWheelDelta -= notches * 120;
    event->accept();
    if (notches == 0 || !isEnabled())
        return;
    const int from = BuddyPosition();
    {
        const QSignalBlocker blocker(this);
        setValue(from);
    }
    setValue(std::clamp(from + notches * singleStep(), minimum(), maximum()));
}

CDateTimeCtrl::CDateTimeCtrl(QWidget* parent)
    : QDateTimeEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setDateTime(kit::NowDateTime());
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!m_bSetting)
            kit::NotifyOwner(this, DTN_DATETIMECHANGE);
    });
}

QRect CDateTimeCtrl::CalendarArrowRect() const
{
    // The edit with a calendar is drawn and hit as an editable combo.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
}

void CDateTimeCtrl::ShowCalendar()
{
    if (!calendarPopup() || !isEnabled() || isReadOnly() || CalendarShown())
        return;
    // The edit opens its calendar on a press on its arrow, and only there.
    const QPointF at = QRectF(CalendarArrowRect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QDateTimeEdit::mousePressEvent(&press);
}

bool CDateTimeCtrl::CalendarShown() const
{
    const QCalendarWidget* calendar = findChild<QCalendarWidget*>();
    return calendar && calendar->window() != window() && calendar->window()->isVisible();
}

void CDateTimeCtrl::keyPressEvent(QKeyEvent* event)
{
    const bool bAlt = event->modifiers() & Qt::AltModifier;
    if (calendarPopup()
        && ((event->key() == Qt::Key_F4 && !bAlt)
            || (bAlt && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)))) {
        ShowCalendar();
        event->accept();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

void CDateTimeCtrl::SetDateTime(const QDateTime& t)
{
    m_bSetting = true;
    setDateTime(t);
    m_bSetting = false;
}
