// Position reports ("1007"): the session applies them to the records and
// gathers what changed; the presenter shows it.
#include "app/mainwnd.h"
#include "app/session/positionapplier.h"
#include "app/session/poster.h"

bool CMainWnd::OnPushPosition(const Json::Value& body)
{
    session::Change change;
    const bool goOn
        = session::ApplyPosition(body, m_state.strLastMessage, session::ServerPoster(), m_presenter, change);
    m_presenter.Show(change);
    return goOn;
}
