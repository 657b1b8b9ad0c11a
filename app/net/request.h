#pragma once

// The request envelope and its posting. Every request to the server is built
// by MakeRequest and posted by PostRequest:
//
//   Json::Value body;
//   body["bianhao"] = strBianhao;
//   Json::Value req = MakeRequest("renwudanguanli", "4", body, kSessionMembers | kWithKey);
//   std::string reply;
//   if (!PostRequest(g_strClientUrl, req, reply)) { ...connection message... }
//   Json::Value doc;
//   ParseJson(reply, doc); ... JsonText(doc, "result") ...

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

// Writes the request (styled writer, or the one-line writer when compact),
// converts it to UTF-8, posts it and converts the reply back. False when the
// post failed; reply is set to the reply text (empty after a failure).
bool PostRequest(const std::string& url, const Json::Value& request, std::string& reply, bool compact = false);

// Posts a request whose reply holds several documents separated by CR LF, as
// PostRequest does, but converts each document by itself (see
// ConvertReplyDocuments): a bad document costs only itself.
bool PostRequestDocuments(const std::string& url, const Json::Value& request, std::string& reply);

// The documents of a reply that holds several (CR LF between them), each
// converted back by itself: a document that is not valid UTF-8 is left out
// and traced, the others are kept as they came, each ended by CR LF.
std::string ConvertReplyDocuments(const std::string& raw);

// The documents of a reply that holds several, separated by CR LF; empty
// lines are skipped. Each is parsed by the caller.
std::vector<std::string> SplitReplyDocuments(const std::string& reply);
