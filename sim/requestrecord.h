#pragma once

// The requests the simulated server received, in order of arrival over its
// HTTP and push sides, as the tests read them.

#include <json/json.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// A reply body as recorded with its request: shared with the reply sent
// and with a script that sends it again (the full load's reply is large),
// read as a text.
class SharedText {
public:
    SharedText() = default;
    explicit SharedText(std::shared_ptr<const std::string> text)
        : m_text(std::move(text))
    {
    }
    const std::string& str() const;
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }

private:
    std::shared_ptr<const std::string> m_text;
};

// One request received: an HTTP request to any address, or a message of a
// push connection (converted from GBK to UTF-8).
struct Request {
    enum class Kind { Http, Push };
    Kind kind = Kind::Http;
    long long seq = 0; // 1, 2, … in order of arrival over both sides
    // HTTP
    std::string method; // "POST", "GET"
    std::string path; // without the query
    std::string query; // the raw query text after "?", empty if none
    int status = 0; // the status of the reply sent
    SharedText reply; // the reply body sent
    // push
    int connection = 0;
    // both
    std::string text; // the body or the message, UTF-8
    Json::Value json; // text parsed (null when it is no JSON)
    bool parsed = false;
    std::string obj, dotype; // HTTP envelope header (dotype as text even when sent as a number)
    std::string cmd; // push header cmd

    bool IsHttp() const { return kind == Kind::Http; }
    bool IsPush() const { return kind == Kind::Push; }
};

// Every request received, in order. Not guarded: the server holds its lock
// around every call.
class RequestRecord {
public:
    // An empty want matches any have.
    static bool Matches(const std::string& want, const std::string& have);

    // The number of the next request: 1, 2, … in order of arrival.
    long long NextNumber() { return m_nextSeq++; }
    // The number the next request will have, left for it.
    long long UpcomingNumber() const { return m_nextSeq; }
    void Add(Request request);
    const std::vector<Request>& All() const { return m_requests; }
    // The HTTP requests with this obj and dotype, the push messages with
    // this cmd (empty: any).
    std::vector<Request> Http(const std::string& obj, const std::string& dotype) const;
    std::vector<Request> Push(const std::string& cmd) const;
    // The first that matches.
    std::optional<Request> Find(const std::function<bool(const Request&)>& match) const;
    void Clear();

private:
    std::vector<Request> m_requests;
    long long m_nextSeq = 1;
};

} // namespace sim
