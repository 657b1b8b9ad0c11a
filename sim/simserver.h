#pragma once

// The simulated dispatch server: the two action addresses and the map and
// login pages over HTTP, and the push connection (GBK, JSON objects back to
// back), on loopback, on threads of its own. It answers from a fixture plant,
// records every request it receives and lets a test script replies and push
// whatever it likes. Every member may be called from any thread.

#include "sim/fixture.h"
#include "sim/pushside.h"
#include "sim/requestrecord.h"
#include "sim/scriptfiles.h"
#include "sim/scripts.h"
#include "sim/sessions.h"
#include "sim/ticker.h"

#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace sim {

class DemoMover;

struct HttpReply {
    int status = 200;
    std::string body; // UTF-8

    static HttpReply Success(const Json::Value& extra = Json::Value()); // {result "success", msg ""} + extra members
    static HttpReply Refusal(const std::string& msg); // {result "failure", msg}
    static HttpReply Status(int status, const std::string& body = {});
};

class SimServer {
public:
    struct Options {
        std::string host = "127.0.0.1";
        int httpPort = 0; // 0: a free port
        int pushPort = 0; // 0: a free port
        int pagePort = -1; // a second HTTP port for the pages the client opens on port 89; -1: none
        bool pushOnReady = true; // answer "1008" with the groups ("1009") and vehicles ("1011")
        bool positionsOnReady = false; // …and then one position ("1007") of every vehicle
        std::string scriptRoot = kScriptRoot; // the browser libraries the pages load (sim/scriptfiles.h)
        // A push connection that has sent nothing for this long looks dead:
        // a new socket login of its account closes it and is taken.
        std::chrono::milliseconds deadLinkQuiet = std::chrono::seconds(60);
    };

    SimServer(); // the small plant (Fixture::SmallPlant)
    explicit SimServer(Fixture fixture);
    SimServer(Fixture fixture, Options options);
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Starts listening; false when a port cannot be had. Started again after
    // Stop, it listens on the same ports (what a server restart looks like to
    // a client); the records and the fixture stay.
    bool Start();
    // Stops both services; every push connection is closed.
    void Stop();
    // Why the last Start failed: which port could not be taken.
    const std::string& StartError() const { return m_startError; }
    int HttpPort() const { return m_httpPort; }
    int PushPort() const { return m_pushPort; }
    int PagePort() const { return m_pagePort; }
    std::string Host() const { return m_options.host; }

    // The fixture, as a copy, replaced whole, or changed in place.
    Fixture GetFixture() const;
    void SetFixture(Fixture fixture);
    void EditFixture(const std::function<void(Fixture&)>& edit);
    // The account it accepts (replacing the fixture's accounts); user id 7,
    // user type "1", parent id "1".
    void SetAccount(const std::string& name, const std::string& password);
    // Several dispatchers of the company: the accounts name, name + "2" …
    // name + desks, the first with password, each other with its name as
    // its password; user ids 7, 8 …, all of the same parent account. Each
    // logs in with a session of its own.
    void SetDesks(int desks, const std::string& name = "demo", const std::string& password = "demo");

    // Observer of every request, called on a server thread as it is recorded.
    void SetRequestListener(std::function<void(const Request&)> listener);

    // --- scripting ---------------------------------------------------------
    // The next request (or every one, once false) with this obj and dotype
    // (empty: any) gets this reply instead of the normal one. Later scripts
    // for the same request wait behind earlier ones.
    void ScriptHttp(const std::string& obj, const std::string& dotype, HttpReply reply, bool once = true);
    // The next socket login ("1000") is refused with this text, whatever the
    // account ("Login Failed - User Password Is Incorrect" and the like).
    void ScriptLoginRefusal(const std::string& text);
    // The next socket login is not answered at all.
    void ScriptLoginSilence();
    // Every request with this obj (empty: any) is answered only after hold
    // has passed (each request its own hold), or when released; a second
    // call for the same obj replaces the hold, a hold of 0 ends it.
    void HoldReplies(const std::string& obj, std::chrono::milliseconds hold);
    // Answers every held request now and holds no more.
    void ReleaseHeldReplies();
    // The requests held now, and the most held at one time so far.
    int HeldNow() const;
    int MostHeldAtOnce() const;
    // Forgets every script.
    void ClearScripts();

