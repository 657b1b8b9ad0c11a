/*
 * Runs a nested event loop until finished() holds or the user cancels. Wakes from the worker, a
 * ticker and a one-second timer all lead to one refresh step, which does a piece of work, asks
 * whether it is done and updates the box. Waits can nest: the outermost installs an
 * application-wide event filter and removes it at the end, while each wait has its own entry in a
 * shared stack of boxes.
 */
#include "kit/guardedwait.h"

#include "kit/heldcalls.h"
#include "kit/seams.h"
#include "kit/waitbox.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <utility>
#include <vector>

namespace kit {

namespace {

// The box appears after this long.
constexpr int kBoxAfterMs = 1000;
// Its seconds are brought up to date this often.
constexpr int kTickMs = 250;

// One entry for each running wait, innermost last; it stays null until that wait shows its box.
std::vector<QPointer<CWaitBox>>& Boxes()
{
    static std::vector<QPointer<CWaitBox>> boxes;
    return boxes;
}

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

// What was to be deleted while a wait ran: deleted after it.
std::vector<QPointer<QObject>>& DeleteAfter()
{
    static std::vector<QPointer<QObject>> objects;
    return objects;
}

// Lets input and close requests reach the innermost wait box only, and
// keeps deferred deletes for after the wait.
class InputGate : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Swallowing the event keeps the object alive; the end of the outermost wait calls
        // deleteLater on it again.
        if (event->type() == QEvent::DeferredDelete) {
            DeleteAfter().emplace_back(watched);
            return true;
        }
        const bool input = IsUserInput(event->type());
        if (!input && event->type() != QEvent::Close)
            return false;
        // Before a box is visible there is none to let through, so all user input is dropped.
        CWaitBox* box = CurrentWaitBox();
        if (box && InBox(watched, box))
            return false;
        // A close request (the window manager's close box) is refused; a
        // window the program closes itself is not asked here.
        if (!input) {
            if (!event->spontaneous())
                return false;
            event->ignore();
        }
        return true;
    }

private:
    static bool InBox(QObject* watched, CWaitBox* box)
    {
        if (watched->isWidgetType())
            return static_cast<QWidget*>(watched)->window() == box;
        // Input reaches the box's native window before its widgets, so that window has to pass as
        // well or no click would arrive.
        if (watched->isWindowType())
            return watched == box->windowHandle();
        return false;
    }
};

int s_nDepth = 0;
InputGate* s_pGate = nullptr;

} // namespace

CWaitBox* CurrentWaitBox()
{
    // An inner wait whose box is not up yet is skipped, so an outer wait's visible box can be the
    // answer.
    for (auto it = Boxes().rbegin(); it != Boxes().rend(); ++it)
        if (*it && (*it)->isVisible())
            return *it;
    return nullptr;
}

int GuardedWaitDepth()
{
    return s_nDepth;
}

bool WaitGuarded(const GuardedWait& wait)
{
    // With a step set the loop is entered even if the work is done, so that the step runs at least
    // once.
    if (!wait.step && wait.finished())
        return true;
    const ModalScope modal;
    const HoldCallsScope held;
    if (s_nDepth++ == 0 && qApp) {
        s_pGate = new InputGate;
        qApp->installEventFilter(s_pGate);
    }

    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    bool givenUp = false;
    QPointer<CWaitBox> box;
    bool arrow = false;
    Boxes().push_back(nullptr);
    // An index and not a reference: a nested wait pushes its own entry and may move the vector's
    // storage.
    const std::size_t slot = Boxes().size() - 1;

    auto refresh = [&] {
        if (wait.step)
            wait.step();
        if (wait.finished()) {
            loop.quit();
            return;
        }
        if (clock.elapsed() < kBoxAfterMs)
            return;
        if (!box) {
            box = new CWaitBox(ModalParent(nullptr));
            // The busy cursor gives way to the arrow: the box takes a click.
            QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
            arrow = true;
            box->CancelButton()->setVisible(wait.cancellable);
            Boxes()[slot] = box;
            // A box without a cancel button can still be rejected, by Escape for example; it is
            // then shown again and the wait goes on.
            QObject::connect(box, &QDialog::rejected, &loop, [&] {
                if (!wait.cancellable) {
                    box->show();
                    return;
                }
                givenUp = true;
                loop.quit();
            });
        }
        // Whole seconds: 2750 ms are shown as 2.
        box->Show(wait.text(), static_cast<int>(clock.elapsed() / 1000));
    };
    QTimer ticker;
    ticker.setInterval(kTickMs);
    QObject::connect(&ticker, &QTimer::timeout, &loop, refresh);
    QTimer first;
    first.setSingleShot(true);
    QObject::connect(&first, &QTimer::timeout, &loop, refresh);

    // The wake may come from another thread, so it only queues refresh into the loop's thread.
    wait.setWake([&loop, &refresh] { QMetaObject::invokeMethod(&loop, refresh, Qt::QueuedConnection); });
    if (wait.step)
        QMetaObject::invokeMethod(&loop, refresh, Qt::QueuedConnection);
    // Asked again because the work may have ended before the wake was handed in; the loop would
    // then idle until the next tick.
    if (wait.step || !wait.finished()) {
        ticker.start();
        first.start(kBoxAfterMs);
        // Pushed bytes wait in their socket until the wait is over.
        loop.exec(QEventLoop::ExcludeSocketNotifiers);
    }
    // The wake refers to loop and refresh in this frame, so it has to be taken back before they
    // go.
    wait.setWake(nullptr);
    ticker.stop();
    first.stop();

    if (box) {
        box->hide();
        delete box.data();
    }
    if (arrow)
        QGuiApplication::restoreOverrideCursor();
    Boxes().pop_back();
    if (--s_nDepth == 0 && s_pGate) {
        delete s_pGate;
        s_pGate = nullptr;
        // The filter is gone by now, so these deletes go through. The list is emptied first, and
        // objects destroyed meanwhile are null and skipped.
        for (const QPointer<QObject>& object : std::exchange(DeleteAfter(), {}))
            if (object)
                object->deleteLater();
    }
    // Work that finished despite a cancel still counts as done.
    return !givenUp || wait.finished();
}

} // namespace kit
