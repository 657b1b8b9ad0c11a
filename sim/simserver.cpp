/*
 * Runs the simulated server: one or two HTTP listeners with the same routes, and a push side, work
 * on one plant, one set of sessions, one queue of scripts and one log of requests, guarded by
 * m_mutex. An action request is parsed, held back if asked, answered under the lock, recorded, and
 * then told to the push connections. Tests reach the same state from outside to prepare replies,
 * push messages and wait for recorded requests. Listeners, log functions and push sends are called
 * after the lock is released, because Record and Log take it themselves.
 */
#include "sim/simserver.h"

#include "sim/catalogue.h"
#include "sim/demomover.h"
#include "sim/documents.h"
#include "sim/numbers.h"
#include "sim/pages.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace sim {
SimServer::SimServer()
    : SimServer(Fixture::SmallPlant())
{
}

SimServer::SimServer(Fixture fixture)
    : SimServer(std::move(fixture), Options())
{
}

// The push side is given the server's own mutex, plant, sessions and scripts, so both sides see
// one state. It reports back through three functions that capture this, so the object has to stay
// where it was built.
SimServer::SimServer(Fixture fixture, Options options)
    : m_options(std::move(options))
    , m_fixture(std::move(fixture))
    , m_actions(m_fixture, m_sessions)
    , m_pushSide(PushSide::Shared { m_mutex, m_fixture, m_sessions, m_scripts,
                     [this](Request request) { Record(std::move(request)); }, [this] { Notify(); },
                     [this](const std::string& line) { Log(line); } },
          PushSide::Options { m_options.pushOnReady, m_options.positionsOnReady, m_options.deadLinkQuiet })
{
}

// The server threads use this object, and destroying a std::thread that is still joinable ends the
// program, so everything is stopped before the members go.
SimServer::~SimServer()
{
    Stop();
}

namespace {

// cpp-httplib lets a second server share a port (SO_REUSEPORT), dealing the
// requests out between the two: a port another server holds is refused
// here, as the push port refuses it. SO_REUSEADDR alone lets a restarted
// server take its port again at once.
//
// Every reply closes its connection: a client's idle kept-alive connection
// would hold a stop for the whole keep-alive time.
void ListenAlone(httplib::Server& server)
{
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server.set_keep_alive_max_count(1);
}

} // namespace

// Port 0 asked for a free port, so there is no number to name in that message.
std::string SimServer::PortError(const char* what, int port) const
{
    if (port == 0)
        return std::string("cannot listen on a free ") + what + " port of " + m_options.host;
    return std::string("the ") + what + " port " + m_options.host + ":" + std::to_string(port)
        + " is already in use (or not allowed)";
}

// Brings up the HTTP port, then the page port if wanted, then the push port. On a failure it takes
// down what already runs, leaves the reason in m_startError and returns false. Called while
// running, it returns true and changes nothing.
bool SimServer::Start()
{
    if (m_http)
        return true;
    // Started again after a stop, it listens on the ports it had.
    const int httpPort = m_httpPort > 0 ? m_httpPort : m_options.httpPort;
    const int pushPort = m_pushPort > 0 ? m_pushPort : m_options.pushPort;
    const int pagePort = m_pagePort > 0 ? m_pagePort : m_options.pagePort;
    m_startError.clear();
    m_http = std::make_unique<httplib::Server>();
    ListenAlone(*m_http);
    InstallRoutes(*m_http);
    // Binding happens here and only the accept loop goes to the thread, so a port in use is known
    // before Start returns. A failure leaves -1, which is not above zero, so a later Start goes
    // back to the port in the options.
    m_httpPort = httpPort == 0 ? m_http->bind_to_any_port(m_options.host)
                               : (m_http->bind_to_port(m_options.host, httpPort) ? httpPort : -1);
    if (m_httpPort <= 0) {
        m_startError = PortError("HTTP", httpPort);
        m_http.reset();
        return false;
    }
    m_httpThread = std::thread([this] { m_http->listen_after_bind(); });

    // A negative page port means no separate page server; the pages are still served on the HTTP
    // port, which has the same routes.
    if (pagePort >= 0) {
        m_pages = std::make_unique<httplib::Server>();
        ListenAlone(*m_pages);
        InstallRoutes(*m_pages);
        m_pagePort = pagePort == 0 ? m_pages->bind_to_any_port(m_options.host)
                                   : (m_pages->bind_to_port(m_options.host, pagePort) ? pagePort : -1);
        if (m_pagePort <= 0) {
            m_startError = PortError("page", pagePort);
            // Dropped before the wait, which would otherwise look for an accept loop that was
            // never started. The HTTP loop is already starting and has to be running before Stop
            // can end it.
            m_pages.reset();
            WaitForAcceptLoops();
            Stop();
            return false;
        }
        m_pageThread = std::thread([this] { m_pages->listen_after_bind(); });
    }

    // Has to come before the push side starts, because a failure there calls Stop at once.
    WaitForAcceptLoops();

    if (!m_pushSide.Start(m_options.host, pushPort)) {
        m_startError = PortError("push", pushPort);
        Stop();
        return false;
    }
    m_pushPort = m_pushSide.Port();
    return true;
}

