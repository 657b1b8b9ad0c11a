#pragma once

// Where the session's requests go: the real poster hands each to net::Post;
// a test puts one in its place that records the requests and answers them.

#include "app/net/postreply.h"

#include <json/json.h>

#include <string>

namespace session {

class Poster {
public:
    virtual ~Poster() = default;
    // As net::Post: posts the request and takes the reply as options say.
    virtual net::Reply Post(
        const std::string& url, const Json::Value& request, const net::PostOptions& options, std::string room)
        = 0;

    net::Reply Post(const std::string& url, const Json::Value& request, const net::PostOptions& options = {})
    {
        return Post(url, request, options, std::string());
    }
};

// Posts to the server.
class NetPoster final : public Poster {
public:
    using Poster::Post;
    net::Reply Post(
        const std::string& url, const Json::Value& request, const net::PostOptions& options, std::string room) override;
};

// The poster of the running program.
NetPoster& ServerPoster();

} // namespace session
