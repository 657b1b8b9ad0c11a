#pragma once

// TaskWatch: how a window that shows one task keeps it. The window holds the
// task's number only; Find looks the task up again and watches its card, and
// the window is told when that card is destroyed (its task deleted by a
// change notice, made again by a reload, or freed by a logout), so it can
// look again and close when the task is gone.

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>

class PlantRecords;
struct TaskRecord;

class TaskWatch {
public:
    // cardGone runs (in the owner's thread, with the owner alive) when the
    // watched card is destroyed.
    TaskWatch(QObject* owner, std::function<void()> cardGone);
    ~TaskWatch();
    TaskWatch(const TaskWatch&) = delete;
    TaskWatch& operator=(const TaskWatch&) = delete;

    // The task of this number in the records that has a card, or null; its
    // card is watched from now on.
    TaskRecord* Find(const PlantRecords& records, const std::string& taskNo);

private:
    QObject* m_pOwner;
    std::function<void()> m_cardGone;
    QPointer<QObject> m_pCard;
    QMetaObject::Connection m_connection;
    QMetaObject::Connection m_given;
    const QObject* m_pWatched = nullptr; // the card told about, for identity only
};

// Ends a window's modal run with IDCANCEL when it runs (a window whose task
// is gone).
class CUIWnd;
void CloseForGoneTask(CUIWnd& wnd);