void SimServer::WaitForAcceptLoops()
{
    // A stop before the accept loops run would be lost (and would wait for
    // them for ever): wait for them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // m_http must be set here, while m_pages may be null. The deadline keeps a loop that never
    // comes up from blocking Start for good.
    while (
        (!m_http->is_running() || (m_pages && !m_pages->is_running())) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void SimServer::HoldReplies(const std::string& obj, std::chrono::milliseconds hold)
{
    m_holds.Hold(obj, hold);
}

void SimServer::ReleaseHeldReplies()
{
    m_holds.Release();
}

int SimServer::HeldNow() const
{
    return m_holds.HeldNow();
}

int SimServer::MostHeldAtOnce() const
{
    return m_holds.MostHeldAtOnce();
}

// Ends the sources of work before what they use. Held replies are let go first, since a handler
// still waiting would keep the HTTP thread from being joined; then the demo, the HTTP servers and
// the push side. The port numbers are kept for the next Start.
void SimServer::Stop()
{
    ReleaseHeldReplies();
    StopDemo();
    // The HTTP side first: its handlers push.
    for (auto* server : { &m_http, &m_pages }) {
        if (*server)
            (*server)->stop();
    }
    // The accept loops run on the server objects, so both threads are joined before those objects
    // are destroyed.
    if (m_httpThread.joinable())
        m_httpThread.join();
    if (m_pageThread.joinable())
        m_pageThread.join();
    m_http.reset();
    m_pages.reset();
    m_pushSide.Stop();
}

// Hands out a copy: changing it does not change the server's plant, for which EditFixture is
// meant.
Fixture SimServer::GetFixture() const
{
    std::lock_guard lock(m_mutex);
    return m_fixture;
}

void SimServer::SetFixture(Fixture fixture)
{
    std::lock_guard lock(m_mutex);
    // Assigned into the same object, because the actions and the push side were set up with
    // m_fixture and go on using it.
    m_fixture = std::move(fixture);
}

// The edit runs with m_mutex held, so it sees and leaves the plant in one piece. It must not call
// the server's methods that take the lock.
void SimServer::EditFixture(const std::function<void(Fixture&)>& edit)
{
    std::lock_guard lock(m_mutex);
    edit(m_fixture);
}

void SimServer::SetAccount(const std::string& name, const std::string& password)
{
    std::lock_guard lock(m_mutex);
    m_fixture.accounts = { Account { name, password, name, "1", "1", 7 } };
}

// Replaces the accounts. With the name "demo" and three desks they are demo, demo2 and demo3,
// numbered 7, 8 and 9; the second and third have their own name as password. Sessions already open
// are not closed.
void SimServer::SetDesks(int desks, const std::string& name, const std::string& password)
{
    std::lock_guard lock(m_mutex);
    m_fixture.accounts = { Account { name, password, name, "1", "1", 7 } };
    for (int i = 2; i <= desks; ++i) {
        const std::string desk = name + std::to_string(i);
        m_fixture.accounts.push_back(Account { desk, desk, desk, "1", "1", 6 + i });
    }
}

void SimServer::SetRequestListener(std::function<void(const Request&)> listener)
{
    std::lock_guard lock(m_mutex);
    m_listener = std::move(listener);
}

void SimServer::ScriptHttp(const std::string& obj, const std::string& dotype, HttpReply reply, bool once)
{
    std::lock_guard lock(m_mutex);
    m_scripts.AddHttp(obj, dotype, reply.status, std::move(reply.body), once);
}

// Refusals and silences share one queue: each scripted login uses up one entry, in the order of
// the calls.
void SimServer::ScriptLoginRefusal(const std::string& text)
{
    std::lock_guard lock(m_mutex);
    m_scripts.AddLogin({ false, text });
}

void SimServer::ScriptLoginSilence()
{
    std::lock_guard lock(m_mutex);
    m_scripts.AddLogin({ true, {} });
}

void SimServer::ClearScripts()
{
    std::lock_guard lock(m_mutex);
    m_scripts.Clear();
}

// --- recording ---------------------------------------------------------------

long long SimServer::Record(Request request)
{
    // The listener hears of a request before anyone can find it recorded,
    // and in the order of recording.
    std::lock_guard recordLock(m_recordMutex);
    // The listener is copied and called without m_mutex, so it may ask the server for its state.
    // m_recordMutex stays held meanwhile, so a listener must not wait for another request to be
    // recorded.
    std::function<void(const Request&)> listener;
    {
        std::lock_guard lock(m_mutex);
        request.seq = m_requests.NextNumber();
        listener = m_listener;
    }
    if (listener)
        listener(request);
    // Read out now, because the request is moved into the log below.
    const long long seq = request.seq;
    {
        std::lock_guard lock(m_mutex);
        m_requests.Add(std::move(request));
    }
    // Notified after the lock is released, so a woken waiter can take it at once.
    m_changed.notify_all();
    return seq;
}

// Lets the push side wake the waiting calls for changes that are not recorded requests.
void SimServer::Notify()
{
    m_changed.notify_all();
}

std::vector<Request> SimServer::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.All();
}

std::vector<Request> SimServer::HttpRequests(const std::string& obj, const std::string& dotype) const
{
    std::lock_guard lock(m_mutex);
    return m_requests.Http(obj, dotype);
}

std::vector<Request> SimServer::PushMessages(const std::string& cmd) const
{
    std::lock_guard lock(m_mutex);
    return m_requests.Push(cmd);
}

void SimServer::ClearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.Clear();
}

