#include "dispatch/taskwatch.h"

#include "app/model/plantrecords.h"
#include "app/model/records.h"
#include "dispatch/taskcardwnd.h"
#include "kit/heldcalls.h"
#include "kit/uiwnd.h"

TaskWatch::TaskWatch(QObject* owner, std::function<void()> cardGone)
    : m_pOwner(owner)
    , m_cardGone(std::move(cardGone))
{
}

TaskWatch::~TaskWatch()
{
    QObject::disconnect(m_connection);
    QObject::disconnect(m_given);
}

TaskRecord* TaskWatch::Find(const PlantRecords& records, const std::string& taskNo)
{
    TaskRecord* pTask = taskNo.empty() ? nullptr : records.FindTask(taskNo);
    CTaskCardWnd* pCard = pTask ? pTask->card.get() : nullptr;
    if (!pCard)
        return nullptr;
    if (m_pCard != pCard) {
        QObject::disconnect(m_connection);
        QObject::disconnect(m_given);
        m_pCard = pCard;
        m_pWatched = pCard;
        // Given up (its widget may outlive a running loop) or deleted with
        // its parent, whichever comes first; told from the event loop, once
        // the change that removed it (a new card of a reload) is complete.
        const auto gone = [this, card = static_cast<const QObject*>(pCard)] {
            if (m_pWatched != card)
                return;
            QObject::disconnect(m_connection);
            QObject::disconnect(m_given);
            m_pCard = nullptr;
            m_pWatched = nullptr;
            if (m_cardGone)
                m_cardGone();
        };
        // The queued call waits like every other while a post waits.
        const auto held = [owner = m_pOwner, gone] { kit::RunOrHold(owner, gone); };
        m_connection = QObject::connect(pCard, &QObject::destroyed, m_pOwner, held, Qt::QueuedConnection);
        m_given = QObject::connect(pCard, &CUIWnd::Destroyed, m_pOwner, held, Qt::QueuedConnection);
    }
    return pTask;
}

void CloseForGoneTask(CUIWnd& wnd)
{
    if (wnd.IsModalRunning())
        wnd.EndDialog(IDCANCEL);
}
