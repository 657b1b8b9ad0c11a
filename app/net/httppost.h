#pragma once

// The synchronous HTTP POST of every request. It blocks the calling thread
// and pumps no events: it gives up after 10 s without a connection, when the
// reply has not begun 60 s after the start, when a reply begun stops for
// 30 s, and after 5 minutes in all, so that a server that thinks long or a
// large reply over a slow link still completes and nothing waits forever. A
// reply over 64 MB fails the post. Each step, the status and the reply (every
// line of a short one; the start, the end and the size of a long one) go to
// the trace log, with secret values masked.

#include <cstddef>
#include <string>

// How a post traces its reply: its lines, or only its size where the caller
// traces each of its documents itself (a reply is traced once).
enum class ReplyTrace { Lines, SizeOnly };

// Posts body (UTF-8) to url and appends the reply to reply, each line ended
// by CR LF. True only for a status of 200 to 299; otherwise nothing is
// appended.
bool HttpPost(
    const std::string& url, const std::string& body, std::string& reply, ReplyTrace trace = ReplyTrace::Lines);

// How long a post waits, and how much of a reply it takes.
struct HttpLimits {
    long connectSeconds = 10;
    long firstByteSeconds = 60; // from the start until the reply begins
    long stallSeconds = 30; // without a byte once the reply has begun
    long totalSeconds = 300; // the whole post
    std::size_t maxReplyBytes = std::size_t(64) << 20;
};

// The limits every post uses from now on (tests shorten them).
void SetHttpLimits(const HttpLimits& limits);
HttpLimits GetHttpLimits();

// Called with true as a post begins to block the thread and with false as
// it ends (the windows show the busy cursor meanwhile); none by default.
using PostBusyHandler = void (*)(bool busy);
void SetPostBusyHandler(PostBusyHandler handler);