std::string SimServer::SessionKey() const
{
    std::lock_guard lock(m_mutex);
    return m_sessions.LatestKey();
}

// Opens a session without a password, for the first account when the name is empty. The new key
// also becomes the one SessionKey returns. Without a matching account the result is empty and no
// session is opened.
std::string SimServer::OpenSession(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    const Account* account = name.empty() ? (m_fixture.accounts.empty() ? nullptr : &m_fixture.accounts.front())
                                          : m_fixture.FindAccount(name);
    return account ? m_sessions.Open(account->name) : std::string();
}

void SimServer::SetLog(std::function<void(const std::string&)> log)
{
    std::lock_guard lock(m_mutex);
    m_log = std::move(log);
}

// Takes m_mutex to copy the log function, so it must be called without that lock. This is why
// Answer, which runs under it, only fills in a line for its caller to log.
void SimServer::Log(const std::string& line) const
{
    std::function<void(const std::string&)> log;
    {
        std::lock_guard lock(m_mutex);
        log = m_log;
    }
    if (log) {
        log(line);
    } else {
        std::fprintf(stderr, "quorlen_sim: %s\n", line.c_str());
        std::fflush(stderr);
    }
}

// Checks the condition until it holds or the time is up. The check comes before the deadline test,
// so even a timeout of zero looks once. The condition runs without m_mutex and may take it itself.
bool SimServer::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    QCoreApplication* app = QCoreApplication::instance();
    // On the Qt application's own thread a plain wait would stop its events, and with them
    // whatever the condition may be waiting for, so events are handled between the checks.
    const bool pump = app && QThread::currentThread() == app->thread();
    for (;;) {
        if (condition())
            return true;
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return false;
        if (pump)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::unique_lock lock(m_mutex);
        const auto slice = pump ? std::chrono::milliseconds(5) : std::chrono::milliseconds(50);
        // A notification that falls between the check and this wait is missed, so the wait is cut
        // into slices that bound the delay. Without notifications, a timeout of 120 ms off the Qt
        // thread waits about 50, 50 and 20 ms.
        m_changed.wait_for(lock, std::min<Clock::duration>(slice, deadline - Clock::now()));
    }
}

