#pragma once

// The main window: the menu bar and the module pages below it.

#include "app/alarmpopup.h"
#include "app/groupicons.h"
#include "app/mainimages.h"
#include "app/model/plantrecords.h"
#include "app/pagehost.h"
#include "app/pagesettings.h"
#include "app/presenter.h"
#include "app/quietnotice.h"
#include "app/session/noticefetches.h"
#include "app/session/ownsaves.h"
#include "app/session/pushreceiver.h"
#include "app/session/sessionstate.h"
#include "kit/queuedonce.h"
#include "kit/uiwnd.h"
#include "records/recordrowactions.h"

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

public:
    CMainWnd();
    ~CMainWnd() override;

    // Module pages: 0 records, 1 contracts, 2 plant areas and sites, 3 task
    // sheets, 4 dispatch board, 5 monitor, 6 login, 7 report. A negative
    // argument keeps the current value.
    void ShowPage(int nPage, int nSubPage);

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
    // The images of the pages.
    const MainImages& Images() const { return m_images; }
    // What the session counts and remembers, shared with the receive call
    // and the presenter.
    session::SessionState& State() { return m_state; }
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
    // The page refills from the record lists, shown by the presenter: each
    // rebuilds its control from nothing; on empty lists they empty the
    // pages. The customer list of the records page (each customer above the
    // ones before it) and its name filter; the contract page's tree
    // (customers, their contracts); the monitor page's vehicle tree (groups,
    // their vehicles) and its information list; the task page's tree
    // (customer, contract, "RWD" + number).
    void RefillCustomerList();
    void RefillContractTree();
    void RefillMonitorTree();
    void RefillTaskTree();

private:
    session::SessionState m_state;
    // Shows what the session changed; answers it where the icons are.
    Presenter m_presenter;
    session::PushReceiver m_receiver { m_state.strLastMessage, m_state.tLastMessage };

public:
    // --- Push handlers: the socket login and the server's logout ---
    // "8000": the server's answer to the socket login. On success the
    // session's timers start, the login page makes the HTTP login and the
    // client announces itself ("1008"); a refusal is shown in the alarm
    // pop-up. Ends the receive call when the HTTP login fails.
    bool OnPushLoginReply(const Json::Value& body);
    // "1001": the server confirms the logout.
    bool OnPushLogout(const Json::Value& body);

    // --- Positions ---
    // The session applies "1007", "1009", "1011" and "1014" to the records
    // (app/session/) and the presenter shows what changed.
    // "1007": a vehicle's position and state words, called by itself rather
    // than by a receive call: what it changed is shown at once. Ends the
    // receive call when the vehicle is not known.
    bool OnPushPosition(const Json::Value& body);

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

protected:
    int OnCreate() override;
    void OnClose() override;
    void OnSize(int type, int cx, int cy) override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    // The closing steps of the full load: pages refreshed from the lists,
    // tasks sorted, the board laid out.
    void EndFullLoad();
    // The room of the last full load's reply, emptied: the next load's reply
    // is received into it rather than into pages new to the process.
    std::string m_strReplyRoom;
    std::string TakeReplyRoom();
    void KeepReplyRoom(std::string&& text);
    // Makes the pages and gives each what it talks to.
    void CreatePages();

    // Exchanged with IDC_CHK_MAX.
    int m_nMaxCheck = 0;

    // What the pages ask of this window, set in CreatePages, the records
    // they are given and the settings they read.
    int m_nCurPage = 6;
    int m_nRecordsSubPage = 1;
    PageHost m_pageHost;
    PlantRecords m_records;
    PageSettings m_settings;
    MainImages m_images;
    AlarmPopup m_alarmPopup { *this };
    RecordRowActions m_recordActions;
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

    // Beside the user name while the server is quiet.
    QuietNotice m_quietNotice { *this, m_state };
    // A logout or reset waits for the modal loops to end.
    kit::QueuedOnce m_logoutWhenNoModal { [this] { OnLogout(); } };
    kit::QueuedOnce m_resetWhenNoModal { [this] { ResetAll(); } };
    // The window is closing: the session ends now, whatever is open.
    bool m_bClosing = false;
    bool m_bPagesDestroyed = false;
};

// Free helpers of the main window, in the file of the part that uses them.

// The handlers of the receive call by message code (mainwnd_push.cpp); a
// code with none is ignored.
std::vector<session::PushReceiver::Entry> MainPushTable(
    CMainWnd& wnd, Presenter& presenter, session::SessionState& state);
// A new push socket of the window, whose data go to its ProcessPushMessages
// (mainwnd_push.cpp).
CMySocket* NewPushSocket(CMainWnd& wnd);
// Hides every page of the window (mainwnd.cpp).
void HideAllPages(CMainWnd& wnd);
// The menu buttons and the logout button, enabled only while logged in
// (mainwnd.cpp).
void EnableMenuButtons(CUIWnd& wnd, bool bEnable);
// Sends the task with a new route length (the whole-task request) and, when
// the server accepts, keeps the length in the task; a refusal is shown over
// pParent (mainwnd_distance.cpp).
void ChangeTransportDistance(QWidget* pParent, TaskRecord* pTask, const std::string& distance);
// The same without the box: the box text of a refusal, else nothing
// (accepted, not sent or not answered).
std::optional<std::string> SendTransportDistance(TaskRecord* pTask, const std::string& distance);
