#include "app/net/httppost.h"

#include "app/net/secretmask.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::mutex g_limitsMutex;
HttpLimits g_limits;
std::atomic<PostBusyHandler> g_busyHandler { nullptr };
std::atomic<PostWaitHandler> g_waitHandler { nullptr };
constexpr long kReadBufferSize = 512 * 1024;

// A reply at most this long is traced line by line; of a longer one the
// lines until this much, its last line and its size.
constexpr std::size_t kTracedReplyBytes = 4096;

using Clock = std::chrono::steady_clock;

// Why a post was given up before libcurl ended it.
enum class Stop { None, NotBegun, Stalled, TooLong, TooLarge };

struct ReplySink {
    CURL* handle = nullptr;
    std::string text;
    bool sized = false;
    HttpLimits limits;
    Clock::time_point start;
    Clock::time_point lastByte;
    bool begun = false;
    Stop stop = Stop::None;
    curl_off_t tooLargeBytes = 0;

    void Arrived()
    {
        begun = true;
        lastByte = Clock::now();
    }
};

// Room for exactly this many bytes (std::string::reserve would double).
std::string WithRoom(std::size_t bytes)
{
    std::string text;
    text.reserve(bytes);
    return text;
}

size_t TakeHeader(char*, size_t size, size_t count, void* user)
{
    static_cast<ReplySink*>(user)->Arrived();
    return size * count;
}

size_t AppendReply(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<ReplySink*>(user);
    sink->Arrived();
    const std::size_t n = size * count;
    const auto cap = static_cast<curl_off_t>(sink->limits.maxReplyBytes);
    if (!sink->sized) {
        sink->sized = true;
        curl_off_t length = -1;
        if (curl_easy_getinfo(sink->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0) {
            if (length > cap) {
                sink->stop = Stop::TooLarge;
                sink->tooLargeBytes = length;
                return 0;
            }
            // Room at once for the whole reply (and the CR LF its last line
            // may lack).
            if (sink->text.capacity() < static_cast<std::size_t>(length) + 2)
                sink->text = WithRoom(static_cast<std::size_t>(length) + 2);
        }
    }
    if (static_cast<curl_off_t>(sink->text.size() + n) > cap) {
        sink->stop = Stop::TooLarge;
        sink->tooLargeBytes = static_cast<curl_off_t>(sink->text.size() + n);
        return 0;
    }
    // A reply of unknown length grows by a quarter at a time, so that the
    // text and its new room together stay near twice the reply.
    std::string& text = sink->text;
    if (text.size() + n > text.capacity()) {
        std::string grown = WithRoom(std::max(text.size() + n, text.size() + text.size() / 4));
        grown.append(text);
        text.swap(grown);
    }
    text.append(data, n);
    return n;
}

// Called by libcurl often while bytes flow and about once a second while
// none do.
int CheckTimes(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* sink = static_cast<ReplySink*>(user);
    const Clock::time_point now = Clock::now();
    const HttpLimits& limits = sink->limits;
    if (now - sink->start >= std::chrono::seconds(limits.totalSeconds))
        sink->stop = Stop::TooLong;
    else if (!sink->begun && now - sink->start >= std::chrono::seconds(limits.firstByteSeconds))
        sink->stop = Stop::NotBegun;
    else if (sink->begun && now - sink->lastByte >= std::chrono::seconds(limits.stallSeconds))
        sink->stop = Stop::Stalled;
    return sink->stop == Stop::None ? 0 : 1;
}

std::string StopText(const ReplySink& sink)
{
    const HttpLimits& limits = sink.limits;
    switch (sink.stop) {
    case Stop::NotBegun:
        return "reply not begun within " + std::to_string(limits.firstByteSeconds) + " s";
    case Stop::Stalled:
        return "reply stalled for " + std::to_string(limits.stallSeconds) + " s";
    case Stop::TooLong:
        return "post not ended within " + std::to_string(limits.totalSeconds) + " s";
    case Stop::TooLarge:
        return "reply of " + std::to_string(sink.tooLargeBytes) + " bytes or more over the limit of "
            + std::to_string(limits.maxReplyBytes) + " bytes";
    case Stop::None:
        break;
    }
    return std::string();
}

// Shows the busy cursor while it lives.
class BusyWhile {
public:
    BusyWhile()
        : m_handler(g_busyHandler.load())
    {
        if (m_handler)
            m_handler(true);
    }
    ~BusyWhile()
    {
        if (m_handler)
            m_handler(false);
    }
    BusyWhile(const BusyWhile&) = delete;
    BusyWhile& operator=(const BusyWhile&) = delete;

private:
    PostBusyHandler m_handler;
};

// Every LF of text gets a CR before it, and a last line without an end gets
// CR LF. A reply that needs no more than its end is not copied.
void EndLinesWithCrLf(std::string& text)
{
    if (text.empty())
        return;
    std::size_t bare = 0;
    for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        if (i == 0 || text[i - 1] != '\r')
            ++bare;
    const char* end = text.back() == '\n' ? "" : text.back() == '\r' ? "\n" : "\r\n";
    if (bare == 0 && text.size() + std::strlen(end) <= text.capacity()) {
        text += end;
        return;
    }
    std::string ended = WithRoom(text.size() + bare + std::strlen(end));
    std::size_t from = 0;
    for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1)) {
        if (i == 0 || text[i - 1] != '\r') {
            ended.append(text, from, i - from).append("\r\n");
            from = i + 1;
        }
    }
    ended.append(text, from, std::string::npos).append(end);
    text.swap(ended);
}

