#pragma once

// The request envelope. Every request to the server is built by MakeRequest
// and posted by net::Post (app/net/postreply.h):
//
//   Json::Value body;
//   body["bianhao"] = strBianhao;
//   Json::Value req = MakeRequest("renwudanguanli", "4", body, kSessionMembers | kWithKey);
//   const net::Reply reply = net::Post(g_strClientUrl, req);
//   if (reply.outcome == net::Outcome::PostFailed) { ...connection message... }

#include <json/json.h>

#include <string>
#include <vector>

// What of the session a request carries.
enum : unsigned {
    kWithCreater = 1, // body creater = g_strCreater
    kWithPID = 2, // body PID by the PID rule (SessionPID)
    kWithUserType = 4, // body userType = g_strUserType
    kWithUserId = 8, // body userid = g_strUserId
    kWithKey = 16, // root key = g_strKey
    kSessionMembers = kWithCreater | kWithPID | kWithUserType,
};

// The envelope: header {type "quorlen", obj, dotype}, body (the request's own
// members plus the session members named by flags) and the root key when
// flags say so. dotype is a text ("1") or, in a few requests, an integer.
Json::Value MakeRequest(const std::string& obj, const Json::Value& dotype, Json::Value body, unsigned flags);

// The documents of a reply that holds several (CR LF between them), each
// converted back by itself: a document that is not valid UTF-8 is left out
// and traced, the others are kept as they came, each ended by CR LF.
std::string ConvertReplyDocuments(const std::string& raw);

// The documents of a reply that holds several, separated by CR LF; empty
// lines are skipped. Each is parsed by the caller.
std::vector<std::string> SplitReplyDocuments(const std::string& reply);

// The name of a request that the wait box shows while it is posted ("派车"),
// by its header's obj and dotype; the obj itself for one not named here.
std::string RequestWaitTag(const Json::Value& request);
