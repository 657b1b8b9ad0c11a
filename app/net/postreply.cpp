#include "app/net/postreply.h"

#include "app/net/request.h"
#include "app/support/jsonutil.h"

namespace boardreq {

Reply Post(const std::string& url, const Json::Value& request, bool compact)
{
    std::string text;
    if (!PostRequest(url, request, text, compact))
        return Reply {};
    return ReadReply(text);
}

Reply ReadReply(const std::string& text)
{
    Reply reply;
    if (!ParseJson(text, reply.doc) || !reply.doc.isObject()) {
        reply.outcome = Outcome::Unparsable;
        // A document that holds no members: its result cannot be read.
        reply.bReadFailed = !reply.doc.isNull();
        return reply;
    }
    try {
        reply.strMsg = JsonText(reply.doc, "msg");
        reply.outcome = JsonText(reply.doc, "result") == "success" ? Outcome::Success : Outcome::Refused;
    } catch (const Json::Exception&) {
        reply.outcome = Outcome::Unparsable;
        reply.bReadFailed = true;
    }
    return reply;
}

}  // namespace boardreq