// The reply to the trace log: each line of a short reply; of a long one, the
// lines until kTracedReplyBytes, then its size and its last line.
void TraceReply(std::string_view text, unsigned maskFlags)
{
    const LogBatch logBatch;
    auto traceLine = [maskFlags](std::string_view line) {
        if (NamesSecret(line, maskFlags))
            WriteTraceLog(MaskSecrets(std::string(line), maskFlags));
        else
            WriteTraceLog(line);
    };
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (text.size() > kTracedReplyBytes && end + 2 > kTracedReplyBytes && start > 0)
            break;
        traceLine(line);
        start = end + 2;
    }
    if (start >= text.size())
        return;
    std::size_t lastStart = text.size() > 2 ? text.rfind("\r\n", text.size() - 3) : std::string_view::npos;
    lastStart = lastStart == std::string_view::npos || lastStart + 2 < start ? start : lastStart + 2;
    WriteTraceLog("reply of " + std::to_string(text.size()) + " bytes, traced in part; its last line:");
    traceLine(text.substr(lastStart, text.size() - 2 - lastStart));
}

// The logout request and its reply carry the session key in msg.
unsigned MaskFlagsFor(const std::string& body)
{
    Json::Value doc;
    if (!ParseJson(body, doc) || !doc.isObject())
        return kMaskPassAndKey;
    const Json::Value& header = doc["header"];
    if (JsonText(header, "obj") == "login" && header.isObject() && header["dotype"].isString()
        && header["dotype"].asString() == "2")
        return kMaskMsgToo;
    return kMaskPassAndKey;
}

struct CurlDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
    void operator()(CURLU* h) const { curl_url_cleanup(h); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

} // namespace

void SetHttpLimits(const HttpLimits& limits)
{
    std::lock_guard<std::mutex> lock(g_limitsMutex);
    g_limits = limits;
}

HttpLimits GetHttpLimits()
{
    std::lock_guard<std::mutex> lock(g_limitsMutex);
    return g_limits;
}

void SetPostBusyHandler(PostBusyHandler handler)
{
    g_busyHandler = handler;
}