    // --- pushing ---------------------------------------------------------
    // Sends to every open push connection (or to one); false when none got it.
    bool PushRaw(const std::string& bytes); // the bytes as they are
    bool PushRaw(int connection, const std::string& bytes);
    bool Push(const Json::Value& message); // one line, converted to GBK
    bool Push(int connection, const Json::Value& message);
    bool Push(const std::string& cmd, const Json::Value& body); // {header {cmd}, body}
    // "1014" for the vehicle; the client then fetches its state.
    bool PushStateChange(const std::string& vhcid);
    // "1007" for the vehicle at its fixture position; with trip its last trip
    // event (flag, mark, distance) too.
    bool PushPosition(const std::string& vhcid, bool trip = false);
    // "1016" with one item for the first account's user: type "client",
    // "contract", "taskConcrete", "driver", "vehicle", "biaozhu", "tuiliao" or
    // "vehicleDel"; dotype "add", "update" or "del"; the record's id.
    bool PushChangeNotice(const std::string& type, const std::string& dotype, const std::string& id);
    // "1017" with one item for the marker: mode "add", "modify" or "del".
    bool PushMarkerChange(const std::string& markerId, const std::string& mode);
    std::vector<int> PushConnections() const;
    // Closes every push connection from the server's side.
    void ClosePushConnections();

    // --- another desk of the plant ------------------------------------------
    // Another dispatcher adds a task (for a contract and plant area of the
    // plant, numbered after the last task) or changes a customer's credit
    // and remark; every desk is told by a change notice. The number of the
    // task or customer, or empty when the plant has nothing to go on.
    std::string OtherDeskAddsTask();
    std::string OtherDeskChangesCustomer();
    // Another dispatcher changes a task's remark: the task of that number,
    // or the first task when none is given. Its number, or empty when there
    // is no such task.
    std::string OtherDeskChangesTask(const std::string& number = {});

    // --- the moving demo plant --------------------------------------------
    // Every second the plant advances by speed seconds (TruckTrips): the
    // clients that announced themselves ("1008") get the positions, and the
    // state changes ("1014") of the trips that start and end. Every few
    // minutes of plant time another desk adds a task or changes a customer.
    // Tests may step it more often: every tick by speed × tick.
    void StartDemo(double speed, unsigned seed, std::chrono::milliseconds tick = std::chrono::seconds(1));
    void StopDemo();

    // --- what it received ------------------------------------------------
    std::vector<Request> Requests() const;
    std::vector<Request> HttpRequests(const std::string& obj = {}, const std::string& dotype = {}) const;
    std::vector<Request> PushMessages(const std::string& cmd = {}) const;
    void ClearRequests();
    // Heartbeats ("1002") received since the server was made.
    int HeartbeatCount() const;
    // The session key of the latest HTTP login (empty when it logged out).
    std::string SessionKey() const;
    // A session of the account (the first one when empty) as its HTTP login
    // opens it, for a test that sets up a client's session by hand; its key,
    // or empty when there is no such account.
    std::string OpenSession(const std::string& name = {});
    // Where the server writes its own lines (a request it refused as
    // unknown); standard error unless set. Called on a server thread.
    void SetLog(std::function<void(const std::string&)> log);

