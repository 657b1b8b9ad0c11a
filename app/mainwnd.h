#pragma once

// The main window: the menu bar and the module pages below it.

#include "app/groupicons.h"
#include "app/net/datagramtarget.h"
#include "app/net/pushframer.h"
#include "app/pagehost.h"
#include "app/pagesettings.h"
#include "app/presenter.h"
#include "app/session/noticefetches.h"
#include "app/session/ownsaves.h"
#include "app/session/pushreceiver.h"
#include "kit/imagelist.h"
#include "kit/uiwnd.h"

#include <QDateTime>
#include <QPixmap>

#include <json/json.h>

#include <array>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QRect>

class CAlarmWnd;
class CCarManageWnd;
class CCarStateWnd;
class CContractWnd;
class CCustomerEditWnd;
class CCustomerSearchWnd;
class CDispatchBoardWnd;
class CDriverEditWnd;
class CDriverSearchWnd;
class CLoginWnd;
class CManageToolbarWnd;
class CMarkerWnd;
class CMonitorWnd;
class CMySocket;
class CNewReportWnd;
class CTaskSheetWnd;
struct CustomerRecord;
struct TaskRecord;
struct VehicleRecord;
namespace fields {
struct TaskTexts;
}
namespace reply {
using TaskDoc = fields::TaskTexts;
}

class CMainWnd : public CUIWnd {
    Q_OBJECT
    // Shows what the session changed on the pages this window holds.
    friend class Presenter;

public:
    CMainWnd();
    ~CMainWnd() override;

    void SetSkinWindowId() override;

    // Module pages: 0 records, 1 contracts, 2 plant areas and sites, 3 task
    // sheets, 4 dispatch board, 5 monitor, 6 login, 7 report. A negative
    // argument keeps the current value.
    void ShowPage(int nPage, int nSubPage);
    void HideAllPages();

    // The menu buttons.
    void OpenRecordsPage();
    void OpenContractPage();
    void OpenMarkerPage();
    void OpenTaskPage();
    void OpenDispatchPage();
    void OpenMonitorPage();
    void OpenReportPage();

    // The login page has logged in and the full load is done.
    void OnLoginSucceeded();
    void OnSetting();
    // Places the alarm pop-up in the lower right corner and shows the text.
    void ShowAlarmPopup(const std::string& text);
    // What the alarm pop-up must not cover: the texts, numbers, fields,
    // buttons and icons where they show, in this window's co-ordinates: of
    // the cards, or of the strip and the board's row.
    std::vector<QRect> AlarmPopupKeepClear(bool bCards) const;

    // Bytes of 0x80 or more as "%XX", a blank as "+", the rest unchanged.
    static std::string UrlEncode(const std::string& text);
    // The text as UTF-8; pByteCount receives its length with the closing
    // zero byte.
    static std::string EncodeUtf8(const std::string& text, int* pByteCount = nullptr);

    // The menu buttons and the logout button, enabled only while logged in.
    void EnableMenuButtons(bool bEnable);

    // The page shown (as ShowPage numbers them) and the records sub-page.
    int CurPage() const { return m_nCurPage; }
    int RecordsSubPage() const { return m_nRecordsSubPage; }

    // The pages; children of the main window from its creation on.
    CDispatchBoardWnd* m_pDispatchBoard = nullptr;
    CManageToolbarWnd* m_pManageToolbar = nullptr;
    CContractWnd* m_pContractWnd = nullptr;
    CTaskSheetWnd* m_pTaskSheet = nullptr;
    CMarkerWnd* m_pMarkerWnd = nullptr;
    CMonitorWnd* m_pMonitorWnd = nullptr;
    CCustomerEditWnd* m_pCustomerEdit = nullptr;
    CCustomerSearchWnd* m_pCustomerSearch = nullptr;
    CCarStateWnd* m_pCarState = nullptr;
    CLoginWnd* m_pLoginWnd = nullptr;
    CAlarmWnd* m_pAlarmWnd = nullptr;
    CNewReportWnd* m_pReportWnd = nullptr;
    CDriverEditWnd* m_pDriverEdit = nullptr;
    CDriverSearchWnd* m_pDriverSearch = nullptr;
    CCarManageWnd* m_pCarManage = nullptr;

