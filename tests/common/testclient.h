#pragma once

// A bare client of the simulated server for the tests: HTTP posts with
// libcurl and a push connection on a plain socket, both bounded in time.

#include "sim/streamcutter.h"

#include <json/json.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

namespace simtest {

struct HttpResult {
    long status = 0;
    std::string body;
};

HttpResult HttpPost(int port, const std::string& path, const std::string& body);
HttpResult HttpGet(int port, const std::string& pathAndQuery);

// {header {type "quorlen", obj, dotype}, body, key}; dotype a text or, as
// some requests send it, a number. The body members the server wants and the
// test leaves out are sent as empty texts (or 0), so a test names only the
// members it is about.
std::string Envelope(
    const std::string& obj, const Json::Value& dotype, const Json::Value& body, const std::string& key = {});
// The same with the body as it is given.
std::string RawEnvelope(
    const std::string& obj, const Json::Value& dotype, const Json::Value& body, const std::string& key = {});
// The body with the members of its catalogue line that it lacks.
Json::Value WithEveryMember(const std::string& obj, const Json::Value& dotype, Json::Value body);

// The body of a login of the account, on the socket ("1000") or over HTTP:
// its name and password.
Json::Value LoginBody(const std::string& name, const std::string& pass);

// The session key of an HTTP login of the account; empty when refused.
std::string HttpLogin(int port, const std::string& name, const std::string& pass);

// The documents of a reply, one a CR LF separated line; false if one fails.
bool ParseDocuments(const std::string& reply, std::vector<Json::Value>& documents);

class PushClient {
public:
    explicit PushClient(int port);
    ~PushClient();
    PushClient(const PushClient&) = delete;
    PushClient& operator=(const PushClient&) = delete;

    bool Connected() const { return m_fd >= 0; }
    bool SendRaw(const std::string& bytes);
    // Styled JSON, converted to GBK, as the client writes it.
    bool Send(const std::string& cmd, const Json::Value& body);
    // Reads until count more messages have come or the time is up; returns
    // them parsed (from GBK).
    std::vector<Json::Value> Read(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Everything received so far, as bytes.
    const std::string& Received() const { return m_received; }
    void Close();

private:
    int m_fd = -1;
    std::string m_received;
    sim::StreamCutter m_cutter;
    std::deque<Json::Value> m_queue;
};

} // namespace simtest
