#include "app/session/poster.h"

#include <utility>

namespace session {

net::Reply NetPoster::Post(
    const std::string& url, const Json::Value& request, const net::PostOptions& options, std::string room)
{
    return net::Post(url, request, options, std::move(room));
}

NetPoster& ServerPoster()
{
    static NetPoster poster;
    return poster;
}

} // namespace session