    // Waits at most timeout for the condition; while waiting on the thread of
    // the application object, that thread's events are processed (the client
    // under test runs there). True when the condition held.
    bool WaitUntil(const std::function<bool()>& condition,
        std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const;
    // The first recorded request (since the last ClearRequests) that matches,
    // waiting for it at most timeout.
    std::optional<Request> WaitForHttp(const std::string& obj, const std::string& dotype = {},
        std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const;
    std::optional<Request> WaitForPush(
        const std::string& cmd, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const;
    std::optional<Request> WaitFor(const std::function<bool(const Request&)>& match,
        std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const;
    bool WaitForPushConnection(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const;

private:
    void InstallRoutes(httplib::Server& server);
    // The reply to one request that came to an action address: refused
    // when the catalogue does not name it or its key is no session's,
    // else the scripted or the normal one. A line for the log when it was
    // unknown. With m_mutex held.
    HttpReply Answer(const Request& request, std::vector<std::string>& changed,
        std::shared_ptr<const std::string>& scriptedBody, std::string& logLine);
    HttpReply HandleAction(const Request& request, std::vector<std::string>& changed);
    void Log(const std::string& line) const;
    // "login" (sim/sessionactions.cpp): the HTTP login (1) opens a session,
    // the logout ends it.
    HttpReply Login(const Json::Value& body);
    HttpReply Logout(const Json::Value& body);
    // The customer add (1, the new number in msg), update (2) and delete (3)
    // (sim/recordsactions.cpp).
    HttpReply SaveCustomer(const Json::Value& body, const std::string& dotype);
    // A record's document for the fetches after a change notice ("5";
    // "SetState" "3").
    HttpReply FetchOne(const std::string& obj, const Json::Value& body);
    // "hetongguanli" and "renwudanguanli": the permission checks (4), adds
    // (1, the new number in msg), updates (2) and deletes (3) of contracts
    // and tasks (sim/contractactions.cpp).
    HttpReply ContractAction(const std::string& dotype, const Json::Value& body);
    HttpReply TaskAction(const std::string& dotype, const Json::Value& body);
    // "driver" add: a new driver; msg carries its id.
    HttpReply AddDriver(const Json::Value& body);
    // "biaozhu" "4": may the user delete the marker (known, competence at
    // most 1); "3": the marker deleted and its notice ("1017" "del") sent.
    HttpReply CheckMarkerRight(const Json::Value& body);
    HttpReply DeleteMarker(const Json::Value& body);
    // A plant area or site drawn on the monitor map: {name, flag 0 or 1,
    // lng1, lat1 (north-west), lng2, lat2 (south-east)}, numbers or number
    // texts; added with the next free id and told to every desk ("1017"
    // "add"); {result, msg, id}.
    HttpReply AddMarker(const Json::Value& marker);
    // "task_concrte" "2": the receipt of a task whose vehicles are all back;
    // the receipted task is done and leaves the plant's open tasks, and
    // every desk is told to take it off its board.
    HttpReply ReceiptTask(const Json::Value& body);
    // --- records page (recordsactions.cpp) ---
    // "kehuguanli" "4": the customer's permission check.
    HttpReply CheckCustomer(const Json::Value& body);
    // "driver" "2" update, "3" delete and "4" permission check of a known
    // driver.
    HttpReply SaveDriver(const Json::Value& body, const std::string& dotype);
    // "SetState" "2": a vehicle's internal number, rated load and kind; a
    // number another vehicle has is refused unless flag is "1".
    HttpReply SetVehicle(const Json::Value& body);
    // "yunshuguanli": the vehicle dispatched on a task; "schedule": back at
    // the plant (1) or its trip cancelled (2) (sim/dispatchactions.cpp).
    HttpReply Dispatch(const Json::Value& body, std::vector<std::string>& changed);
    HttpReply VehicleBack(const Json::Value& body, bool cancel, std::vector<std::string>& changed);
    // "vehicleDel": the vehicle leaves the plant's own vehicles (its
    // internal number emptied), told to every desk; "sorttime": its queue
    // time (sim/recordsactions.cpp).
    HttpReply DeleteVehicle(const Json::Value& body);
    HttpReply SortTime(const Json::Value& body);
    // "task_concrte" "1": one document per transport note of the task, CR LF
    // between them (sim/noteactions.cpp).
    HttpReply TaskNotes(const Json::Value& body) const;
    // sim/tasklistactions.cpp: "markTime" (the vehicle's cycle times),
    // "taskFinish" (the finished tasks between begtime and endtime, CR LF
    // between them) and "huidanhuigun" (a finished task back into work, with
    // its notice).
    HttpReply MarkTime(const Json::Value& body) const;
    // "tuiliao": the returned volume of a dispatch (scheduID) kept with its
    // note; the task's delivered volume lowered by its change.
    HttpReply ReturnedVolume(const Json::Value& body);
    // A task whose receipt is done joins the finished ones.
    void RecordFinished(const Task& task);
    HttpReply FinishedTasks(const Json::Value& body) const;
    HttpReply RestoreTask(const Json::Value& body);
    // --- recording ---
    long long Record(Request request);
    void Notify();
    // One tick of the moving demo, on the ticker's thread.
    void MoveDemo(DemoMover& mover);

    // --- change notices (changenotices.cpp) ---
    // A record was changed through an action: "1016" with one element goes
    // to every push connection logged in to the plant, each element naming
    // its connection's user as creater (a client takes only the elements of
    // its own user), so every dispatcher of the company hears of it. type
    // "client", "contract", "taskConcrete", "driver", "vehicle", "tuiliao" or
    // "vehicleDel"; dotype "add", "update" or "del"; the record's id as the
    // client fetches it. Called with m_mutex held, as every action runs; the
    // notices go out when the action has answered (SendChangeNotices).
    void NotifyChange(const std::string& type, const std::string& dotype, const std::string& id);
    // The same for a marker: "1017" with mode "add", "modify" or "del".
    void NotifyMarkerChange(const std::string& markerId, const std::string& mode);
    // Sends the queued notices, those of one action together in one message
    // per connection. Called without m_mutex.
    void SendChangeNotices();
    std::vector<ChangeNotice> m_changeNotices; // guarded by m_mutex
    // The other desk's changes (otherdesk.cpp), with m_mutex held; pick
    // chooses the contract, plant area or customer. The number changed.
    std::string AddTaskAsOtherDesk(unsigned pick);
    std::string ChangeCustomerAsOtherDesk(unsigned pick);
    std::string ChangeTaskAsOtherDesk(const std::string& number);

    const Options m_options;
    std::mutex m_recordMutex; // one request recorded at a time
    mutable std::mutex m_mutex; // guards everything below but the servers
    mutable std::condition_variable m_changed;
    Fixture m_fixture;
    RequestRecord m_requests;
    Scripts m_scripts;
    Sessions m_sessions;
    std::function<void(const std::string&)> m_log;
    std::map<std::string, TransportNote> m_lastNotes; // vehicle id → its last note after a return
    std::function<void(const Request&)> m_listener;

    // Waits while the request's obj is held (without m_mutex).
    void HoldReply(const std::string& obj);
    mutable std::mutex m_holdMutex; // guards the holds
    std::condition_variable m_holdEnded;
    std::map<std::string, std::chrono::milliseconds> m_holds; // obj → hold
    long long m_holdRelease = 0; // counts ReleaseHeldReplies
    int m_nHeld = 0;
    int m_nMostHeld = 0;

    std::unique_ptr<httplib::Server> m_http;
    std::unique_ptr<httplib::Server> m_pages;
    PushSide m_pushSide; // made after, and gone before, the state it reaches
    Ticker m_demoTicker;
    std::thread m_httpThread;
    std::thread m_pageThread;
    std::string PortError(const char* what, int port) const;
    void WaitForAcceptLoops();
    std::string m_startError;
    int m_httpPort = 0;
    int m_pushPort = 0;
    int m_pagePort = -1;
};

} // namespace sim
