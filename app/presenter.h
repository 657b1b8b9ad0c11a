#pragma once

// Shows what the session changed: one value of changes, gathered by a receive
// call, a load or a notice, shown once when it is over. The presenter also
// answers the session's questions about the board (where an icon has come),
// and keeps what waits for the event loop to come back: the status strip's
// layout, the monitor tree's refill and the boxes shown after the call.

#include "app/net/datagramtarget.h"
#include "app/pagepresenter.h"
#include "app/session/change.h"
#include "app/session/iconboard.h"
#include "app/session/sessionstate.h"
#include "kit/queuedonce.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CCarManageWnd;
class CCarStateWnd;
class CContractWnd;
class CCustomerEditWnd;
class CCustomerSearchWnd;
class CDispatchBoardWnd;
class CDriverSearchWnd;
class CMarkerWnd;
class CMonitorWnd;
class CTaskSheetWnd;
class TreeIndex;
struct VehicleRecord;

// The pages the presenter shows on; a page left null is skipped.
struct PresenterPages {
    CDispatchBoardWnd* pBoard = nullptr;
    CCarStateWnd* pStrip = nullptr;
    CMonitorWnd* pMonitor = nullptr;
    CContractWnd* pContract = nullptr;
    CTaskSheetWnd* pTaskSheet = nullptr;
    CCustomerSearchWnd* pCustomerSearch = nullptr;
    CCustomerEditWnd* pCustomerEdit = nullptr;
    CDriverSearchWnd* pDriverSearch = nullptr;
    CCarManageWnd* pCarManage = nullptr;
    CMarkerWnd* pMarkers = nullptr;
};

class Presenter final : public session::IconBoard, public PagePresenter {
public:
    Presenter();
    ~Presenter() override;
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // The pages shown on, given when the main window has made them.
    void SetPages(const PresenterPages& pages) { m_pages = pages; }
    const PresenterPages& Pages() const { return m_pages; }
    // The counters written; without them none is.
    void SetState(session::SessionState* pState) { m_pState = pState; }
    // The window the boxes shown after a call stand over; without it the
    // boxes and the delayed layouts are not queued.
    void SetBoxParent(QWidget* pParent) { m_pBoxParent = pParent; }
    // Shows an announcement's text in the alarm pop-up (and keeps it there
    // for its time); without it the text is only kept and logged.
    void SetAnnouncer(std::function<void(const std::string& text)> announcer) { m_announcer = std::move(announcer); }

    // Shows the value and empties it. Records named by key are looked up
    // again: a message of the call may have removed them.
    void Show(session::Change& change);

    bool FindIcon(const TaskRecord& task, const std::string& vehicleId, TripIcon& icon) const override;
    bool HasCard(const TaskRecord& task) const override;

    // The refusals of route lengths not shown yet are not shown (the
    // session ended).
    void DropRefusalBoxes();
    // An arrival or departure: the latest announcement, shown in the alarm
    // pop-up and written to the in/out log as inOutLine.
    void Announce(const std::string& text, const std::string& inOutLine);
    // The plant-arrival datagram (GBK) to SendServer:SendPort of conf.ini;
    // nothing without a SendServer.
    void SendPlantArrivalDatagram(const std::string& text);
    // A load runs: the tree items it gives are filed as they come, and go
    // into the contract and task trees in one change when it is over.
    void BeginLoad();
    void EndLoad();
    // The datagram's receiver is looked up again (each login).
    void ForgetDatagramReceiver() { m_datagramTarget.Forget(); }

    // The page refills from the record lists: each rebuilds its control from
    // nothing; on empty lists they empty the pages. None sends a request.
    // The customer list of the records page (each customer above the ones
    // before it) and its name filter.
    void RefillCustomerList() override;
    // The contract page's tree: customers at the top level, their contracts
    // under them.
    void RefillContractTree() override;
    // The monitor page's vehicle tree (groups, their vehicles) and its
    // information list; a page without a tree gets only the list.
    void RefillMonitorTree();
    // The task page's tree: customer, contract, "RWD" + number.
    void RefillTaskTree() override;
    // Removes the first task of the number with its card and lays the board
    // out again in every case. True when a task was removed.
    bool DeleteTask(TaskRecord* pHead, const std::string& taskNo) override;
    // The vehicle left this plant: its item in the vehicle management tree
    // keeps the plate alone; with no item, its icons leave every card and
    // the record is freed. The board and the status strip are laid out again
    // in every case.
    void OnVehicleDeleted(VehicleRecord* pHead, const std::string& vehicleId) override;
    // Checks ("SHOW", or any text but "HIDE") or unchecks ("HIDE") a
    // marker's node on the monitor map.
    void ShowMarkerNode(const std::string& scriptId, const std::string& mode);
    // The plant (marker id) and the site (marker name) that no task uses any
    // more are hidden on the monitor map.
    void HideUnusedTaskMarkers(const std::string& plant, const std::string& site);
    // Removes the driver row "JS" + driverId and shows the driver list again.
    void RemoveDriverRow(const std::string& driverId);
    // Empties the customer form and enables its name edit.
    void ClearCustomerForm() override;

private:
    // A box shown once the receive call has returned: a refused route
    // length (taskNo set) once per task and text until it is shown, a change
    // notice's (taskNo empty) each time.
    void QueueBox(const session::AfterBox& box);
    void ShowQueuedBoxes();
    // The status strip builds the icons of a whole state group: a burst of
    // changes lays it out once, a quarter of a second after the first.
    void LayOutStripSoon();
    // The groups and vehicles arrive one message each after the login: the
    // monitor page's tree is filled once, when the burst is over.
    void RefillMonitorTreeSoon();
    void ShowTreeItems(const std::vector<session::TreeItem>& items);
    void ApplyIconOps(const std::vector<session::IconOp>& ops);
    void RedrawCards(const std::vector<std::string>& taskNos);
    void MoveIcons(const std::map<session::IconKey, session::IconPlace>& moves);
    void ShowMonitorRows(const std::map<std::string, session::MonitorCells>& rows);
    void ShowCounters(int nAlarms, int nInfos);
    void FillCards(const std::vector<std::string>& taskNos);
    void SetBoardCaption(int id, const std::string& text);
    // The pages of the loaded records emptied before a full load.
    void EmptyLoadedPages();
    // The rows, combo entries and tree items of a load.
    void ShowLoaded(session::Change& change);
    void ShowCardTips(const std::vector<std::string>& taskNos);
    void ShowMarkerPage(const std::vector<session::MarkerPageChange>& changes);
    void ShowLoadEnded();

    void LayOutBoardCards();
    void LayOutStripNow();

    PresenterPages m_pages;
    session::SessionState* m_pState = nullptr;
    QPointer<QWidget> m_pBoxParent;
    std::function<void(const std::string&)> m_announcer;
    CDatagramTarget m_datagramTarget;
    // What waits for the event loop to come back.
    std::vector<session::AfterBox> m_boxes;
    kit::QueuedOnce m_showBoxes { [this] { ShowQueuedBoxes(); } };
    kit::QueuedOnce m_layOutStrip { [this] { LayOutStripNow(); } };
    kit::QueuedOnce m_refillMonitorTree { [this] { RefillMonitorTree(); } };
    // The trees a running load files its items into.
    std::unique_ptr<TreeIndex> m_loadContractTree;
    std::unique_ptr<TreeIndex> m_loadTaskTree;
};