// Searches the requests already recorded as well as new ones, so a test that wants a fresh one
// clears the log first. The match function runs under m_mutex and must not take it.
std::optional<Request> SimServer::WaitFor(
    const std::function<bool(const Request&)>& match, std::chrono::milliseconds timeout) const
{
    std::optional<Request> found;
    WaitUntil(
        [&] {
            std::lock_guard lock(m_mutex);
            found = m_requests.Find(match);
            return found.has_value();
        },
        timeout);
    return found;
}

// The wanted values stand first in Matches, so an empty obj or dotype accepts any.
std::optional<Request> SimServer::WaitForHttp(
    const std::string& obj, const std::string& dotype, std::chrono::milliseconds timeout) const
{
    return WaitFor(
        [&](const Request& r) {
            return r.IsHttp() && RequestRecord::Matches(obj, r.obj) && RequestRecord::Matches(dotype, r.dotype);
        },
        timeout);
}

std::optional<Request> SimServer::WaitForPush(const std::string& cmd, std::chrono::milliseconds timeout) const
{
    return WaitFor([&](const Request& r) { return r.IsPush() && RequestRecord::Matches(cmd, r.cmd); }, timeout);
}

bool SimServer::WaitForPushConnection(std::chrono::milliseconds timeout) const
{
    return WaitUntil([this] { return !PushConnections().empty(); }, timeout);
}

// --- HTTP --------------------------------------------------------------------