    // Records form mode: 1 add, 2 update, 3 delete, 4 search.
    int m_nFormMode = 1;
    // The monitor browser was navigated in this login.
    bool m_bMonitorNavigated = false;
    // The vehicle management tree's images (bitmap 182).
    const CImageList& TreeImages() const { return m_imgTree; }
    // The vehicle icon images, bitmaps 179, 176, 173, 178, 181, 180, 177,
    // 199, 196, 193, 198, 201, 200, 197 in this order.
    const std::array<QPixmap, 14>& VehicleIcons() const { return m_bmpIcons; }
    int m_nTaskCount = 0;
    bool m_bReconnect = false;
    int m_nAlarmCount = 0;
    int m_nInfoCount = 0;
    int m_bAlarmSound = 0;
    std::string m_strAnnouncement;
    // The settings the pages read, from conf.ini at each login.
    const PageSettings& Settings() const { return m_settings; }
    // The path of the program's conf.ini (ConfIniPath: beside the
    // executable, or the user's for an installed program).
    const std::string& ConfPath() const { return m_strConfPath; }

    // Parts of the main window that live in files of their own
    // (mainwnd_*.cpp) are declared in the sections below.

    // --- Push connection: framing and dispatch by message code ---
    // The push socket has data: the receiver reads all of it, cuts whole
    // messages and hands each to the handler of its code; the presenter shows
    // what the call changed when it is over. A call made while a handler runs
    // (from a nested event loop) only buffers the bytes; the running call
    // cuts them.
    void ProcessPushMessages();
    // A new push socket of this window, whose data go to ProcessPushMessages.
    CMySocket* NewPushSocket();
    // Empties the receive buffer (each socket login, logout).
    void ResetRecvBuffer();

    std::string m_strLastMessage; // the message being handled; empty between messages
    std::time_t m_tLastMessage = 0; // when the last message that parsed arrived

private:
    // The handlers by message code; a code with none is ignored.
    std::vector<session::PushReceiver::Entry> PushTable();
    // Shows what the session changed; answers it where the icons are.
    Presenter m_presenter { *this };
    session::PushReceiver m_receiver { m_strLastMessage, m_tLastMessage };

public:
    // --- Push handlers: session, groups, vehicles, state changes ---
    // "8000": the server's answer to the socket login. On success the
    // session's timers start, the login page makes the HTTP login and the
    // client announces itself ("1008"); a refusal is shown in the alarm
    // pop-up. Ends the receive call when the HTTP login fails.
    bool OnPushLoginReply(const Json::Value& body);
    // "1009": a vehicle group, kept by name and shown in the vehicle
    // management tree; answered with "1010".
    bool OnPushGroup(const Json::Value& body);
    // "1011": a vehicle, found by id, else by plate, else made.
    bool OnPushVehicle(const Json::Value& body);
    // "1001": the server confirms the logout.
    bool OnPushLogout(const Json::Value& body);
    // "1014": a vehicle's dispatch state changed. Its state is fetched
    // ("StateData") and applied: the task's volumes, the transport note that
    // puts the vehicle's icon on its task's card or takes it off, and the
    // vehicle's state; then the task's card and the status strip are redrawn.
    bool OnPushStateChange(const Json::Value& body);

    // --- Positions, alarms and trips ---
    // The session applies "1007", "1009", "1011" and "1014" to the records
    // (app/session/) and the presenter shows what changed; these handlers,
    // called by themselves rather than by a receive call, show it at once.
    // "1007": a vehicle's position and state words. Updates the vehicle's
    // record, logs and counts an alarm, derives the motion state, follows
    // the trip of its task (the icon on the task's card, arrivals and
    // departures with their announcements, notices and datagram) and
    // refreshes the monitor row and the card. Ends the receive call when the
    // vehicle is not known.
    bool OnPushPosition(const Json::Value& body);
    // An arrival or departure: the latest announcement, shown in the alarm
    // pop-up (hidden by timer 2 ten seconds after the latest one) and
    // written to the in/out log as inOutLine.
    void Announce(const std::string& text, const std::string& inOutLine);
    // The plant-arrival datagram (GBK) to SendServer:SendPort of conf.ini;
    // nothing without a SendServer.
    void SendPlantArrivalDatagram(const std::string& text);
    // A refused route-length update of a pushed site arrival: its box is
    // shown once the receive call has returned, once per task and refusal.
    void QueueRouteLengthRefusal(const std::string& taskNo, const std::string& text);

public:
    // --- Full load and per-record updates ---
    // Loads every record of the plant ("alldata") into emptied lists, with
    // the rows, tree items, task cards and vehicle icons that show them, then
    // sorts the tasks and lays the board out. False when the post failed
    // (shown, unless the client logs in again by itself), or when the
    // server refused the load or its reply could not be read: nothing of it
    // is kept, and pFailure receives the text to show.
    bool LoadAllData(std::string* pFailure = nullptr);
    // Brings the records up to date with the server ("alldata" again): a
    // record found by its number, id or name is written over, only what is
    // new is appended (new tasks with hidden cards, at most 60 in all); no
    // list, tree or combo is touched, nothing is removed; then the tasks are
    // sorted. Does nothing while nobody is logged in. The callers lay the
    // board out.
    void ReloadAllData();
    // Empties the lists the full load fills (customers, contracts, tasks with
    // their cards, markers, transport notes, driver rows) and the rows, tree
    // items and plant areas that show them; vehicles and groups stay.
    void EmptyLoadedRecords();
    // "%s(%s)" of the vehicle's plate and internal number; empty for a
    // vehicle that is not known.
    std::string FormatVehicleLabel(const std::string& vehicleId);
    // Sends the task with a new route length (the whole-task request) and,
    // when the server accepts, keeps the length in the task.
    void ChangeTransportDistance(TaskRecord* pTask, const std::string& distance);
    // The same without the box: the box text of a refusal, else nothing
    // (accepted, not sent or not answered).
    std::optional<std::string> SendTransportDistance(TaskRecord* pTask, const std::string& distance);

