#pragma once

// The line the server's program writes for each request it receives, with
// the secrets masked as the client's trace log masks them: passwords (the
// push and HTTP logins' pass, the pages' uPass), session keys (the root key,
// the logout's msg).

#include "sim/simserver.h"

#include <string>

namespace sim {

// "HTTP POST /path body", "HTTP GET /path?query", "PUSH connection body";
// bodies that are JSON written on one line.
std::string RequestLine(const Request& request);

} // namespace sim