void SimServer::InstallRoutes(httplib::Server& server)
{
    // Serves the action addresses. The request is recorded before the reply is sent, so a client
    // that has its reply can count on finding the request in the log.
    auto action = [this](const httplib::Request& req, httplib::Response& res) {
        Request r;
        r.kind = Request::Kind::Http;
        r.method = req.method;
        r.path = req.path;
        r.text = req.body;
        // The order matters: a member is looked up only once the body is known to be an object.
        // The const view keeps JsonCpp from adding a null "header" to a body without one, which
        // would change the recorded document.
        r.parsed = ParseJson(req.body, r.json) && r.json.isObject() && std::as_const(r.json)["header"].isObject();
        if (r.parsed) {
            r.obj = TextOf(r.json["header"]["obj"]);
            r.dotype = TextOf(r.json["header"]["dotype"]);
        }
        std::string logLine;
        RecordActions::Outcome outcome;
        std::shared_ptr<const std::string> scriptedBody;
        // Waits before taking m_mutex, so one held reply does not hold up the other requests.
        m_holds.Wait(r.obj);
        {
            std::lock_guard lock(m_mutex);
            outcome = Answer(r, scriptedBody, logLine);
        }
        HttpReply& reply = outcome.reply;
        if (!logLine.empty())
            Log(logLine);
        // The body is shared by the record and the reply sent rather than
        // copied: the full load's reply is large.
        const std::shared_ptr<const std::string> body
            = scriptedBody ? scriptedBody : std::make_shared<const std::string>(std::move(reply.body));
        r.status = reply.status;
        r.reply = SharedText(body);
        Record(std::move(r));
        res.status = reply.status;
        // cpp-httplib keeps headers in a multimap, where setting one adds to it; an earlier
        // Content-Type would be sent as well.
        res.headers.erase("Content-Type");
        if (body->empty()) {
            res.set_header("Content-Type", "text/html; charset=utf-8");
        } else {
            // The library asks for the bytes after this handler has returned. The captured pointer
            // keeps the text alive until then, even if the log is cleared meanwhile.
            res.set_content_provider(body->size(), "text/html; charset=utf-8",
                [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    return sink.write(body->data() + offset, length);
                });
        }
        // The library sends the reply once the handler returns, so a desk can receive the push
        // messages before the reply to its own request.
        Tell(outcome);
    };
    // Makes a handler from a function that gives the page's text. That function is called for each
    // request and may lock m_mutex, which Record has released by then.
    auto page = [this](std::function<std::string()> html) {
        return [this, html](const httplib::Request& req, httplib::Response& res) {
            Request r;
            r.kind = Request::Kind::Http;
            r.method = req.method;
            r.path = req.path;
            // The path comes without its query, so that is cut from the target: "/a?x=1" gives
            // "x=1".
            const std::size_t q = req.target.find('?');
            if (q != std::string::npos)
                r.query = req.target.substr(q + 1);
            r.text = req.body;
            r.status = 200;
            Record(r);
            res.set_content(html(), "text/html; charset=utf-8");
        };
    };
    // Answers what no other route takes, and records it with status 404 so that a test can see an
    // unexpected request.
    auto missing = [this](const httplib::Request& req, httplib::Response& res) {
        Request r;
        r.kind = Request::Kind::Http;
        r.method = req.method;
        r.path = req.path;
        const std::size_t q = req.target.find('?');
        if (q != std::string::npos)
            r.query = req.target.substr(q + 1);
        r.text = req.body;
        r.status = 404;
        Record(r);
        res.status = 404;
        res.set_content("<html><body>404</body></html>", "text/html");
    };
    for (const std::string_view path : { kClientPath, kSchedulePath }) {
        server.Post(std::string(path), action);
        server.Get(std::string(path), action);
    }
    // These two pages are built once and captured by value, since the routes outlive this call.
    // The report page below is built anew for each request, from the plant as it then is.
    const std::string mapPage = MapPage();
    const std::string gpsPage = GpsLoginPage();
    const std::pair<const char*, std::function<std::string()>> pages[] = {
        { "/Tarnel/jsp/map2.jsp", [mapPage] { return mapPage; } },
        { "/mymiravek/miravek/jsp/AutomaticLogin.jsp", [gpsPage] { return gpsPage; } },
        { "/kembrin/jsp/login/loginx.jsp",
            [this] {
                std::lock_guard lock(m_mutex);
                return ReportPage(m_fixture, NowText());
            } },
    };
    for (const auto& [path, html] : pages) {
        server.Get(path, page(html));
        server.Post(path, page(html));
    }
    // The browser libraries the pages load: answered, not recorded.
    server.Get(R"(/javascript/([^/]+)/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        // For "/javascript/leaflet/leaflet.js" the matches are "leaflet" and "leaflet.js". The
        // second pattern also takes slashes; ReadScriptFile answers such a name with 404.
        const ScriptFile file = ReadScriptFile(m_options.scriptRoot, req.matches[1], req.matches[2]);
        res.status = file.status;
        res.set_content(file.body, file.type);
    });
    // The monitor map asks for the plant every two seconds: answered, not
    // recorded.
    server.Get("/mymiravek/miravek/jsp/positions.json", [this](const httplib::Request&, httplib::Response& res) {
        // Built under the lock and sent after it, as the text no longer depends on the plant.
        std::string body;
        {
            std::lock_guard lock(m_mutex);
            body = PlantPositions(m_fixture);
        }
        res.set_content(body, "application/json; charset=utf-8");
    });
    // The monitor map's drawing tools send a new plant area or site.
    server.Post("/mymiravek/miravek/jsp/addMarker.json", [this](const httplib::Request& req, httplib::Response& res) {
        Request r;
        r.kind = Request::Kind::Http;
        r.method = req.method;
        r.path = req.path;
        r.text = req.body;
        // Unlike the actions, this body needs no "header". Anything but an object is passed on as
        // a null value, for AddMarker to answer.
        r.parsed = ParseJson(req.body, r.json) && r.json.isObject();
        RecordActions::Outcome outcome;
        {
            std::lock_guard lock(m_mutex);
            outcome = m_actions.AddMarker(r.parsed ? r.json : Json::Value());
        }
        const HttpReply& reply = outcome.reply;
        r.status = reply.status;
        r.reply = SharedText(std::make_shared<const std::string>(reply.body));
        Record(std::move(r));
        res.status = reply.status;
        res.set_content(reply.body, "application/json; charset=utf-8");
        Tell(outcome);
    });
    // The marker map page asks for the plant's markers: answered, not
    // recorded.
    server.Get("/Tarnel/jsp/markers.json", [this](const httplib::Request&, httplib::Response& res) {
        std::string body;
        {
            std::lock_guard lock(m_mutex);
            body = MarkerMapData(m_fixture);
        }
        res.set_content(body, "application/json; charset=utf-8");
    });
    // cpp-httplib tries routes in the order they were added and takes the first that fits, so
    // these have to stay last.
    server.Get(R"(.*)", missing);
    server.Post(R"(.*)", missing);
}

