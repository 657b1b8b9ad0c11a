#include "kit/rangectrl.h"

#include "kit/controlutil.h"
#include "kit/seams.h"
#include "kit/types.h"

CProgressCtrl::CProgressCtrl(QWidget* parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
}

CScrollBar::CScrollBar(QWidget* parent) : QScrollBar(parent)
{
    connect(this, &QScrollBar::valueChanged, this, [this](int value) {
        NotifyInfo info;
        info.code = SB_POSCHANGED;
        info.item = value;
        kit::NotifyOwner(this, info);
    });
}

CDateTimeCtrl::CDateTimeCtrl(QWidget* parent) : QDateTimeEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setDateTime(kit::NowDateTime());
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!m_bSetting)
            kit::NotifyOwner(this, DTN_DATETIMECHANGE);
    });
}

std::time_t CDateTimeCtrl::GetTime() const
{
    return static_cast<std::time_t>(dateTime().toSecsSinceEpoch());
}

void CDateTimeCtrl::SetTime(std::time_t t)
{
    SetDateTime(QDateTime::fromSecsSinceEpoch(t));
}

void CDateTimeCtrl::SetDateTime(const QDateTime& t)
{
    m_bSetting = true;
    setDateTime(t);
    m_bSetting = false;
}
