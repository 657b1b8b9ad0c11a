#pragma once

// Where the session's requests go: the real poster hands each to net::Post;
// a test puts one in its place that records the requests and answers them.

#include "app/net/postreply.h"

#include <json/json.h>

#include <optional>
#include <string>
#include <vector>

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
    // As net::PostAll: the requests together, at most maxParallel at a time,
    // under one counted wait; none for a request given up.
    virtual std::vector<std::optional<net::Reply>> PostAll(
        const std::vector<net::BatchRequest>& requests, int maxParallel, const std::string& countTag)
        = 0;
};

// Posts to the server.
class NetPoster final : public Poster {
public:
    using Poster::Post;
    net::Reply Post(
        const std::string& url, const Json::Value& request, const net::PostOptions& options, std::string room) override;
    std::vector<std::optional<net::Reply>> PostAll(
        const std::vector<net::BatchRequest>& requests, int maxParallel, const std::string& countTag) override;
};

// The poster of the running program.
NetPoster& ServerPoster();

} // namespace session
