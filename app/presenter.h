#pragma once

// Shows what the session changed: one value of changes, gathered by a receive
// call, a load or a notice, shown once when it is over. The presenter also
// answers the session's questions about the board (where an icon has come),
// and keeps what waits for the event loop to come back: the status strip's
// layout, the monitor tree's refill and the boxes shown after the call.

#include "app/net/datagramtarget.h"
#include "app/session/change.h"
#include "app/session/iconboard.h"

#include <map>
#include <string>
#include <vector>

class CMainWnd;

class Presenter final : public session::IconBoard {
public:
    explicit Presenter(CMainWnd& mainWnd);
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Shows the value and empties it. Records named by key are looked up
    // again: a message of the call may have removed them.
    void Show(session::Change& change);

    bool FindIcon(const TaskRecord& task, const std::string& vehicleId, TripIcon& icon) const override;
    bool HasCard(const TaskRecord& task) const override;

    // A box of a refused route length, shown once the receive call has
    // returned, once per task and text until it is shown.
    void QueueRefusalBox(const std::string& taskNo, const std::string& text);
    // The refusals not shown yet are not shown (the session ended).
    void DropRefusalBoxes() { m_refusalBoxes.clear(); }
    // A box of a change notice, shown once the receive call has returned.
    void QueueNoticeBox(const std::string& text);
    // The status strip builds the icons of a whole state group: a burst of
    // changes lays it out once, a quarter of a second after the first.
    void LayOutStripSoon();
    // The groups and vehicles arrive one message each after the login: the
    // monitor page's tree is filled once, when the burst is over.
    void RefillMonitorTreeSoon();
    // The plant-arrival datagram (GBK) to SendServer:SendPort of conf.ini;
    // nothing without a SendServer.
    void SendPlantArrivalDatagram(const std::string& text);
    // The datagram's receiver is looked up again (each login).
    void ForgetDatagramReceiver() { m_datagramTarget.Forget(); }

private:
    void ShowTreeItems(const std::vector<session::TreeItem>& items);
    void ApplyIconOps(const std::vector<session::IconOp>& ops);
    void RedrawCards(const std::vector<std::string>& taskNos);
    void MoveIcons(const std::map<session::IconKey, session::IconPlace>& moves);
    void ShowMonitorRows(const std::map<std::string, session::MonitorCells>& rows);
    void ShowCounters(int nAlarms, int nInfos);
    void FillCards(const std::vector<std::string>& taskNos);
    void SetBoardCaption(int id, const std::string& text);

    CMainWnd& m_main;
    CDatagramTarget m_datagramTarget;
    std::vector<session::AfterBox> m_refusalBoxes;
    bool m_bRefusalBoxesQueued = false;
    std::vector<std::string> m_noticeBoxes;
    bool m_bNoticeBoxesQueued = false;
    bool m_bStripQueued = false;
    bool m_bMonitorTreeQueued = false;
};