    // --- Page refills from the record lists ---
    // Each rebuilds its control from nothing; on empty lists they empty the
    // pages. None sends a request.
    // The customer list of the records page (each customer above the ones
    // before it) and its name filter.
    void RefillCustomerList();
    // The contract page's tree: customers at the top level, their contracts
    // under them.
    void RefillContractTree();
    // The monitor page's vehicle tree (groups, their vehicles) and its
    // information list; a page without a tree gets only the list.
    void RefillMonitorTree();
    // The task page's tree: customer, contract, "RWD" + number.
    void RefillTaskTree();
    // Removes the first task of the number with its card (pHead is not
    // read: the task list is worked on) and lays the board out again in
    // every case. True when a task was removed; m_nTaskCount is the
    // caller's.
    bool DeleteTask(TaskRecord* pHead, const std::string& taskNo);
    // The vehicle left this plant: its item in the vehicle management tree
    // keeps the plate alone; with no item, its icons leave every card and
    // the record is freed. The board and the status strip are laid out again
    // in every case.
    void OnVehicleDeleted(VehicleRecord* pHead, const std::string& vehicleId);
    // Checks ("SHOW", or any text but "HIDE") or unchecks ("HIDE") a
    // marker's node on the monitor map.
    void ShowMarkerNode(const std::string& scriptId, const std::string& mode);
    // After a task went away: the plant (marker id) and the site (marker
    // name) that no task uses any more are hidden on the monitor map.
    void HideUnusedTaskMarkers(const std::string& plant, const std::string& site);
    // Removes the driver row "JS" + driverId and shows the driver list again.
    void RemoveDriverRow(const std::string& driverId);
    // The plant (changqu) and site (gd_name) of the first task of the
    // number; both keep their values when there is none. pHead is not read.
    void GetTaskPlaces(TaskRecord* pHead, const std::string& taskNo, std::string& plant, std::string& site);
    // Empties the customer form and enables its name edit.
    void ClearCustomerForm();

    // --- Change notices: records changed at another desk ---
public:
    // "1016": for each element of this user, the record it names is fetched
    // and added, overwritten or removed. An element that cannot be handled
    // skips only itself.
    bool OnPushChangeNotices(const Json::Value& body);
    // "1017": each marker named is fetched or removed; the site and plant
    // combos and the board follow.
    bool OnPushMarkerChanges(const Json::Value& body);
    // The fetch after a change notice of one customer, contract, task,
    // driver, vehicle or marker (id, and the notice's mode "add", "update",
    // "del"; "modify" for markers; vehicles take no mode), with the pages
    // that show it refreshed.
    void UpDataClient(const std::string& id, const std::string& mode);
    void UpDataPact(const std::string& id, const std::string& mode);
    void UpDataTask(const std::string& id, const std::string& mode);
    void UpDataDriver(const std::string& id, const std::string& mode);
    void UpdateCarInfo(const std::string& id, const std::string& mode);
    void UpDataMark(const std::string& id, const std::string& mode);

private:
    void HandleChangeNotice(const Json::Value& element);
    // The fetches of the records a notice names.
    session::NoticeFetches m_noticeFetches { session::ServerPoster() };
    // The pages' answers to the notices' questions (which record a form is
    // editing, what the customer list shows, the board's cards).
    class NoticePageAnswers;
    // Records this desk saved lately.
    session::OwnSaves m_ownSaves;
    void LayoutBoardCards();

public:
    // A record this desk has just saved (type as the change notices name
    // it): the notice the server sends every desk about it, this desk too,
    // is not told as another desk's change when it comes within a minute.
    void NoteOwnSave(const std::string& type, const std::string& id);

