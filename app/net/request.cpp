#include "app/net/request.h"

#include "app/net/httppost.h"
#include "app/net/session.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"
#include "app/support/textutil.h"

Json::Value MakeRequest(const std::string& obj, const Json::Value& dotype, Json::Value body, unsigned flags)
{
    if (!body.isObject())
        body = Json::Value(Json::objectValue);
    if (flags & kWithCreater)
        body["creater"] = g_strCreater;
    if (flags & kWithPID)
        body["PID"] = SessionPID();
    if (flags & kWithUserType)
        body["userType"] = g_strUserType;
    if (flags & kWithUserId)
        body["userid"] = g_strUserId;

    Json::Value root(Json::objectValue);
    root["header"]["type"] = "quorlen";
    root["header"]["obj"] = obj;
    root["header"]["dotype"] = dotype;
    root["body"] = std::move(body);
    if (flags & kWithKey)
        root["key"] = g_strKey;
    return root;
}

bool PostRequest(const std::string& url, const Json::Value& request, std::string& reply, bool compact)
{
    std::string text = compact ? WriteFastJson(request) : WriteStyledJson(request);
    AnsiToUtf8(text);
    std::string raw;
    const bool ok = HttpPost(url, text, raw);
    Utf8ToAnsi(raw, reply);
    return ok;
}

bool PostRequestDocuments(const std::string& url, const Json::Value& request, std::string& reply)
{
    std::string text = WriteStyledJson(request);
    AnsiToUtf8(text);
    std::string raw;
    const bool ok = HttpPost(url, text, raw);
    reply = ConvertReplyDocuments(raw);
    return ok;
}

std::string ConvertReplyDocuments(const std::string& raw)
{
    std::string converted;
    converted.reserve(raw.size());
    std::string document;
    int nDocument = 0;
    for (std::size_t start = 0; start < raw.size();) {
        std::size_t end = raw.find("\r\n", start);
        if (end == std::string::npos)
            end = raw.size();
        const std::string piece = raw.substr(start, end - start);
        start = end + 2;
        ++nDocument;
        Utf8ToAnsi(piece, document);
        if (document.empty() && !piece.empty()) {
            WriteTraceLog("reply document " + std::to_string(nDocument) + " left out: not UTF-8");
            continue;
        }
        converted += document;
        converted += "\r\n";
    }
    return converted;
}

std::vector<std::string> SplitReplyDocuments(const std::string& reply)
{
    std::vector<std::string> docs;
    std::string rest = reply;
    while (!rest.empty()) {
        std::string line = SplitString(rest, "\r\n");
        if (!TrimText(line).empty())
            docs.push_back(std::move(line));
    }
    return docs;
}
