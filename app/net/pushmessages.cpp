/*
 * Builds the messages written on the push connection. Each maker for a given command fills a body
 * and hands it with its code to MakePushMessage, which alone adds the header and converts to GBK.
 */
#include "app/net/pushmessages.h"

#include "app/support/jsonutil.h"
#include "kit/gbk.h"

std::string MakePushMessage(const std::string& cmd, const Json::Value& body)
{
    Json::Value root(Json::objectValue);
    root["header"]["cmd"] = cmd;
    // A body that is no object, such as null, is replaced by {}, so body is an object in every
    // message.
    root["body"] = body.isObject() ? body : Json::Value(Json::objectValue);
    return kit::Utf8ToGbk(WriteStyledJson(root) + "\n");
}

std::string MakeLoginMessage(const std::string& user, const std::string& password)
{
    Json::Value body;
    body["name"] = user;
    body["pass"] = password;
    body["ver"] = "4.6936";
    body["type"] = "json_dispatch";
    body["mode"] = "";
    return MakePushMessage("1000", body);
}

std::string MakeLogoutMessage()
{
    Json::Value body;
    body["data"] = "";
    return MakePushMessage("1001", body);
}

std::string MakeClientReadyMessage()
{
    Json::Value body;
    body["client"] = "true";
    return MakePushMessage("1008", body);
}

std::string MakeGroupAckMessage(const std::string& groupId)
{
    Json::Value body;
    body["groupid"] = groupId;
    return MakePushMessage("1010", body);
}
