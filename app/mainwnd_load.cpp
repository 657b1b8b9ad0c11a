// The full load of the main window: every record of the plant in one
// "alldata" request, with the rows, tree items, cards and icons that show
// them.

#include "app/mainwnd.h"

#include "app/alldataload.h"
#include "app/model/loadrules.h"
#include "app/model/records.h"
#include "app/net/session.h"
#include "app/noticepageanswers.h"
#include "app/session/alldataapplier.h"
#include "app/support/logs.h"
#include "dispatch/taskcardwnd.h"
#include "kit/seams.h"
#include "records/driversearchwnd.h"
#include "records/markerwnd.h"

#include <QCoreApplication>
#include <QPointer>

#include <exception>
#include <malloc.h>
#include <utility>
#include <vector>

void CMainWnd::EmptyLoadedRecords()
{
    session::Change change;
    session::EmptyLoadedRecords(m_pDriverSearch ? &m_pDriverSearch->m_vecDrivers : nullptr, m_state.nTaskCount, change);
    m_presenter.Show(change);
}

bool CMainWnd::LoadAllData(std::string* pFailure)
{
    // The cards of the tasks before are given up with their tasks and
    // deleted through the event loop; the load (run from the login window,
    // never from a card) deletes them here already, so that two boards of
    // cards are not held while the new one is made. Under a nested loop (a
    // menu or a window of a card may be open) they wait for the event loop.
    std::vector<QPointer<CTaskCardWnd>> oldCards;
    for (const TaskRecord* p = g_pTaskHead; p && kit::ModalDepth() == 0; p = p->next)
        if (p->card)
            oldCards.emplace_back(p->card.get());
    EmptyLoadedRecords();
    for (const QPointer<CTaskCardWnd>& pCard : oldCards)
        if (pCard)
            QCoreApplication::sendPostedEvents(pCard, QEvent::DeferredDelete);
    {
        net::Reply reply = PostAllData(TakeReplyRoom());
        if (reply.outcome == net::Outcome::PostFailed) {
            EndFullLoad();
            const char* text = "连接服务器失败，请重试！";
            if (!m_state.bReconnect)
                kit::MessageBox(this, text, g_strBoxName, MB_OK);
            if (pFailure)
                *pFailure = text;
            return false;
        }
        // A refusal ("会话已失效") or a reply that cannot be read loads
        // nothing: the login fails with the server's word.
        if (std::string failure = AllDataFailure(reply.Documents()); !failure.empty()) {
            WriteTraceLog("alldata not loaded: " + failure);
            KeepReplyRoom(std::move(reply.text));
            EndFullLoad();
            if (pFailure)
                *pFailure = std::move(failure);
            return false;
        }
        NoticePageAnswers pages(*this);
        ApplyAllData(reply, m_presenter, pages, m_state.nTaskCount, LoadPolicy::Fresh);
        KeepReplyRoom(std::move(reply.text));
    }
    EndFullLoad();
    // The marker page's map of the session before showed its markers and
    // drawings: it starts again with this session's.
    if (m_pMarkerWnd && m_pMarkerWnd->IsCreated())
        m_pMarkerWnd->ReloadMap();
    // The load's temporaries (the reply, the parsed documents, the rows on
    // their way to the lists) are gone: the pages they leave free amid the
    // heap go back to the system rather than stay with the process.
    malloc_trim(0);
    return true;
}

void CMainWnd::ReloadAllData()
{
    // Nobody is logged in: there is no session to load for.
    if (g_strKey.empty())
        return;
    net::Reply reply = PostAllData(TakeReplyRoom());
    if (reply.outcome != net::Outcome::PostFailed) {
        try {
            NoticePageAnswers pages(*this);
            ApplyAllData(reply, m_presenter, pages, m_state.nTaskCount, LoadPolicy::Update);
        } catch (const std::exception& e) {
            WriteTraceLog(std::string("reload ended: ") + e.what());
        }
    }
    KeepReplyRoom(std::move(reply.text));
    session::EndReload();
}

std::string CMainWnd::TakeReplyRoom()
{
    std::string room;
    room.swap(m_strReplyRoom);
    room.clear();
    return room;
}

void CMainWnd::KeepReplyRoom(std::string&& text)
{
    text.clear();
    m_strReplyRoom.swap(text);
}

void CMainWnd::EndFullLoad()
{
    session::Change change;
    session::EndFullLoad(change);
    m_presenter.Show(change);
}
