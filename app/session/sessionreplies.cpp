/*
 * Reads the server's answers to the socket login and the logout. The login readers share one body
 * and are meant to be asked in turn: is it an answer, is it a refusal, and only then the user id.
 * PostLogout sends its own request, sorts the reply into a kind and on success replaces the shared
 * g_strKey and g_strCreater.
 */
#include "app/session/sessionreplies.h"

#include "app/net/request.h"
#include "app/net/session.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"

#include <exception>

namespace session {

bool AnswersSocketLogin(const Json::Value& body)
{
    return JsonText(body, "cmd") == "1000";
}

std::optional<std::string> SocketLoginRefusal(const Json::Value& body)
{
    if (JsonText(body, "result") == "succeed")
        return std::nullopt;
    // Two known texts are translated; another text, even an empty one, is returned as it came and
    // still counts as a refusal.
    std::string text = JsonText(body, "text");
    if (text == "Login Failed - User Password Is Incorrect")
        text = "用户名或密码错误";
    else if (text == "Login Failed - User Name Is Logined Already")
        text = "该用户已在别处登录";
    return text;
}

std::string SocketLoginUserId(const Json::Value& body)
{
    return std::to_string(JsonInt(body, "userid"));
}

LogoutReply PostLogout(Poster& poster, const std::string& user)
{
    Json::Value body;
    body["name"] = user;
    body["msg"] = g_strKey;
    const net::Reply reply = poster.Post(g_strClientUrl, MakeRequest("login", "2", body, 0));
    LogoutReply logout;
    // A reply that is no JSON or no object is a refusal without msg; one
    // whose result or msg is no text is traced, and the logout goes on.
    if (reply.outcome == net::Outcome::Success) {
        logout.kind = LogoutReply::Done;
        // Stored before creater is read, so a creater of the wrong type is traced while the new
        // key and Done stand.
        g_strKey = reply.strMsg;
        try {
            g_strCreater = JsonText(reply.doc, "creater");
        } catch (const std::exception& e) {
            WriteTraceLog(std::string("logout reply not read: ") + e.what());
        }
    } else if (reply.outcome == net::Outcome::Unparsable && reply.doc.isObject()) {
        logout.kind = LogoutReply::Unread;
        WriteTraceLog("logout reply not read: " + reply.strReadError);
    } else if (reply.outcome == net::Outcome::PostFailed) {
        logout.kind = LogoutReply::NotPosted;
    } else {
        logout.kind = LogoutReply::Refused;
        // Unparsable gets this far only when the document is no object.
        logout.bUnparsable = reply.outcome == net::Outcome::Unparsable;
        logout.msg = reply.ReadMsg();
    }
    return logout;
}

} // namespace session
