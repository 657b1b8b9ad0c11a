/*
 * Ends a window in the way its kind needs: DestroyWindow for a CUIWnd, Qt's deferred deletion
 * otherwise.
 */
#include "app/ownedwindow.h"

#include "kit/uiwnd.h"

void DestroyOwnedWindow(QObject* window)
{
    if (!window)
        return;
    if (auto* pWnd = qobject_cast<CUIWnd*>(window))
        pWnd->DestroyWindow();
    else
        window->deleteLater();
}
