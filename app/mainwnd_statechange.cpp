// A vehicle's dispatch state changed ("1014"): the session fetches its state
// ("StateData") and applies each document to the records; the presenter puts
// the vehicle's icon on its task's card, starts it again or takes it off.

#include "app/mainwnd.h"

#include "app/session/poster.h"
#include "app/session/stateapplier.h"

bool CMainWnd::OnPushStateChange(const Json::Value& body)
{
    session::Change change;
    const bool goOn = session::ApplyStateChangeMessage(body, session::ServerPoster(), m_presenter, change);
    m_presenter.Show(change);
    return goOn;
}
