#pragma once

// A reply of the simulated server to an HTTP request: its status and body.

#include <json/json.h>

#include <string>

namespace sim {

struct HttpReply {
    int status = 200;
    std::string body; // UTF-8

    static HttpReply Success(const Json::Value& extra = Json::Value()); // {result "success", msg ""} + extra members
    static HttpReply Refusal(const std::string& msg); // {result "failure", msg}
    // A request the server does not take at all (an unknown one, or one
    // without a session): {result "failed", msg}.
    static HttpReply Failed(const std::string& msg);
    static HttpReply Status(int status, const std::string& body = {});
};

} // namespace sim
