// Position reports ("1007"): the session applies them to the records and
// gathers what changed; the presenter shows it. What stays here is the
// main window's own part: the announcement's pop-up and its timer.
#include "app/mainwnd.h"
#include "app/session/positionapplier.h"
#include "app/session/poster.h"
#include "app/support/logs.h"

namespace {

// The time after which the alarm pop-up of an announcement is hidden.
constexpr int kAnnouncementTimer = CMainWnd::kAlarmPopupTimer;
constexpr int kAnnouncementMs = 10000;

} // namespace

bool CMainWnd::OnPushPosition(const Json::Value& body)
{
    session::Change change;
    const bool goOn = session::ApplyPosition(body, m_strLastMessage, session::ServerPoster(), m_presenter, change);
    m_presenter.Show(change);
    return goOn;
}

void CMainWnd::Announce(const std::string& text, const std::string& inOutLine)
{
    m_strAnnouncement = text;
    KillTimer(kAnnouncementTimer);
    SetTimer(kAnnouncementTimer, kAnnouncementMs);
    ShowAlarmPopup(text);
    WriteInOutLog(inOutLine);
}

void CMainWnd::SendPlantArrivalDatagram(const std::string& text)
{
    m_presenter.SendPlantArrivalDatagram(text);
}

void CMainWnd::QueueRouteLengthRefusal(const std::string& taskNo, const std::string& text)
{
    m_presenter.QueueRefusalBox(taskNo, text);
}
