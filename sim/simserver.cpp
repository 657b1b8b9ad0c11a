#include "sim/simserver.h"
#include "sim/numbers.h"

#include "app/model/recordfields.h"
#include "kit/gbk.h"
#include "sim/catalogue.h"
#include "sim/demomover.h"
#include "sim/documents.h"
#include "sim/pages.h"
#include "sim/pushserver.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace sim {
namespace {

// A request the server does not take at all: an unknown one, or one without
// a session.
HttpReply Failed(const std::string& msg)
{
    return { 200, FastWrite(Result("failed", msg)) };
}

} // namespace

HttpReply HttpReply::Success(const Json::Value& extra)
{
    Json::Value doc = Result("success");
    if (extra.isObject()) {
        for (const std::string& name : extra.getMemberNames())
            doc[name] = extra[name];
    }
    return { 200, FastWrite(doc) };
}

HttpReply HttpReply::Refusal(const std::string& msg)
{
    return { 200, FastWrite(Result("failure", msg)) };
}

HttpReply HttpReply::Status(int status, const std::string& body)
{
    return { status, body };
}

SimServer::SimServer()
    : SimServer(Fixture::Demo())
{
}

SimServer::SimServer(Fixture fixture)
    : SimServer(std::move(fixture), Options())
{
}

SimServer::SimServer(Fixture fixture, Options options)
    : m_options(std::move(options))
    , m_fixture(std::move(fixture))
{
}

SimServer::~SimServer()
{
    Stop();
}

namespace {

// cpp-httplib lets a second server share a port (SO_REUSEPORT), dealing the
// requests out between the two: a port another server holds is refused
// here, as the push port refuses it. SO_REUSEADDR alone lets a restarted
// server take its port again at once.
void ListenAlone(httplib::Server& server)
{
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
}

} // namespace

std::string SimServer::PortError(const char* what, int port) const
{
    if (port == 0)
        return std::string("cannot listen on a free ") + what + " port of " + m_options.host;
    return std::string("the ") + what + " port " + m_options.host + ":" + std::to_string(port)
        + " is already in use (or not allowed)";
}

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
    m_httpPort = httpPort == 0 ? m_http->bind_to_any_port(m_options.host)
                               : (m_http->bind_to_port(m_options.host, httpPort) ? httpPort : -1);
    if (m_httpPort <= 0) {
        m_startError = PortError("HTTP", httpPort);
        m_http.reset();
        return false;
    }
    m_httpThread = std::thread([this] { m_http->listen_after_bind(); });

    if (pagePort >= 0) {
        m_pages = std::make_unique<httplib::Server>();
        ListenAlone(*m_pages);
        InstallRoutes(*m_pages);
        m_pagePort = pagePort == 0 ? m_pages->bind_to_any_port(m_options.host)
                                   : (m_pages->bind_to_port(m_options.host, pagePort) ? pagePort : -1);
        if (m_pagePort <= 0) {
            m_startError = PortError("page", pagePort);
            m_pages.reset();
            WaitForAcceptLoops();
            Stop();
            return false;
        }
        m_pageThread = std::thread([this] { m_pages->listen_after_bind(); });
    }

    WaitForAcceptLoops();

    m_push = std::make_unique<PushServer>();
    PushServer::Handlers handlers;
    handlers.message = [this](int connection, const std::string& gbk) { OnPushMessage(connection, gbk); };
    handlers.closed = [this](int connection) { OnPushClosed(connection); };
    handlers.log = [this](const std::string& line) { Log(line); };
    if (!m_push->Start(m_options.host, pushPort, std::move(handlers))) {
        m_startError = PortError("push", pushPort);
        Stop();
        return false;
    }
    m_pushPort = m_push->Port();
    return true;
}

