// The push side of the simulated server: the messages a client sends on its
// push connection (socket login, ready, logout, heartbeats), and what the
// server sends to one connection or to all of them.

#include "kit/gbk.h"
#include "sim/documents.h"
#include "sim/numbers.h"
#include "sim/pushserver.h"
#include "sim/simserver.h"

namespace sim {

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
