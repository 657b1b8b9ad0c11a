#include "dispatch/taskwatch.h"

#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "dispatch/taskcardwnd.h"
#include "kit/uiwnd.h"

TaskWatch::TaskWatch(QObject* owner, std::function<void()> cardGone)
    : m_pOwner(owner)
    , m_cardGone(std::move(cardGone))
{
}

TaskWatch::~TaskWatch()
{
    QObject::disconnect(m_connection);
}

TaskRecord* TaskWatch::Find(const std::string& taskNo)
{
    TaskRecord* pTask = taskNo.empty() ? nullptr : FindTask(g_pTaskHead, taskNo);
    CTaskCardWnd* pCard = pTask ? pTask->card.get() : nullptr;
    if (!pCard)
        return nullptr;
    if (m_pCard != pCard) {
        QObject::disconnect(m_connection);
        m_pCard = pCard;
        m_connection = QObject::connect(pCard, &QObject::destroyed, m_pOwner, [this] {
            m_pCard = nullptr;
            if (m_cardGone)
                m_cardGone();
        });
    }
    return pTask;
}

void CloseForGoneTask(CUIWnd& wnd)
{
    if (wnd.IsModalRunning())
        wnd.EndDialog(IDCANCEL);
}
