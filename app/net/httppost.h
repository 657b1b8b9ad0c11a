#pragma once

// The synchronous HTTP POST of every request. Its transfer runs on a worker
// thread while the caller waits: on the windows' thread in the wait handler's
// guarded loop (the windows repaint, nothing else of the program runs, and
// the user may give the wait up), elsewhere blocked. It gives up after 10 s without a connection, when the
// reply has not begun 60 s after the start, when a reply begun stops for
// 30 s, and after 5 minutes in all, so that a server that thinks long or a
// large reply over a slow link still completes and nothing waits forever. A
// reply over 64 MB fails the post. Each step, the status and the reply (every
// line of a short one; the start, the end and the size of a long one) go to
// the trace log, with secret values masked.

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <span>
#include <string>

// How a post traces its reply: its lines, or only its size where the caller
// traces each of its documents itself (a reply is traced once).
enum class ReplyTrace { Lines, SizeOnly };

// Posts body (UTF-8) to url and appends the reply to reply, each line ended
// by CR LF. True only for a status of 200 to 299; otherwise nothing is
// appended.
// waitTag names the request in the wait box (e.g. "派车").
bool HttpPost(const std::string& url, const std::string& body, std::string& reply, ReplyTrace trace = ReplyTrace::Lines,
    const std::string& waitTag = {});

// One post of several made together.
struct PostJob {
    std::string url;
    std::string body;
    ReplyTrace trace = ReplyTrace::Lines;
    std::string reply; // appended to, as by HttpPost
    bool ok = false; // as HttpPost's result
    bool givenUp = false; // not done when the user gave the wait up
};

// What the caller's thread waits for: the posts of one HttpPost or
// HttpPostMany. The worker counts them done and wakes the waiter.
class PostWait {
public:
    std::string tag; // the request's name, or what the count is of
    bool counted = false; // the box counts the posts done ("tag n/total")
    int total = 0;

    int Done() const { return m_nDone.load(); }
    bool Finished() const { return m_bFinished.load(); }
    // The box's text: the tag, with the count when counted.
    std::string Text() const;
    // The waiter's wake, called from the worker (under a lock) at each post
    // done and at the end; the waiter takes it back (null) before it
    // returns.
    void SetWake(std::function<void()> wake);

    // The worker's side.
    void Step();
    void Finish();

private:
    void Wake();
    std::atomic<int> m_nDone { 0 };
    std::atomic<bool> m_bFinished { false };
    std::mutex m_wakeMutex;
    std::function<void()> m_wake;
};

// Posts the jobs, at most maxParallel at a time, under one wait. False when
// the user gave the wait up: the jobs done by then have their outcome, the
// others are given up (failed).
bool HttpPostMany(std::span<PostJob> jobs, int maxParallel, PostWait& wait);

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

// Waits on the windows' thread until wait is finished; false when the user
// gave it up. Without one (the default) the thread blocks.
using PostWaitHandler = bool (*)(PostWait& wait);
void SetPostWaitHandler(PostWaitHandler handler);
