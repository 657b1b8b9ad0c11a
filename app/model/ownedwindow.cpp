#include "app/model/ownedwindow.h"

#include <QMetaObject>

void DestroyOwnedWindow(QObject* window)
{
    if (!window)
        return;
    // A kit window (CUIWnd) is destroyed through its DestroyWindow, which
    // runs its OnDestroy first; the model knows it by that name only.
    if (window->inherits("CUIWnd"))
        QMetaObject::invokeMethod(window, "DestroyWindow", Qt::DirectConnection);
    else
        window->deleteLater();
}
