#pragma once

// The synchronous HTTP POST of every request. It blocks the calling thread
// and pumps no events; it gives up after 10 s without a connection and when
// the reply stalls (less than 1 byte a second for 30 s), so that a large
// reply over a slow link still completes. Each step, the status and every
// reply line go to the trace log, with secret values masked.

#include <string>

// Posts body (UTF-8) to url and appends the reply to reply, each line ended
// by CR LF. True only for a status of 200 to 299; otherwise nothing is
// appended.
bool HttpPost(const std::string& url, const std::string& body, std::string& reply);

// How long a post waits: for the connection, and for a reply that stalls.
struct HttpLimits {
    long connectSeconds = 10;
    long stallSeconds = 30; // below stallBytesPerSecond for this long
    long stallBytesPerSecond = 1;
};

// The limits every post uses from now on (tests shorten them).
void SetHttpLimits(const HttpLimits& limits);
HttpLimits GetHttpLimits();