    // --- Records page: the toolbar's update and delete ---
    // Loads the selected customer row (after the server's permission check)
    // or driver row (after CheckDriverPermission) into its form; true when
    // the form was filled. Without a selected row it says so.
    bool EditSelectedRecord();
    // Deletes the selected driver, or every selected customer, on the
    // server and then locally; true when the customer delete ran to its end
    // or the server answered the driver delete.
    bool DeleteSelectedRecord();
    // Asks the server whether the user may change or delete the driver (the
    // id without "JS"); a refusal or a failed post is shown.
    bool CheckDriverPermission(const std::string& driverId);

    // --- Timers, logout and reset ---
    // The timers' ids.
    enum TimerId : int {
        kHeartbeatTimer = 0, // a failed send logs out and starts kReloginTimer
        kUnusedTimer = 1,
        kAlarmPopupTimer = 2, // hides the alarm pop-up
        kReloginTimer = 3, // logs in again every 10 s after a lost connection
        kStripTimer = 4, // lays the status strip out again
        kMonitorTimer = 5, // keeps itself going
        kReceiptTimer = 6, // the automatic receipts
        kReloadTimer = 7, // the reload every nReloadMinutes of the settings
        kQuietTimer = 8, // the quiet notice (every 10 s)
    };
    void OnTimer(int id) override;
    // Sends the receipt of every finished plant-ERP task (from pFirst on)
    // that is old enough, after clearing its card of finished icons.
    void AutoReceiptTasks(TaskRecord* pFirst);
    // Ends the session: the login page is shown, the server is told (the
    // logout request, then "1001" on the push socket, which is closed), and
    // the records and pages are emptied. A logout the server refuses stops
    // after showing its message. Asked for while a modal window or box is
    // open, it runs once the last one has closed.
    void OnLogout();
    // Back to the logged-out state: buttons disabled, the login page shown,
    // every record freed and every page emptied (deferred like OnLogout).
    void ResetAll();
    // The window closes: the session ends (logged out when logged in), then
    // the pages are destroyed.
    void OnDestroy() override;
    // The push link is gone while logged in (closed by the server, failed,
    // or a heartbeat not sent): logged out without a box, and a new login
    // every 10 s until the server takes one; that login comes back to the
    // page shown now.
    void OnPushLinkLost(const std::string& why);
    // Beside the user name, in red, while logged in and no pushed message
    // has come for 120 s: how many minutes the server has been quiet.
    void UpdateQuietNotice();

protected:
    int OnCreate() override;
    void OnClose() override;
    void OnSize(int type, int cx, int cy) override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    // The closing steps of the full load: pages refreshed from the lists,
    // tasks sorted, the board laid out.
    void FinishLoad();
    // The room of the last full load's reply, emptied: the next load's reply
    // is received into it rather than into pages new to the process.
    std::string m_strReplyRoom;
    std::string TakeReplyRoom();
    void KeepReplyRoom(std::string&& text);
    int InitControls();
    void CreatePages();
    void LoadImages();
    // Shows a page at rc when its object and window exist.
    void PlacePage(CUIWnd* pPage, const CRect& rc);
    void ShowRecordsForm(const CRect& rc);
    void CheckMenuRadio(int id);

    // Exchanged with IDC_CHK_MAX.
    int m_nMaxCheck = 0;

    // What the pages ask of this window, set in CreatePages, and the
    // settings they read.
    int m_nCurPage = 6;
    int m_nRecordsSubPage = 1;
    PageHost m_pageHost;
    PageSettings m_settings;
    CImageList m_imgTree;
    std::array<QPixmap, 14> m_bmpIcons;
    std::string m_strConfPath;
    std::string m_strHeartbeat;
    // The report browser was navigated in this login.
    bool m_bReportNavigated = false;
    // The page (and records sub-page) that an automatic login returns to;
    // -1 when a login is to open the monitor page.
    int m_nPageBeforeLost = -1;
    int m_nSubPageBeforeLost = 1;
    // The next logout was not asked for by the user: a refused or
    // unreadable logout is traced and the logout goes on.
    bool m_bQuietLogout = false;

    void OnHeartbeat();
    void OnReloginTimer();
    // Shows the page an automatic login returns to.
    void ReturnToPage(int nPage, int nSubPage);
    void LogoutNow();
    // The quiet notice is shown (and was traced) for the present silence.
    bool m_bQuietShown = false;
    void ResetNow();
    // A logout or reset waits for the modal loops to end.
    bool m_bLogoutQueued = false;
    bool m_bResetQueued = false;
    // The window is closing: the session ends now, whatever is open.
    bool m_bClosing = false;
    bool m_bPagesDestroyed = false;
};
