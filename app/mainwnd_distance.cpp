// The route-length update: a vehicle reached the site of a task that had no
// route length, and the length it drove is sent to the server as the task's.

#include "app/mainwnd.h"

#include "app/net/session.h"
#include "app/session/poster.h"
#include "app/session/routelength.h"
#include "kit/seams.h"

void ChangeTransportDistance(QWidget* pParent, TaskRecord* pTask, const std::string& distance)
{
    if (const std::optional<std::string> refusal = SendTransportDistance(pTask, distance))
        kit::MessageBox(pParent, *refusal, g_strBoxName, MB_OK);
}

std::optional<std::string> SendTransportDistance(TaskRecord* pTask, const std::string& distance)
{
    return session::SendTransportDistance(session::ServerPoster(), pTask, distance);
}
