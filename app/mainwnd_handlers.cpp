// Push handlers of the main window: the vehicle groups ("1009") and the
// vehicles ("1011"), applied by the session and shown by the presenter, and
// the server's logout notice ("1001").

#include "app/mainwnd.h"

#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/mysocket.h"
#include "app/net/session.h"
#include "app/session/vehicleapplier.h"
#include "kit/seams.h"

#include <QTimer>

bool CMainWnd::OnPushGroup(const Json::Value& body)
{
    session::Change change;
    const bool goOn = session::ApplyGroup(body, change);
    m_presenter.Show(change);
    return goOn;
}

bool CMainWnd::OnPushVehicle(const Json::Value& body)
{
    session::Change change;
    const bool goOn = session::ApplyVehicle(body, m_strLastMessage, change);
    m_presenter.Show(change);
    return goOn;
}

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

std::string CMainWnd::FormatVehicleLabel(const std::string& vehicleId)
{
    if (const VehicleRecord* v = FindVehicle(vehicleId))
        return v->code + "(" + v->nb_ID + ")";
    return {};
}
