#pragma once

// The replies a test scripts in place of the normal ones: to the HTTP
// requests of an obj and dotype, and to the next socket logins. Not
// guarded: the server holds its lock around every call.

#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace sim {

class Scripts {
public:
    struct HttpScript {
        int status = 200;
        std::shared_ptr<const std::string> body;
    };
    struct LoginScript {
        bool silent = false; // not answered at all
        std::string refusal; // else refused with this text
    };

    // For the next request (or every one, once false) with this obj and
    // dotype (empty: any); later scripts for the same request wait behind
    // earlier ones.
    void AddHttp(const std::string& obj, const std::string& dotype, int status, std::string body, bool once);
    // The reply scripted for a request with this obj and dotype; a script
    // for one request goes with it.
    std::optional<HttpScript> TakeHttp(const std::string& obj, const std::string& dotype);
    void AddLogin(LoginScript script);
    std::optional<LoginScript> TakeLogin();
    void Clear();

private:
    struct Entry {
        std::string obj, dotype;
        HttpScript reply;
        bool once = true;
    };
    std::deque<Entry> m_http;
    std::deque<LoginScript> m_logins;
};

} // namespace sim
