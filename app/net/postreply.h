#pragma once

// Posting a request and reading its reply's result and msg: the one road of
// the board's, the records pages' and the main window's requests.

#include <json/json.h>

#include <string>

namespace boardreq {

// What became of a request.
enum class Outcome {
    PostFailed,  // no reply
    Unparsable,  // a reply that is no JSON
    Refused,     // result other than "success"; msg holds the reply's msg
    Success,
};
struct Reply {
    Outcome outcome = Outcome::PostFailed;
    std::string strMsg;
    Json::Value doc;
    // Unparsable only: the reply is JSON, but reading its result or msg
    // failed (a document that is no object, or a member that is no text).
    bool bReadFailed = false;
};

// Reads a reply's result and msg (its text already converted back).
Reply ReadReply(const std::string& text);

// Posts a request and reads the reply's result and msg.
Reply Post(const std::string& url, const Json::Value& request, bool compact = false);

}  // namespace boardreq
