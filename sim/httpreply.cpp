/*
 * Builds JSON replies whose outcome is in the body's result, under HTTP status 200 even for
 * refusals; Status alone takes another code.
 */
#include "sim/httpreply.h"

#include "sim/documents.h"

namespace sim {

HttpReply HttpReply::Success(const Json::Value& extra)
{
    Json::Value doc = Result("success");
    if (extra.isObject()) {
        // Copied last, so an extra "result" or "msg" replaces the standard one.
        for (const std::string& name : extra.getMemberNames())
            doc[name] = extra[name];
    }
    return { 200, FastWrite(doc) };
}

HttpReply HttpReply::Refusal(const std::string& msg)
{
    return { 200, FastWrite(Result("failure", msg)) };
}

HttpReply HttpReply::Failed(const std::string& msg)
{
    return { 200, FastWrite(Result("failed", msg)) };
}

HttpReply HttpReply::Status(int status, const std::string& body)
{
    return { status, body };
}

} // namespace sim
