/*
 * Speaks the push protocol on top of PushServer. A message arrives in OnMessage on the server's
 * thread, is turned from GBK into JSON, recorded, and passed by Handle to the step its cmd names.
 * A connection has to log in before its ready message is answered with the plant. The steps read
 * and change the sessions under the shared mutex, build their replies there and send them once it
 * is released. SendChangeNotices works the same way for changes handed in by a caller.
 */
#include "sim/pushside.h"

#include "kit/gbk.h"
#include "sim/documents.h"
#include "sim/pushserver.h"

#include <optional>
#include <utility>

namespace sim {

// Shared holds references, and the destructor still locks the mutex through Stop, so the mutex and
// the state behind it must outlive this object.
PushSide::PushSide(Shared shared, Options options)
    : m_shared(std::move(shared))
    , m_options(options)
{
}

PushSide::~PushSide()
{
    Stop();
}

bool PushSide::Start(const std::string& host, int port)
{
    // A second call changes nothing: the host and port it gives are ignored while the service
    // runs.
    if (m_server)
        return true;
    m_server = std::make_unique<PushServer>();
    PushServer::Handlers handlers;
    handlers.message = [this](int connection, const std::string& gbk) { OnMessage(connection, gbk); };
    handlers.closed = [this](int connection) { OnClosed(connection); };
    handlers.log = [this](const std::string& line) { m_shared.log(line); };
    if (!m_server->Start(host, port, std::move(handlers))) {
        // A server that failed to start is not kept, as the other members take a non-null m_server
        // to be a running one.
        m_server.reset();
        return false;
    }
    return true;
}

void PushSide::Stop()
{
    if (m_server) {
        // Called without the shared mutex: it joins the thread whose handlers take that mutex, and
        // holding it here could deadlock. The server reports no closed connections while stopping,
        // hence ForgetAllPush below.
        m_server->Stop();
        m_server.reset();
    }
    // The connections went with the service.
    std::lock_guard lock(m_shared.mutex);
    m_shared.sessions.ForgetAllPush();
}

int PushSide::Port() const
{
    return m_server ? m_server->Port() : 0;
}

int PushSide::HeartbeatCount() const
{
    std::lock_guard lock(m_shared.mutex);
    return m_heartbeats;
}

void PushSide::OnMessage(int connection, const std::string& gbk)
{
    Request r;
    r.kind = Request::Kind::Push;
    r.connection = connection;
    r.text = kit::GbkToUtf8(gbk);
    r.parsed = ParseJson(r.text, r.json) && r.json.isObject();
    // A message is an object whose header is one and whose body, when it
    // has one, is one too; anything else is dropped, and said so.
    const Json::Value& json = r.json;
    // r.parsed is tested first because looking up a member of a JSON array or string throws. A
    // missing body reads as null, so {"header":{"cmd":"1002"}} is well formed.
    const bool wellFormed = r.parsed && json["header"].isObject() && (json["body"].isObject() || json["body"].isNull());
    if (wellFormed)
        r.cmd = TextOf(r.json["header"]["cmd"]);
    if (r.cmd == "1002") {
        std::lock_guard lock(m_shared.mutex);
        ++m_heartbeats;
    }
    // Malformed messages are recorded too, with cmd left unset. The record comes before the
    // handling, so it is there before any reply goes out.
    m_shared.record(r);
    if (!wellFormed) {
        m_shared.log(
            "丢弃消息: 连接 " + std::to_string(connection) + (r.parsed ? " header 或 body 不是对象" : " 不是 JSON"));
        return;
    }
    // An exception leaving this handler would leave the server's thread too and end the process,
    // so one bad message costs only itself.
    try {
        Handle(connection, r);
    } catch (const std::exception& e) {
        m_shared.log("丢弃消息: 连接 " + std::to_string(connection) + " " + e.what());
    }
}

void PushSide::Handle(int connection, const Request& r)
{
    // Stands in for a missing body, so that the steps can look up members without a check.
    // Commands not named below, heartbeats among them, get no answer.
    static const Json::Value kNoBody(Json::objectValue);
    const Json::Value& body = r.json["body"].isObject() ? r.json["body"] : kNoBody;
    if (r.cmd == "1000")
        OnSocketLogin(connection, body);
    else if (r.cmd == "1008")
        OnClientReady(connection);
    else if (r.cmd == "1001")
        OnLogout(connection);
}

void PushSide::OnClosed(int connection)
{
    {
        std::lock_guard lock(m_shared.mutex);
        m_shared.sessions.ForgetPush(connection);
    }
    // Called after the mutex is released, so that it can take the mutex itself.
    m_shared.changed();
}

void PushSide::OnLogout(int connection)
{
    {
        std::lock_guard lock(m_shared.mutex);
        m_shared.sessions.ForgetPush(connection);
    }
    // Logging out leaves the connection open. The session is forgotten before the reply, so a desk
    // that has read the reply is not refused because of its old login.
    Send(connection, PushMessage("1001", Json::Value(Json::objectValue)));
}

void PushSide::OnSocketLogin(int connection, const Json::Value& body)
{
    const std::string name = TextOf(body["name"]);
    Json::Value reply;
    std::vector<int> quietLinks;
    {
        std::lock_guard lock(m_shared.mutex);
        // A scripted login decides the answer alone, without a look at the account; a silent one
        // sends nothing at all.
        if (std::optional<Scripts::LoginScript> script = m_shared.scripts.TakeLogin()) {
            if (script->silent)
                return;
            reply = LoginReplyMessage(false, script->refusal, 0);
        } else {
            const Account* account = m_shared.fixture.FindAccount(name);
            const bool bPassword = account && account->password == TextOf(body["pass"]);
            bool elsewhere = false;
            // Only a login with the right password may push out a quiet link. With the default of
            // 60 s, a link silent for 75 s gives way and one silent for 20 s makes the login fail.
            // QuietFor takes the push server's own lock inside the shared mutex, so the server
            // must not call handlers while holding that lock.
            for (int other : m_shared.sessions.OtherPushLinks(name, connection)) {
                // The account's old link has gone quiet (its desk died and
                // came back): closed, and the new login is taken.
                if (bPassword && m_server && m_server->QuietFor(other) >= m_options.deadLinkQuiet) {
                    quietLinks.push_back(other);
                    // Forgotten here already, since OnClosed for that link runs only later, on
                    // this same thread.
                    m_shared.sessions.ForgetPush(other);
                    continue;
                }
                elsewhere = true;
            }
            // A wrong password is reported first, even if the account is logged in elsewhere.
            if (!bPassword)
                reply = LoginReplyMessage(false, "Login Failed - User Password Is Incorrect", 0);
            else if (elsewhere)
                reply = LoginReplyMessage(false, "Login Failed - User Name Is Logined Already", 0);
            else {
                m_shared.sessions.LogInPush(connection, name);
                reply = LoginReplyMessage(true, "", account->userid);
            }
        }
    }
    for (int other : quietLinks) {
        m_shared.log("push connection " + std::to_string(other) + " of " + name + " closed: nothing came from it for "
            + std::to_string(m_options.deadLinkQuiet.count()) + " ms, and its account logs in again");
        m_server->Close(other);
    }
    Send(connection, reply);
}

void PushSide::OnClientReady(int connection)
{
    bool loggedIn = false;
    std::vector<Json::Value> messages;
    {
        std::lock_guard lock(m_shared.mutex);
        loggedIn = m_shared.sessions.PushLogins().count(connection) != 0;
        if (loggedIn) {
            m_shared.sessions.SetReady(connection);
            if (m_options.pushOnReady) {
                const Fixture& f = m_shared.fixture;
                // The messages are built under one lock, so they show the plant at one moment.
                // With 2 groups, 3 vehicles and positionsOnReady there are 8: the groups, the
                // vehicles, then the positions. Without pushOnReady no positions go out either.
                for (const Group& g : f.groups)
                    messages.push_back(GroupMessage(g));
                for (const Vehicle& v : f.vehicles)
                    messages.push_back(VehicleMessage(v));
                if (m_options.positionsOnReady) {
                    for (const Vehicle& v : f.vehicles)
                        messages.push_back(PositionMessage(v, false));
                }
            }
        }
    }
    // The plant is told only to a desk that logged in on this connection.
    if (!loggedIn) {
        m_shared.log("丢弃消息: 连接 " + std::to_string(connection) + " 未登录");
        return;
    }
    for (const Json::Value& m : messages)
        Send(connection, m);
}

bool PushSide::SendRaw(int connection, const std::string& bytes)
{
    return m_server && m_server->Send(connection, bytes);
}

bool PushSide::SendRaw(const std::string& bytes)
{
    bool any = false;
    // SendRaw stands left of the || so that it runs for every connection; the other way round, the
    // first success would end the sending.
    for (int connection : Connections())
        any = SendRaw(connection, bytes) || any;
    return any;
}

bool PushSide::Send(int connection, const Json::Value& message)
{
    return SendRaw(connection, kit::Utf8ToGbk(FastWrite(message)));
}

// Goes to every open connection, logged in or not, and converts the text only once.
bool PushSide::Send(const Json::Value& message)
{
    return SendRaw(kit::Utf8ToGbk(FastWrite(message)));
}

void PushSide::SendChangeNotices(const std::vector<ChangeNotice>& notices)
{
    if (notices.empty())
        return;
    std::vector<std::pair<int, Json::Value>> messages;
    {
        std::lock_guard lock(m_shared.mutex);
        const std::string now = NowText();
        // The items carry the user's own creater and userid, so they are built anew for each
        // connection. A login whose account is not in the fixture gets nothing.
        for (const auto& [connection, name] : m_shared.sessions.PushLogins()) {
            const Account* account = m_shared.fixture.FindAccount(name);
            if (!account)
                continue;
            Json::Value records(Json::arrayValue);
            Json::Value markers(Json::arrayValue);
            for (const ChangeNotice& n : notices) {
                if (n.marker)
                    markers.append(MarkerChangeItem(account->creater, now, n.id, n.dotype));
                else
                    records.append(ChangeNoticeItem(account->creater, account->userid, n.type, n.dotype, n.id));
            }
            // Two record notices and one marker notice give a "1016" with two items and a "1017"
            // with one; a kind without items is not sent.
            for (auto& [cmd, items] : { std::pair { "1016", records }, std::pair { "1017", markers } }) {
                if (items.empty())
                    continue;
                Json::Value body;
                body["items"] = items;
                messages.emplace_back(connection, PushMessage(cmd, body));
            }
        }
    }
    for (const auto& [connection, message] : messages)
        Send(connection, message);
}

std::vector<int> PushSide::Connections() const
{
    return m_server ? m_server->Connections() : std::vector<int>();
}

void PushSide::CloseAll()
{
    // Without a server the list is empty, so m_server is not used when null. The sessions are
    // forgotten later, as OnClosed runs for each connection.
    for (int connection : Connections())
        m_server->Close(connection);
}

} // namespace sim