void SimServer::WaitForAcceptLoops()
{
    // A stop before the accept loops run would be lost (and would wait for
    // them for ever): wait for them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (
        (!m_http->is_running() || (m_pages && !m_pages->is_running())) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void SimServer::Stop()
{
    StopDemo();
    // The HTTP side first: its handlers push.
    for (auto* server : { &m_http, &m_pages }) {
        if (*server)
            (*server)->stop();
    }
    if (m_httpThread.joinable())
        m_httpThread.join();
    if (m_pageThread.joinable())
        m_pageThread.join();
    m_http.reset();
    m_pages.reset();
    if (m_push) {
        m_push->Stop();
        m_push.reset();
    }
    // The connections went with the service.
    std::lock_guard lock(m_mutex);
    m_sessions.ForgetAllPush();
}

Fixture SimServer::GetFixture() const
{
    std::lock_guard lock(m_mutex);
    return m_fixture;
}

void SimServer::SetFixture(Fixture fixture)
{
    std::lock_guard lock(m_mutex);
    m_fixture = std::move(fixture);
}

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
    std::function<void(const Request&)> listener;
    {
        std::lock_guard lock(m_mutex);
        request.seq = m_requests.NextNumber();
        listener = m_listener;
    }
    if (listener)
        listener(request);
    const long long seq = request.seq;
    {
        std::lock_guard lock(m_mutex);
        m_requests.Add(std::move(request));
    }
    m_changed.notify_all();
    return seq;
}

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

