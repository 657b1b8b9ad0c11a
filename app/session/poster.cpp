/*
 * Passes each request and its options straight to the net functions, so that code written against
 * Poster reaches the server.
 */
#include "app/session/poster.h"

#include <utility>

namespace session {

net::Reply NetPoster::Post(
    const std::string& url, const Json::Value& request, const net::PostOptions& options, std::string room)
{
    return net::Post(url, request, options, std::move(room));
}

std::vector<std::optional<net::Reply>> NetPoster::PostAll(
    const std::vector<net::BatchRequest>& requests, int maxParallel, const std::string& countTag)
{
    return net::PostAll(requests, maxParallel, countTag);
}

NetPoster& ServerPoster()
{
    // Built on the first call and shared by later ones.
    static NetPoster poster;
    return poster;
}

} // namespace session
