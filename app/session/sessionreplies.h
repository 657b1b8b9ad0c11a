#pragma once

// The session's own replies, read apart from the windows: the server's
// answer to the socket login ("8000") and the logout request's reply.

#include "app/session/poster.h"

#include <json/json.h>

#include <optional>
#include <string>

namespace session {

// "8000": the server's answer to the socket login. Each reads only what it
// names, so that the caller changes what it must before a member of the
// wrong type throws, as it always has.
// Whether the body answers the socket login ("1000"); else there is nothing to do.
bool AnswersSocketLogin(const Json::Value& body);
// A refusal's text as the user reads it; nothing when the login succeeded.
std::optional<std::string> SocketLoginRefusal(const Json::Value& body);
// A success's user id.
std::string SocketLoginUserId(const Json::Value& body);

// The logout request ("login", "2") for the user and the session's key. A
// success keeps the new key and creater the reply names.
struct LogoutReply {
    enum Kind {
        Done, // accepted; key and creater stored
        Unread, // accepted or not, a member could not be read (traced); logged out
        NotPosted, // no reply; logged out all the same
        Refused, // refused, or a reply that is no JSON object
    };
    Kind kind = NotPosted;
    bool bUnparsable = false; // Refused: the reply could not be read at all
    std::string msg; // Refused: the server's msg
};
LogoutReply PostLogout(Poster& poster, const std::string& user);

} // namespace session
