#include "kit/busycursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace kit {

void ShowBusyCursor(bool busy)
{
    if (!qApp || QThread::currentThread() != qApp->thread())
        return;
    // The cursor reaches the window system at once: no event is handled.
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace kit