// Decides the reply; the caller holds m_mutex. The checks run in a fixed order: known request,
// fitting body, open session, script, action. A request stopped by an earlier check therefore does
// not use up a script.
RecordActions::Outcome SimServer::Answer(
    const Request& r, std::shared_ptr<const std::string>& scriptedBody, std::string& logLine)
{
    // r.dotype is already text, so whether it was sent as a number or a string has to be read from
    // the document again.
    const bool numberDotype = r.parsed && r.json["header"]["dotype"].isNumeric();
    const CatalogueEntry* entry = r.parsed ? FindCatalogueEntry(r.obj, r.dotype, numberDotype, r.path) : nullptr;
    if (!entry) {
        logLine = "未知请求: obj \"" + r.obj + "\" dotype \"" + r.dotype + "\"" + (numberDotype ? " (number)" : "")
            + " at " + r.path;
        return { HttpReply::Failed("未知请求"), {}, {} };
    }
    // A body that does not fit its line changes nothing: it never reaches
    // the action, nor a script standing in for it.
    if (const std::string misfit = CheckRequest(*entry, r.json); !misfit.empty()) {
        logLine = "拒绝请求: obj \"" + r.obj + "\" dotype \"" + r.dotype + "\" at " + r.path + ": " + misfit;
        return { HttpReply::Refusal(misfit), {}, {} };
    }
    if (entry->key) {
        const Json::Value& key = r.json["key"];
        // The type is tested first, because asString throws on a value it cannot convert, such as
        // an object.
        if (!key.isString() || !m_sessions.IsOpen(key.asString()))
            return { HttpReply::Failed("会话已失效"), {}, {} };
    }
    if (std::optional<Scripts::HttpScript> scripted = m_scripts.TakeHttp(r.obj, r.dotype)) {
        // The text travels as a shared pointer beside the reply, whose own body stays empty. The
        // action is not run, so a scripted reply leaves the plant unchanged and brings no notices.
        scriptedBody = scripted->body;
        return { HttpReply { scripted->status, {} }, {}, {} };
    }
    return m_actions.Handle(r);
}

// Sends what an action caused, state changes before change notices. Called after m_mutex is
// released.
void SimServer::Tell(const RecordActions::Outcome& outcome)
{
    for (const std::string& vhcid : outcome.stateChanged)
        PushStateChange(vhcid);
    m_pushSide.SendChangeNotices(outcome.notices);
}

// --- pushing -----------------------------------------------------------------

bool SimServer::PushRaw(const std::string& bytes)
{
    return m_pushSide.SendRaw(bytes);
}

bool SimServer::PushRaw(int connection, const std::string& bytes)
{
    return m_pushSide.SendRaw(connection, bytes);
}

bool SimServer::Push(const Json::Value& message)
{
    return m_pushSide.Send(message);
}

bool SimServer::Push(int connection, const Json::Value& message)
{
    return m_pushSide.Send(connection, message);
}

bool SimServer::Push(const std::string& cmd, const Json::Value& body)
{
    return m_pushSide.Send(PushMessage(cmd, body));
}

// A vhcid that is not a whole number sends nothing and returns false.
bool SimServer::PushStateChange(const std::string& vhcid)
{
    const std::optional<int> id = WholeNumber<int>(vhcid);
    return id && m_pushSide.Send(StateChangeMessage(*id));
}

bool SimServer::PushPosition(const std::string& vhcid, bool trip)
{
    Json::Value message;
    {
        std::lock_guard lock(m_mutex);
        const Vehicle* v = m_fixture.FindVehicle(vhcid);
        if (!v)
            return false;
        // The vehicle pointer is only good under the lock, so the message is finished here and
        // sent afterwards.
        message = PositionMessage(*v, trip);
    }
    return m_pushSide.Send(message);
}

// The notice is sent in the name of the first account, or with an empty name and number 0 when
// there is none.
bool SimServer::PushChangeNotice(const std::string& type, const std::string& dotype, const std::string& id)
{
    Json::Value body;
    {
        std::lock_guard lock(m_mutex);
        const Account* account = m_fixture.accounts.empty() ? nullptr : &m_fixture.accounts.front();
        body["items"].append(ChangeNoticeItem(
            account ? account->creater : std::string(), account ? account->userid : 0, type, dotype, id));
    }
    return Push("1016", body);
}