bool SimServer::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    QCoreApplication* app = QCoreApplication::instance();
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
        m_changed.wait_for(lock, std::min<Clock::duration>(slice, deadline - Clock::now()));
    }
}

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
    auto action = [this](const httplib::Request& req, httplib::Response& res) {
        Request r;
        r.kind = Request::Kind::Http;
        r.method = req.method;
        r.path = req.path;
        r.text = req.body;
        r.parsed = ParseJson(req.body, r.json) && r.json.isObject() && std::as_const(r.json)["header"].isObject();
        if (r.parsed) {
            r.obj = TextOf(r.json["header"]["obj"]);
            r.dotype = TextOf(r.json["header"]["dotype"]);
        }
        std::vector<std::string> changed;
        std::string logLine;
        HttpReply reply;
        std::shared_ptr<const std::string> scriptedBody;
        {
            std::lock_guard lock(m_mutex);
            reply = Answer(r, changed, scriptedBody, logLine);
        }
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
        res.headers.erase("Content-Type");
        if (body->empty()) {
            res.set_header("Content-Type", "text/html; charset=utf-8");
        } else {
            res.set_content_provider(body->size(), "text/html; charset=utf-8",
                [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    return sink.write(body->data() + offset, length);
                });
        }
        for (const std::string& vhcid : changed)
            PushStateChange(vhcid);
        SendChangeNotices();
    };
    auto page = [this](std::function<std::string()> html) {
        return [this, html](const httplib::Request& req, httplib::Response& res) {
            Request r;
            r.kind = Request::Kind::Http;
            r.method = req.method;
            r.path = req.path;
            const std::size_t q = req.target.find('?');
            if (q != std::string::npos)
                r.query = req.target.substr(q + 1);
            r.text = req.body;
            r.status = 200;
            Record(r);
            res.set_content(html(), "text/html; charset=utf-8");
        };
    };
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
        const ScriptFile file = ReadScriptFile(m_options.scriptRoot, req.matches[1], req.matches[2]);
        res.status = file.status;
        res.set_content(file.body, file.type);
    });
    // The monitor map asks for the plant every two seconds: answered, not
    // recorded.
    server.Get("/mymiravek/miravek/jsp/positions.json", [this](const httplib::Request&, httplib::Response& res) {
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
        r.parsed = ParseJson(req.body, r.json) && r.json.isObject();
        HttpReply reply;
        {
            std::lock_guard lock(m_mutex);
            reply = AddMarker(r.parsed ? r.json : Json::Value());
        }
        r.status = reply.status;
        r.reply = SharedText(std::make_shared<const std::string>(reply.body));
        Record(std::move(r));
        res.status = reply.status;
        res.set_content(reply.body, "application/json; charset=utf-8");
        SendChangeNotices();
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
    server.Get(R"(.*)", missing);
    server.Post(R"(.*)", missing);
}

HttpReply SimServer::Answer(const Request& r, std::vector<std::string>& changed,
    std::shared_ptr<const std::string>& scriptedBody, std::string& logLine)
{
    const bool numberDotype = r.parsed && r.json["header"]["dotype"].isNumeric();
    const CatalogueEntry* entry = r.parsed ? FindCatalogueEntry(r.obj, r.dotype, numberDotype, r.path) : nullptr;
    if (!entry) {
        logLine = "未知请求: obj \"" + r.obj + "\" dotype \"" + r.dotype + "\"" + (numberDotype ? " (number)" : "")
            + " at " + r.path;
        return Failed("未知请求");
    }
    // A body that does not fit its line changes nothing: it never reaches
    // the action, nor a script standing in for it.
    if (const std::string misfit = CheckRequest(*entry, r.json); !misfit.empty()) {
        logLine = "拒绝请求: obj \"" + r.obj + "\" dotype \"" + r.dotype + "\" at " + r.path + ": " + misfit;
        return HttpReply::Refusal(misfit);
    }
    if (entry->key) {
        const Json::Value& key = r.json["key"];
        if (!key.isString() || !m_sessions.IsOpen(key.asString()))
            return Failed("会话已失效");
    }
    if (std::optional<Scripts::HttpScript> scripted = m_scripts.TakeHttp(r.obj, r.dotype)) {
        scriptedBody = scripted->body;
        return { scripted->status, {} };
    }
    return HandleAction(r, changed);
}

HttpReply SimServer::HandleAction(const Request& r, std::vector<std::string>& changed)
{
    // The catalogue has been checked: obj and dotype name a request.
    const std::string& obj = r.obj;
    const std::string& dotype = r.dotype;
    const Json::Value& body = r.json["body"];
    if (obj == "login")
        return dotype == "1" ? Login(body) : Logout(body);
    if (obj == "alldata")
        return { 200, AllDataReply(m_fixture) };
    if (dotype == "5" || (obj == "SetState" && dotype == "3"))
        return FetchOne(obj, body);
    if (obj == "hetongguanli")
        return ContractAction(dotype, body);
    if (obj == "renwudanguanli")
        return TaskAction(dotype, body);
    if (obj == "kehuguanli")
        return dotype == "4" ? CheckCustomer(body) : SaveCustomer(body, dotype);
    if (obj == "biaozhu")
        return dotype == "4" ? CheckMarkerRight(body) : DeleteMarker(body);
    if (obj == "driver")
        return dotype == "1" ? AddDriver(body) : SaveDriver(body, dotype);
    if (obj == "StateData") {
        const std::string vhcid = TextOf(body["vhcid"]);
        auto last = m_lastNotes.find(vhcid);
        return { 200, StateDataReply(m_fixture, vhcid, last == m_lastNotes.end() ? nullptr : &last->second) };
    }
    if (obj == "SetState" && dotype == "2")
        return SetVehicle(body);
    if (obj == "SetState") {
        Vehicle* v = m_fixture.FindVehicle(TextOf(body["carID"]));
        if (!v)
            return HttpReply::Refusal("车辆不存在");
        v->state = TextOf(body["state"]);
        changed.push_back(v->id);
        return HttpReply::Success();
    }
    if (obj == "yunshuguanli")
        return Dispatch(body, changed);
    if (obj == "schedule")
        return VehicleBack(body, dotype == "2", changed);
    if (obj == "vehicleDel")
        return DeleteVehicle(body);
    if (obj == "sorttime")
        return SortTime(body);
    if (obj == "returnTime") {
        // The vehicle's return time to the plant.
        Vehicle* v = m_fixture.FindVehicle(TextOf(body["carID"]));
        if (!v)
            return HttpReply::Refusal("车辆不存在");
        v->finishtime = TextOf(body["finishtime"]);
        return HttpReply::Success();
    }
    if (obj == "task_concrte")
        return dotype == "1" ? TaskNotes(body) : ReceiptTask(body);
    if (obj == "tuiliao")
        return ReturnedVolume(body);
    if (obj == "markTime")
        return MarkTime(body);
    if (obj == "taskFinish")
        return FinishedTasks(body);
    if (obj == "huidanhuigun")
        return RestoreTask(body);
    if (obj == "udphelp")
        return HttpReply::Success(); // the plant's arrival, heard
    return Failed("未知请求");
}

HttpReply SimServer::Login(const Json::Value& body)
{
    const Account* account = m_fixture.FindAccount(TextOf(body["name"]));
    Json::Value doc;
    if (!account || account->password != TextOf(body["pass"])) {
        doc = Result("failure", "用户名或密码错误");
        doc["body"]["result"] = "failure";
        doc["body"]["msg"] = "用户名或密码错误";
        return { 200, FastWrite(doc) };
    }
    doc = Result("success");
    doc["key"] = m_sessions.Open(account->name);
    Json::Value& b = doc["body"];
    b["result"] = "success";
    b["msg"] = "";
    b["creater"] = account->creater;
    b["PID"] = account->PID;
    b["userType"] = account->userType;
    b["userid"] = account->userid;
    return { 200, FastWrite(doc) };
}

HttpReply SimServer::Logout(const Json::Value& body)
{
    const Account* account = m_fixture.FindAccount(TextOf(body["name"]));
    const std::string key = TextOf(body["msg"]);
    m_sessions.Close(key);
    Json::Value doc = Result("success");
    doc["creater"] = account ? account->creater : TextOf(body["name"]);
    return { 200, FastWrite(doc) };
}

HttpReply SimServer::SaveCustomer(const Json::Value& body, const std::string& dotype)
{
    // Add (1) and update (2) carry the number inside body number; delete (3)
    // at body level.
    std::string number = TextOf(body["number"].isObject() ? body["number"]["number"] : body["number"]);
    auto it = std::find_if(
        m_fixture.customers.begin(), m_fixture.customers.end(), [&](const Customer& c) { return c.number == number; });
    if (dotype == "3") {
        if (it == m_fixture.customers.end())
            return HttpReply::Refusal("客户不存在");
        m_fixture.customers.erase(it);
        NotifyChange("client", "del", number);
        return HttpReply::Success();
    }
    const Json::Value& i = body["information"];
    if (TextOf(i["name"]).empty())
        return HttpReply::Refusal("客户名称不能为空");
    if (dotype == "2" && it == m_fixture.customers.end())
        return HttpReply::Refusal("客户不存在");
    if (dotype == "1") {
        long long next = 1001;
        for (const Customer& c : m_fixture.customers) {
            if (const std::optional<long long> value = WholeNumber<long long>(c.number))
                next = std::max(next, *value + 1);
        }
        m_fixture.customers.push_back(Customer());
        it = std::prev(m_fixture.customers.end());
        it->number = std::to_string(next);
    }
    Customer& c = *it;
    fields::Customer::ForEach([&](const fields::Field& field, auto member) {
        // The number stays the plant's; the creater is the envelope's.
        if (std::string_view(field.object) != "number")
            *member(c) = TextOf(body[field.object][field.key]);
    });
    c.creater = TextOf(body["creater"]);
    NotifyChange("client", dotype == "1" ? "add" : "update", c.number);
    Json::Value doc = Result("success", dotype == "1" ? c.number : std::string());
    return { 200, FastWrite(doc) };
}

HttpReply SimServer::FetchOne(const std::string& obj, const Json::Value& body)
{
    const std::string id = TextOf(body[obj == "SetState" ? "carID" : "id"]);
    Json::Value doc;
    if (obj == "kehuguanli") {
        auto it = std::find_if(
            m_fixture.customers.begin(), m_fixture.customers.end(), [&](const Customer& c) { return c.number == id; });
        if (it != m_fixture.customers.end())
            doc = CustomerDocument(*it);
    } else if (obj == "hetongguanli") {
        if (const Contract* c = m_fixture.FindContract(id))
            doc = ContractDocument(*c);
    } else if (obj == "renwudanguanli") {
        if (const Task* t = m_fixture.FindTask(id))
            doc = TaskDocument(*t);
    } else if (obj == "biaozhu") {
        const std::optional<int> number = WholeNumber<int>(id);
        const Marker* m = number ? m_fixture.FindMarker(*number) : nullptr;
        if (m)
            doc = MarkerDocument(*m);
    } else if (obj == "driver") {
        std::string digits = id.rfind("JS", 0) == 0 ? id.substr(2) : id;
        auto it = std::find_if(m_fixture.drivers.begin(), m_fixture.drivers.end(),
            [&](const Driver& d) { return std::to_string(d.id) == digits; });
        if (it != m_fixture.drivers.end())
            doc = DriverDocument(*it);
    } else if (obj == "SetState") {
        if (const Vehicle* v = m_fixture.FindVehicle(id))
            doc = VehicleStateDocument(*v);
    } else {
        return HttpReply::Success();
    }
    if (doc.isNull())
        return HttpReply::Refusal("记录不存在");
    doc["result"] = "success";
    doc["msg"] = "";
    return { 200, FastWrite(doc) };
}

HttpReply SimServer::Dispatch(const Json::Value& body, std::vector<std::string>& changed)
{
    const std::string vhcid = TextOf(body["carID"]);
    std::string error;
    if (!m_fixture.Dispatch(vhcid, TextOf(body["rwdID"]), LeadingNumber(TextOf(body["fangliang"])),
            TextOf(body["biaohao"]), TextOf(body["cq_name"]), TextOf(body["gd_name"]), error, NowText()))
        return HttpReply::Refusal(error);
    m_lastNotes.erase(vhcid);
    changed.push_back(vhcid);
    return HttpReply::Success();
}

HttpReply SimServer::VehicleBack(const Json::Value& body, bool cancel, std::vector<std::string>& changed)
{
    std::string vhcid = TextOf(body["carID"]);
    if (vhcid.empty())
        vhcid = TextOf(body["vhcid"]);
    if (!m_fixture.FindVehicle(vhcid))
        return HttpReply::Refusal("车辆不存在");
    if (!m_fixture.FindNoteOfVehicle(vhcid))
        return HttpReply::Refusal("车辆没有执行中的任务");
    if (std::optional<TransportNote> note = m_fixture.EndTrip(vhcid, cancel, NowText()))
        m_lastNotes[vhcid] = *note;
    changed.push_back(vhcid);
    return HttpReply::Success();
}

// --- demo --------------------------------------------------------------------

void SimServer::StartDemo(double speed, unsigned seed, std::chrono::milliseconds tick)
{
    StopDemo();
    const double seconds = speed * std::chrono::duration<double>(tick).count();
    auto mover = std::make_shared<DemoMover>(seed, seconds);
    m_demoTicker.Start(tick, [this, mover] { MoveDemo(*mover); });
}

void SimServer::MoveDemo(DemoMover& mover)
{
    DemoMover::Tick tick;
    std::vector<int> ready;
    {
        std::lock_guard lock(m_mutex);
        tick = mover.Advance(m_fixture, NowText());
        if (tick.otherDesk == DemoMover::OtherDesk::AddsTask)
            AddTaskAsOtherDesk(tick.pick);
        else if (tick.otherDesk == DemoMover::OtherDesk::ChangesCustomer)
            ChangeCustomerAsOtherDesk(tick.pick);
        for (const TransportNote& note : tick.step.finished)
            m_lastNotes[note.vhcID] = note;
        for (const std::string& vhcid : tick.step.changed) {
            if (m_fixture.FindNoteOfVehicle(vhcid))
                m_lastNotes.erase(vhcid);
        }
        ready = m_sessions.ReadyConnections();
    }
    for (int connection : ready) {
        for (const Json::Value& message : tick.step.messages)
            Push(connection, message);
        for (const std::string& vhcid : tick.step.changed)
            Push(connection, StateChangeMessage(LeadingInteger(vhcid)));
    }
    SendChangeNotices();
}

void SimServer::StopDemo()
{
    m_demoTicker.Stop();
}

// --- push ----------------------------------------------------------------------

void SimServer::OnPushMessage(int connection, const std::string& gbk)
{
    Request r;
    r.kind = Request::Kind::Push;
    r.connection = connection;
    r.text = kit::GbkToUtf8(gbk);
    r.parsed = ParseJson(r.text, r.json) && r.json.isObject();
    // A message is an object whose header is one and whose body, when it
    // has one, is one too; anything else is dropped, and said so.
    const Json::Value& json = r.json;
    const bool wellFormed = r.parsed && json["header"].isObject() && (json["body"].isObject() || json["body"].isNull());
    if (wellFormed)
        r.cmd = TextOf(r.json["header"]["cmd"]);
    if (r.cmd == "1002") {
        std::lock_guard lock(m_mutex);
        ++m_heartbeats;
    }
    Record(r);
    if (!wellFormed) {
        Log("丢弃消息: 连接 " + std::to_string(connection) + (r.parsed ? " header 或 body 不是对象" : " 不是 JSON"));
        return;
    }
    try {
        HandlePushMessage(connection, r);
    } catch (const std::exception& e) {
        Log("丢弃消息: 连接 " + std::to_string(connection) + " " + e.what());
    }
}

void SimServer::HandlePushMessage(int connection, const Request& r)
{
    static const Json::Value kNoBody(Json::objectValue);
    const Json::Value& body = r.json["body"].isObject() ? r.json["body"] : kNoBody;
    if (r.cmd == "1000")
        OnSocketLogin(connection, body);
    else if (r.cmd == "1008")
        OnClientReady(connection);
    else if (r.cmd == "1001") {
        {
            std::lock_guard lock(m_mutex);
            m_sessions.ForgetPush(connection);
        }
        Push(connection, PushMessage("1001", Json::Value(Json::objectValue)));
    }
}

void SimServer::OnPushClosed(int connection)
{
    {
        std::lock_guard lock(m_mutex);
        m_sessions.ForgetPush(connection);
    }
    Notify();
}

void SimServer::OnSocketLogin(int connection, const Json::Value& body)
{
    const std::string name = TextOf(body["name"]);
    Json::Value reply;
    std::vector<int> quietLinks;
    {
        std::lock_guard lock(m_mutex);
        if (std::optional<Scripts::LoginScript> script = m_scripts.TakeLogin()) {
            if (script->silent)
                return;
            reply = LoginReplyMessage(false, script->refusal, 0);
        } else {
            const Account* account = m_fixture.FindAccount(name);
            const bool bPassword = account && account->password == TextOf(body["pass"]);
            bool elsewhere = false;
            for (int other : m_sessions.OtherPushLinks(name, connection)) {
                // The account's old link has gone quiet (its desk died and
                // came back): closed, and the new login is taken.
                if (bPassword && m_push && m_push->QuietFor(other) >= m_options.deadLinkQuiet) {
                    quietLinks.push_back(other);
                    m_sessions.ForgetPush(other);
                    continue;
                }
                elsewhere = true;
            }
            if (!bPassword)
                reply = LoginReplyMessage(false, "Login Failed - User Password Is Incorrect", 0);
            else if (elsewhere)
                reply = LoginReplyMessage(false, "Login Failed - User Name Is Logined Already", 0);
            else {
                m_sessions.LogInPush(connection, name);
                reply = LoginReplyMessage(true, "", account->userid);
            }
        }
    }
    for (int other : quietLinks) {
        Log("push connection " + std::to_string(other) + " of " + name + " closed: nothing came from it for "
            + std::to_string(m_options.deadLinkQuiet.count()) + " ms, and its account logs in again");
        m_push->Close(other);
    }
    Push(connection, reply);
}

void SimServer::OnClientReady(int connection)
{
    {
        std::lock_guard lock(m_mutex);
        m_sessions.SetReady(connection);
    }
    if (!m_options.pushOnReady)
        return;
    std::vector<Json::Value> messages;
    {
        std::lock_guard lock(m_mutex);
        for (const Group& g : m_fixture.groups)
            messages.push_back(GroupMessage(g));
        for (const Vehicle& v : m_fixture.vehicles)
            messages.push_back(VehicleMessage(v));
        if (m_options.positionsOnReady) {
            for (const Vehicle& v : m_fixture.vehicles)
                messages.push_back(PositionMessage(v, false));
        }
    }
    for (const Json::Value& m : messages)
        Push(connection, m);
}

bool SimServer::PushRaw(int connection, const std::string& bytes)
{
    return m_push && m_push->Send(connection, bytes);
}

bool SimServer::PushRaw(const std::string& bytes)
{
    bool any = false;
    for (int connection : PushConnections())
        any = PushRaw(connection, bytes) || any;
    return any;
}

bool SimServer::Push(const Json::Value& message)
{
    return PushRaw(kit::Utf8ToGbk(FastWrite(message)));
}

bool SimServer::Push(int connection, const Json::Value& message)
{
    return PushRaw(connection, kit::Utf8ToGbk(FastWrite(message)));
}

bool SimServer::Push(const std::string& cmd, const Json::Value& body)
{
    return Push(PushMessage(cmd, body));
}

bool SimServer::PushStateChange(const std::string& vhcid)
{
    const std::optional<int> id = WholeNumber<int>(vhcid);
    return id && Push(StateChangeMessage(*id));
}

bool SimServer::PushPosition(const std::string& vhcid, bool trip)
{
    Json::Value message;
    {
        std::lock_guard lock(m_mutex);
        const Vehicle* v = m_fixture.FindVehicle(vhcid);
        if (!v)
            return false;
        message = PositionMessage(*v, trip);
    }
    return Push(message);
}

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
    return m_push ? m_push->Connections() : std::vector<int>();
}

void SimServer::ClosePushConnections()
{
    for (int connection : PushConnections())
        m_push->Close(connection);
}

} // namespace sim
