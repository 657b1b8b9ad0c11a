#include "sim/requestline.h"

#include "sim/documents.h"

namespace sim {
namespace {

const char* const kMask = "***";

void MaskMember(Json::Value& object, const char* name)
{
    if (object.isObject() && object.isMember(name))
        object[name] = kMask;
}

// The query with the value of every uPass masked.
std::string MaskQuery(const std::string& query)
{
    std::string out;
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(start, end - start);
        if (!out.empty() || start > 0)
            out += '&';
        out += pair.rfind("uPass=", 0) == 0 ? std::string("uPass=") + kMask : pair;
        start = end + 1;
    }
    return out;
}

} // namespace

std::string RequestLine(const Request& r)
{
    // Also a message whose header or body is of the wrong kind is written
    // as JSON, masked.
    std::string text = r.text;
    Json::Value masked;
    if (ParseJson(r.text, masked) && masked.isObject()) {
        MaskMember(masked, "key");
        if (masked.isMember("body") && masked["body"].isObject()) {
            Json::Value& body = masked["body"];
            MaskMember(body, "pass");
            if (r.IsHttp() && r.obj == "login" && r.dotype == "2")
                MaskMember(body, "msg"); // the logout carries the session key there
        }
        text = FastWrite(masked);
    }
    for (char& c : text) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    if (r.IsPush())
        return "PUSH " + std::to_string(r.connection) + " " + text;
    std::string line = "HTTP " + r.method + " " + r.path;
    if (!r.query.empty())
        line += "?" + MaskQuery(r.query);
    if (!text.empty())
        line += " " + text;
    return line;
}

} // namespace sim