bool SimServer::PushMarkerChange(const std::string& markerId, const std::string& mode)
{
    std::string creater;
    {
        std::lock_guard lock(m_mutex);
        if (!m_fixture.accounts.empty())
            creater = m_fixture.accounts.front().creater;
    }
    Json::Value body;
    body["items"].append(MarkerChangeItem(creater, NowText(), markerId, mode));
    return Push("1017", body);
}

std::vector<int> SimServer::PushConnections() const
{
    return m_pushSide.Connections();
}

void SimServer::ClosePushConnections()
{
    m_pushSide.CloseAll();
}

int SimServer::HeartbeatCount() const
{
    return m_pushSide.HeartbeatCount();
}

// --- another desk of the plant ----------------------------------------------

std::string SimServer::OtherDeskAddsTask()
{
    std::string number;
    std::vector<ChangeNotice> notices;
    {
        std::lock_guard lock(m_mutex);
        number = m_actions.AddTaskAsOtherDesk(static_cast<unsigned>(m_requests.UpcomingNumber()));
        // Taken under the same lock as the change, so that a request handled at the same time
        // cannot carry these notices off with its own.
        notices = m_actions.TakeNotices();
    }
    m_pushSide.SendChangeNotices(notices);
    return number;
}

std::string SimServer::OtherDeskChangesCustomer()
{
    std::string number;
    std::vector<ChangeNotice> notices;
    {
        std::lock_guard lock(m_mutex);
        number = m_actions.ChangeCustomerAsOtherDesk(static_cast<unsigned>(m_requests.UpcomingNumber()));
        notices = m_actions.TakeNotices();
    }
    m_pushSide.SendChangeNotices(notices);
    return number;
}

// Changes the task with this number, tells the desks, and returns the number of the task changed.
std::string SimServer::OtherDeskChangesTask(const std::string& number)
{
    std::string changed;
    std::vector<ChangeNotice> notices;
    {
        std::lock_guard lock(m_mutex);
        changed = m_actions.ChangeTaskAsOtherDesk(number);
        notices = m_actions.TakeNotices();
    }
    m_pushSide.SendChangeNotices(notices);
    return changed;
}

// --- demo --------------------------------------------------------------------

void SimServer::StartDemo(double speed, unsigned seed, std::chrono::milliseconds tick)
{
    // Ends a demo that is still running, so two movers do not drive the same trucks.
    StopDemo();
    // Demo time that passes in one tick: a speed of 60 with a tick of 500 ms gives 30 seconds.
    const double seconds = speed * std::chrono::duration<double>(tick).count();
    // Shared with the ticker's function, so the mover and its progress live on after this call.
    auto mover = std::make_shared<DemoMover>(seed, seconds);
    m_demoTicker.Start(tick, [this, mover] { MoveDemo(*mover); });
}

// One tick of the demo. The trucks' moves, the other desk's change, the notices and the list of
// ready connections are settled under one lock, so no request sees half a tick.
void SimServer::MoveDemo(DemoMover& mover)
{
    DemoMover::Tick tick;
    std::vector<int> ready;
    std::vector<ChangeNotice> notices;
    {
        std::lock_guard lock(m_mutex);
        tick = mover.Advance(m_fixture, NowText());
        if (tick.otherDesk == DemoMover::OtherDesk::AddsTask)
            m_actions.AddTaskAsOtherDesk(tick.pick);
        else if (tick.otherDesk == DemoMover::OtherDesk::ChangesCustomer)
            m_actions.ChangeCustomerAsOtherDesk(tick.pick);
        m_actions.TripsMoved(tick.step);
        notices = m_actions.TakeNotices();
        ready = m_sessions.ReadyConnections();
    }
    // Sent after the lock is released, and only to connections that had announced themselves by
    // this tick. Each gets the tick's messages before its state changes; the change notices follow
    // at the end.
    for (int connection : ready) {
        for (const Json::Value& message : tick.step.messages)
            m_pushSide.Send(connection, message);
        for (const std::string& vhcid : tick.step.changed)
            m_pushSide.Send(connection, StateChangeMessage(LeadingInteger(vhcid)));
    }
    m_pushSide.SendChangeNotices(notices);
}

void SimServer::StopDemo()
{
    m_demoTicker.Stop();
}

} // namespace sim