namespace {

// One post's handles and what it received.
struct Transfer {
    const PostJob* job = nullptr;
    unsigned maskFlags = kMaskPassAndKey;
    std::unique_ptr<CURLU, CurlDeleter> parsed;
    std::unique_ptr<CURL, CurlDeleter> curl;
    std::unique_ptr<curl_slist, CurlDeleter> headers;
    ReplySink sink;
    CURLcode rc = CURLE_OK;
    bool done = false;
};

// Traces the request and makes its handles; null (traced) when the post
// cannot be made.
std::unique_ptr<Transfer> PrepareTransfer(const PostJob& job, std::string& reply)
{
    auto t = std::make_unique<Transfer>();
    t->job = &job;
    try {
        t->maskFlags = MaskFlagsFor(job.body);
    } catch (const std::exception&) {
    }
    WriteTraceLog("PostContent:" + job.url + "," + MaskSecrets(job.body, t->maskFlags));
    WriteTraceLog("Post1");

    // The address must name a host, over HTTP.
    t->parsed.reset(curl_url());
    char* host = nullptr;
    char* scheme = nullptr;
    const bool urlOk = t->parsed && curl_url_set(t->parsed.get(), CURLUPART_URL, job.url.c_str(), 0) == CURLUE_OK
        && curl_url_get(t->parsed.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK
        && curl_url_get(t->parsed.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && host && *host
        && (std::string(scheme) == "http" || std::string(scheme) == "https");
    curl_free(host);
    curl_free(scheme);
    if (!urlOk) {
        WriteTraceLog("Post2");
        return nullptr;
    }

    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    WriteTraceLog("Post3");

    t->curl.reset(curl_easy_init());
    if (!t->curl) {
        WriteTraceLog("Post4");
        return nullptr;
    }
    WriteTraceLog("Post5");

    for (const char* h : { "Content-Type: text/html", "Accept: */*", "Expect:" }) {
        curl_slist* next = curl_slist_append(t->headers.get(), h);
        if (!next) {
            WriteTraceLog("Post6");
            return nullptr;
        }
        t->headers.release();
        t->headers.reset(next);
    }

    ReplySink& sink = t->sink;
    sink.limits = GetHttpLimits();
    // An empty reply that has room (the full load keeps the room of its last
    // reply) is received into: its pages are the process's already.
    if (reply.empty())
        sink.text.swap(reply);
    CURL* h = t->curl.get();
    sink.handle = h;
    curl_easy_setopt(h, CURLOPT_CURLU, t->parsed.get());
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, job.body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, t->headers.get());
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Quorlen_web");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // The reply's beginning and its stalls are timed here; libcurl's own
    // limit in all is the last resort.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, sink.limits.connectSeconds);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, sink.limits.totalSeconds + 1);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &CheckTimes);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &sink);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &TakeHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &sink);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AppendReply);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_PRIVATE, t.get());
    // Large replies (the full load) come in fewer, larger reads.
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kReadBufferSize);
    return t;
}

struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

// Runs the transfers on a worker thread, at most maxParallel at a time,
// while the calling thread waits: in the wait handler's guarded loop on the
// windows' thread, else blocked. False when the user gave the wait up; the
// transfers not done then are left undone.
bool PerformTransfers(const std::vector<Transfer*>& transfers, int maxParallel, PostWait& wait)
{
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi) {
        for (Transfer* t : transfers) {
            t->rc = CURLE_OUT_OF_MEMORY;
            t->done = true;
        }
        return true;
    }
    std::atomic<bool> giveUp { false };
    CURLM* m = multi.get();
    const std::size_t nParallel = static_cast<std::size_t>(std::max(1, maxParallel));
    // The busy cursor shows before the first byte goes out, and until the
    // transfers are over.
    const BusyWhile busy;
    std::thread worker([&transfers, &giveUp, &wait, m, nParallel] {
        std::size_t next = 0;
        std::size_t active = 0;
        auto start = [&] {
            while (active < nParallel && next < transfers.size()) {
                Transfer* t = transfers[next++];
                t->sink.start = Clock::now();
                curl_multi_add_handle(m, t->curl.get());
                ++active;
            }
        };
        start();
        while (!giveUp.load() && active > 0) {
            int running = 0;
            curl_multi_perform(m, &running);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(m, &queued)) {
                if (msg->msg != CURLMSG_DONE)
                    continue;
                void* owner = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &owner);
                auto* t = static_cast<Transfer*>(owner);
                const CURLcode rc = msg->data.result;
                curl_multi_remove_handle(m, msg->easy_handle);
                t->rc = rc;
                t->done = true;
                --active;
                wait.Step();
            }
            start();
            if (active > 0 && !giveUp.load())
                curl_multi_poll(m, nullptr, 0, 1000, nullptr);
        }
        wait.Finish();
    });
    const PostWaitHandler handler = g_waitHandler.load();
    const bool onWindowsThread
        = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    bool waited = true;
    if (handler && onWindowsThread)
        waited = handler(wait);
    if (!waited) {
        giveUp = true;
        curl_multi_wakeup(m);
    }
    worker.join();
    for (Transfer* t : transfers)
        if (!t->done)
            curl_multi_remove_handle(m, t->curl.get());
    return waited;
}

