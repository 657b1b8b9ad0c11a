#pragma once

// The simulated dispatch server: the two action addresses and the map and
// login pages over HTTP, and the push connection (GBK, JSON objects back to
// back), on loopback, on threads of its own. It answers from a fixture plant,
// records every request it receives and lets a test script replies and push
// whatever it likes. Every member may be called from any thread.

#include "sim/fixture.h"
#include "sim/httpreply.h"
#include "sim/pushside.h"
#include "sim/recordactions.h"
#include "sim/replyholds.h"
#include "sim/requestrecord.h"
#include "sim/scriptfiles.h"
#include "sim/scripts.h"
#include "sim/sessions.h"
#include "sim/ticker.h"

#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <functional>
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
    // What one request that came to an action address did: refused when the
    // catalogue does not name it or its key is no session's, else the
    // scripted reply (its body in scriptedBody) or the action's outcome. A
    // line for the log when it was unknown. With m_mutex held.
    RecordActions::Outcome Answer(
        const Request& request, std::shared_ptr<const std::string>& scriptedBody, std::string& logLine);
    // Tells every desk what an action did once it has answered: the state
    // changes ("1014") and the change notices. Called without m_mutex.
    void Tell(const RecordActions::Outcome& outcome);
    void Log(const std::string& line) const;
    // --- recording ---
    long long Record(Request request);
    void Notify();
    // One tick of the moving demo, on the ticker's thread.
    void MoveDemo(DemoMover& mover);

    const Options m_options;
    std::mutex m_recordMutex; // one request recorded at a time
    mutable std::mutex m_mutex; // guards the members from here to m_actions
    mutable std::condition_variable m_changed;
    Fixture m_fixture;
    RequestRecord m_requests;
    Scripts m_scripts;
    Sessions m_sessions;
    std::function<void(const std::string&)> m_log;
    std::function<void(const Request&)> m_listener;
    RecordActions m_actions; // on m_fixture and m_sessions, with m_mutex held
    PushSide m_pushSide; // made after, and gone before, the state it reaches
    ReplyHolds m_holds;

    std::unique_ptr<httplib::Server> m_http;
    std::unique_ptr<httplib::Server> m_pages;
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
