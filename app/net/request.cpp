#include "app/net/request.h"

#include "app/model/replydocs.h"
#include "app/net/session.h"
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

std::string ConvertReplyDocuments(const std::string& raw)
{
    std::string converted;
    converted.reserve(raw.size());
    std::string document;
    int nDocument = 0;
    for (std::string_view line : reply::SplitDocuments(raw)) {
        const std::string piece(line);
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
    for (std::string_view line : reply::SplitDocuments(reply)) {
        if (line.find_first_not_of(" \t\r\n\f\v") != std::string_view::npos)
            docs.emplace_back(line);
    }
    return docs;
}