// The post's end: the trace of its outcome and the reply handed over.
bool FinishTransfer(Transfer& t, std::string& reply, ReplyTrace trace)
{
    ReplySink& sink = t.sink;
    if (!t.done) {
        WriteTraceLog("post given up at 取消");
        return false;
    }
    if (t.rc != CURLE_OK) {
        if (sink.stop != Stop::None)
            WriteTraceLog(StopText(sink));
        WriteTraceLog(std::to_string(static_cast<int>(t.rc)));
        return false;
    }
    long status = 0;
    curl_easy_getinfo(t.curl.get(), CURLINFO_RESPONSE_CODE, &status);
    WriteTraceLog(std::to_string(status));
    if (status < 200 || status > 299)
        return false;

    // Each line ended by CR LF, in the reply's own room when the caller gave
    // nothing before it.
    std::string& received = sink.text;
    EndLinesWithCrLf(received);
    if (trace == ReplyTrace::Lines)
        TraceReply(received, t.maskFlags);
    else
        WriteTraceLog("reply of " + std::to_string(received.size()) + " bytes");
    if (reply.empty())
        reply.swap(received);
    else
        reply += received;
    return true;
}

} // namespace

void PostWait::Step()
{
    ++m_nDone;
    Wake();
}

void PostWait::Finish()
{
    m_bFinished = true;
    Wake();
}

void PostWait::SetWake(std::function<void()> wake)
{
    const std::lock_guard<std::mutex> lock(m_wakeMutex);
    m_wake = std::move(wake);
}

void PostWait::Wake()
{
    const std::lock_guard<std::mutex> lock(m_wakeMutex);
    if (m_wake)
        m_wake();
}

std::string PostWait::Text() const
{
    if (!counted)
        return tag;
    return tag + " " + std::to_string(Done()) + "/" + std::to_string(total);
}

void SetPostWaitHandler(PostWaitHandler handler)
{
    g_waitHandler = handler;
}

bool HttpPost(
    const std::string& url, const std::string& body, std::string& reply, ReplyTrace trace, const std::string& waitTag)
{
    PostJob job;
    job.url = url;
    job.body = body;
    job.trace = trace;
    job.reply.swap(reply);
    PostWait wait;
    wait.tag = waitTag;
    wait.total = 1;
    HttpPostMany(std::span<PostJob>(&job, 1), 1, wait);
    reply.swap(job.reply);
    return job.ok;
}

bool HttpPostMany(std::span<PostJob> jobs, int maxParallel, PostWait& wait)
{
    std::vector<std::unique_ptr<Transfer>> owned(jobs.size());
    std::vector<Transfer*> transfers;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        PostJob& job = jobs[i];
        job.ok = false;
        job.givenUp = false;
        owned[i] = PrepareTransfer(job, job.reply);
        if (owned[i])
            transfers.push_back(owned[i].get());
    }
    wait.total = static_cast<int>(jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i)
        if (!owned[i])
            wait.Step();
    const bool waited = transfers.empty() || PerformTransfers(transfers, maxParallel, wait);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (!owned[i])
            continue;
        jobs[i].givenUp = !owned[i]->done;
        jobs[i].ok = FinishTransfer(*owned[i], jobs[i].reply, jobs[i].trace);
    }
    return waited;
}
