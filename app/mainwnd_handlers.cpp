// The server's logout notice ("1001") to the main window.

#include "app/mainwnd.h"

#include "app/net/mysocket.h"
#include "app/net/session.h"
#include "kit/seams.h"

#include <QTimer>

bool CMainWnd::OnPushLogout(const Json::Value&)
{
    kit::MessageBox(this, "注销成功", g_strBoxName, MB_OK);
    // The box ran a loop of its own: the socket is looked up again. Still
    // logged in, the session is not left without its socket.
    if (!g_pPushSocket)
        return true;
    g_pPushSocket->Close();
    if (!g_strKey.empty()) {
        // The logout runs after this receive call, not under its handler.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!g_strKey.empty())
                    OnPushLinkLost("the server logged the push connection out");
            },
            Qt::QueuedConnection);
    }
    return true;
}
