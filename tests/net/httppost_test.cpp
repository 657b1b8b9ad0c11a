// The HTTP POST against a local server: status, reply lines, trace log.
#include "app/net/httppost.h"
#include "app/net/postreply.h"
#include "app/net/request.h"
#include "app/net/secretmask.h"
#include "app/net/session.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"
#include "kit/testresponder.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <new>
#include <sstream>
#include <thread>
#include <vector>

// Every allocation of the program is counted: the bytes held now and the
// most held since the last look.
namespace {
std::atomic<std::size_t> g_nHeld { 0 };
std::atomic<std::size_t> g_nPeak { 0 };

[[maybe_unused]] void* Held(void* p)
{
    if (!p)
        throw std::bad_alloc();
    const std::size_t now = g_nHeld += malloc_usable_size(p);
    for (std::size_t peak = g_nPeak; now > peak && !g_nPeak.compare_exchange_weak(peak, now);) { }
    return p;
}

std::size_t HeldBytesNow()
{
    g_nPeak = g_nHeld.load();
    return g_nHeld;
}

std::size_t HeldBytesPeak()
{
    return g_nPeak;
}
} // namespace

#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t n)
{
    return Held(std::malloc(n));
}
void* operator new[](std::size_t n)
{
    return Held(std::malloc(n));
}
void operator delete(void* p) noexcept
{
    if (p)
        g_nHeld -= malloc_usable_size(p);
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    operator delete(p);
}
#endif

namespace {

// A one-thread HTTP server on loopback: answers every POST with a set status
// and text, and keeps the bodies it received.
class LocalServer {
public:
    LocalServer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        ::listen(m_listen, 8);
        m_thread = std::thread([this] { Serve(); });
    }
    ~LocalServer()
    {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_thread.join();
    }
    std::string Url(const std::string& path = "/Tarnel/ClientManagerAction.action") const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // The reply, made once: serving it makes no copy (the memory a post
    // costs is measured in this process).
    void Answer(int status, const std::string& reply)
    {
        auto out = std::make_shared<std::string>();
        out->reserve(reply.size() + 128);
        *out = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: text/html\r\n";
        if (m_bWithLength)
            *out += "Content-Length: " + std::to_string(reply.size()) + "\r\n";
        *out += "Connection: close\r\n\r\n";
        const std::size_t bodyStart = out->size();
        *out += reply;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_response = std::move(out);
        m_nBodyStart = bodyStart;
    }
    // The replies answered from now on announce no length: they end as the
    // connection closes.
    void WithoutLength() { m_bWithLength = false; }
    // The next replies start this long after the request has come.
    void Think(std::chrono::milliseconds delay)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_think = delay;
    }
    // The next replies come in this many pieces, one every gap; with stall,
    // nothing comes after the headers until the server ends.
    void Pace(int pieces, std::chrono::milliseconds gap, bool stall = false)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nPieces = pieces;
        m_gap = gap;
        m_bStall = stall;
    }
    std::vector<std::string> Bodies()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bodies;
    }
    std::string Headers()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_headers;
    }
    // A port that nothing listens on.
    static int DeadPort()
    {
        LocalServer probe;
        return probe.m_port;
    }

private:
    void Serve()
    {
        while (!m_stop) {
            const int c = ::accept(m_listen, nullptr, nullptr);
            if (c < 0)
                return;
            std::string in;
            char buf[4096];
            std::size_t headerEnd = std::string::npos;
            std::size_t need = 0;
            for (;;) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                in.append(buf, static_cast<std::size_t>(n));
                if (headerEnd == std::string::npos && (headerEnd = in.find("\r\n\r\n")) != std::string::npos) {
                    const std::size_t cl = in.find("Content-Length: ");
                    need = headerEnd + 4 + (cl < headerEnd ? std::stoul(in.substr(cl + 16)) : 0);
                }
                if (headerEnd != std::string::npos && in.size() >= need)
                    break;
            }
            std::shared_ptr<const std::string> response;
            int pieces = 1;
            std::chrono::milliseconds gap {};
            std::chrono::milliseconds think {};
            bool stall = false;
            std::size_t bodyStart = 0;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                pieces = m_nPieces;
                gap = m_gap;
                think = m_think;
                stall = m_bStall;
                if (headerEnd != std::string::npos) {
                    m_headers = in.substr(0, headerEnd);
                    m_bodies.push_back(in.substr(headerEnd + 4));
                }
                response = m_response;
                bodyStart = m_nBodyStart;
            }
            const std::string& out = *response;
            for (auto until = std::chrono::steady_clock::now() + think;
                 !m_stop && std::chrono::steady_clock::now() < until;)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::size_t sent = 0;
            for (int i = 0; i < pieces && !m_stop; ++i) {
                // A stalling reply stops right after its headers.
                const std::size_t end = stall ? bodyStart
                    : i + 1 == pieces         ? out.size()
                                              : bodyStart + (out.size() - bodyStart) * (i + 1) / pieces;
                if (::send(c, out.data() + sent, end - sent, MSG_NOSIGNAL) < 0)
                    break;
                sent = end;
                while (stall && !m_stop)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (i + 1 < pieces)
                    std::this_thread::sleep_for(gap);
            }
            ::close(c);
        }
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_bodies;
    std::string m_headers;
    std::shared_ptr<const std::string> m_response
        = std::make_shared<std::string>("HTTP/1.1 200 X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    std::size_t m_nBodyStart = m_response->size();
    std::atomic<bool> m_bWithLength { true };
    int m_nPieces = 1;
    std::chrono::milliseconds m_gap {};
    std::chrono::milliseconds m_think {};
    bool m_bStall = false;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class Post : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        kit::TestResponder::Get()->SetExeFolder(m_dir.path().toStdString());
        kit::TestResponder::Get()->SetClock(1714546800);
    }
    void TearDown() override { kit::TestResponder::Get()->Reset(); }
    std::string Trace()
    {
        FlushLogs();
        return ReadFile(TraceLogPath());
    }

    QTemporaryDir m_dir;
    LocalServer m_server;
};

TEST_F(Post, ReplyLinesEndWithCrLf)
{
    m_server.Answer(200, "{\"result\":\"success\"}\n{\"b\":\"null\"}\r\nlast");
    std::string reply = "kept ";
    ASSERT_TRUE(HttpPost(m_server.Url(), "{\"x\":\"中\"}", reply));
    EXPECT_EQ(reply, "kept {\"result\":\"success\"}\r\n{\"b\":\"null\"}\r\nlast\r\n");
    ASSERT_EQ(m_server.Bodies().size(), 1u);
    EXPECT_EQ(m_server.Bodies()[0], "{\"x\":\"中\"}");
    EXPECT_NE(m_server.Headers().find("Content-Type: text/html"), std::string::npos);
    EXPECT_NE(m_server.Headers().find("Accept: */*"), std::string::npos);
    const std::string trace = Trace();
    for (const char* step : { "Post1", "Post3", "Post5", "  200\r\n", "  {\"result\":\"success\"}\r\n" })
        EXPECT_NE(trace.find(step), std::string::npos) << step;
}

TEST_F(Post, EveryLineEndsWithCrLfWhateverTheServerSent)
{
    struct Case {
        const char* sent;
        const char* reply;
    };
    const Case cases[] = {
        { "a\r\nb\r\n", "a\r\nb\r\n" },
        { "a\r\n\r\n", "a\r\n\r\n" },
        { "a\r\nb", "a\r\nb\r\n" },
        { "a\nb\r\n", "a\r\nb\r\n" },
        { "\na\r\n", "\r\na\r\n" },
        { "a\r", "a\r\n" },
        { "a\r\r\n", "a\r\r\n" },
        { "a\r\r", "a\r\r\n" },
        { "", "" },
    };
    // An empty reply may come with the room of an earlier, longer one.
    const std::string earlier(4096, 'x');
    for (const bool withRoom : { false, true }) {
        for (const char* before : { "", "kept " }) {
            for (const Case& c : cases) {
                m_server.Answer(200, c.sent);
                std::string reply = withRoom ? earlier : std::string();
                reply.assign(before);
                ASSERT_TRUE(HttpPost(m_server.Url(), "{}", reply)) << c.sent;
                EXPECT_EQ(reply, std::string(before) + c.reply) << before << "|" << c.sent << "|" << withRoom;
            }
        }
    }
}

TEST_F(Post, ErrorStatusIsFailureAndReadsNothing)
{
    for (int status : { 404, 500, 302 }) {
        m_server.Answer(status, "{\"result\":\"success\"}");
        std::string reply;
        EXPECT_FALSE(HttpPost(m_server.Url(), "{}", reply)) << status;
        EXPECT_EQ(reply, "") << status;
    }
}

TEST_F(Post, BadAddressOrDeadServer)
{
    struct Case {
        std::string url;
        const char* trace;
    };
    const int deadPort = LocalServer::DeadPort();
    const Case cases[] = {
        { "not a url", "Post2" },
        { "http://:8080/Tarnel/ClientManagerAction.action", "Post2" },
        { "ftp://127.0.0.1/x", "Post2" },
        { "http://127.0.0.1:" + std::to_string(deadPort) + "/Tarnel/ClientManagerAction.action", "Post5" },
    };
    for (const Case& c : cases) {
        std::string reply;
        EXPECT_FALSE(HttpPost(c.url, "{}", reply)) << c.url;
        EXPECT_EQ(reply, "");
        EXPECT_NE(Trace().find(c.trace), std::string::npos) << c.url;
    }
}

TEST_F(Post, BlocksWithoutPumpingEvents)
{
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    m_server.Answer(200, "ok");
    std::string reply;
    ASSERT_TRUE(HttpPost(m_server.Url(), "{}", reply));
    EXPECT_FALSE(fired);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fired);
}

TEST_F(Post, SecretsNeverReachTheTrace)
{
    m_server.Answer(200, "{\n   \"key\" : \"SESSION-9\",\n   \"msg\" : \"\"\n}\n");
    // The HTTP login.
    Json::Value body;
    body["name"] = "demo";
    body["pass"] = "pa\"ss\\word";
    ASSERT_NE(net::Post(m_server.Url(), MakeRequest("login", "1", body, 0)).outcome, net::Outcome::PostFailed);
    m_server.Answer(200, "{\n   \"creater\" : \"demo\",\n   \"msg\" : \"NEWKEY-7\"\n}\n");
    // The logout: the key travels in msg, and comes back in msg.
    Json::Value logout;
    logout["name"] = "demo";
    logout["msg"] = "SESSION-9";
    ASSERT_NE(net::Post(m_server.Url(), MakeRequest("login", "2", logout, 0)).outcome, net::Outcome::PostFailed);
    // Any request with the root key.
    g_strKey = "SESSION-9";
    m_server.Answer(200, "{\"result\":\"success\"}");
    ASSERT_NE(net::Post(m_server.Url(), MakeRequest("alldata", "1", Json::Value(), kWithKey)).outcome,
        net::Outcome::PostFailed);
    g_strKey.clear();

    const std::string trace = Trace();
    EXPECT_NE(trace.find("PostContent:" + m_server.Url() + ","), std::string::npos);
    for (const char* secret : { "pa\\\"ss", "word", "SESSION-9", "NEWKEY-7" })
        EXPECT_EQ(trace.find(secret), std::string::npos) << secret;
    EXPECT_NE(trace.find("\"pass\" : \"***\""), std::string::npos);
    // The server got them unmasked.
    EXPECT_NE(m_server.Bodies()[0].find("pa\\\"ss\\\\word"), std::string::npos);
}

// A reply of several documents is converted document by document: one
// invalid byte costs its own document (traced), not the whole reply.
TEST_F(Post, ABadDocumentCostsOnlyItself)
{
    struct Case {
        std::string sent;
        std::string reply;
        const char* traced; // nullptr: nothing left out
    };
    const Case cases[] = {
        { "{\"a\":\"甲\"}\r\n{\"b\":\"\xff\"}\r\n{\"c\":3}\r\n", "{\"a\":\"甲\"}\r\n{\"c\":3}\r\n",
            "reply document 2 left out: not UTF-8" },
        { "{\"a\":1}\r\n{\"b\":\"\xe4\xb8\"}", "{\"a\":1}\r\n", "reply document 2 left out" },
        { "\xc0\xaf\r\n\r\n{\"c\":3}", "\r\n{\"c\":3}\r\n", "reply document 1 left out" },
        { "\xff", "", "reply document 1 left out" },
        { "{\"a\":1}\r\n{\"b\":2}", "{\"a\":1}\r\n{\"b\":2}\r\n", nullptr },
    };
    for (const Case& c : cases) {
        m_server.Answer(200, c.sent);
        const net::Reply reply = net::Post(m_server.Url(), MakeRequest("task_concrte", "1", Json::Value(), 0),
            { .form = net::ReplyForm::Documents }, "earlier");
        ASSERT_NE(reply.outcome, net::Outcome::PostFailed);
        EXPECT_EQ(reply.text, c.reply) << c.sent;
        const std::string trace = Trace();
        if (c.traced) {
            EXPECT_NE(trace.find(c.traced), std::string::npos) << c.sent;
        } else {
            EXPECT_EQ(trace.find("left out"), std::string::npos) << c.sent;
        }
        // The whole-reply conversion gives nothing for the same bytes.
        const net::Reply whole = net::Post(m_server.Url(), MakeRequest("task_concrte", "1", Json::Value(), 0));
        ASSERT_NE(whole.outcome, net::Outcome::PostFailed);
        if (c.traced) {
            EXPECT_EQ(whole.text, "");
        }
        std::ofstream(TraceLogPath(), std::ios::trunc).close();
    }
    m_server.Answer(500, "{\"a\":1}");
    const net::Reply reply = net::Post(m_server.Url(), MakeRequest("task_concrte", "1", Json::Value(), 0),
        { .form = net::ReplyForm::Documents }, "earlier");
    EXPECT_EQ(reply.outcome, net::Outcome::PostFailed);
    EXPECT_EQ(reply.text, "");
}

// A post waits 60 s for the reply to begin, 30 s for each next byte and 5
// minutes in all. The limits are shortened here (3 s, 1 s and 8 s): a server
// that thinks a while and then answers is waited for; one that does not
// begin, one that stops after the headers and one that trickles without end
// each fail the post, traced with the limit that ended it.
TEST_F(Post, TimeLimits)
{
    const HttpLimits saved = GetHttpLimits();
    EXPECT_EQ(saved.connectSeconds, 10);
    EXPECT_EQ(saved.firstByteSeconds, 60);
    EXPECT_EQ(saved.stallSeconds, 30);
    EXPECT_EQ(saved.totalSeconds, 300);
    HttpLimits shortened = saved;
    shortened.firstByteSeconds = 3;
    shortened.stallSeconds = 1;
    shortened.totalSeconds = 8;
    SetHttpLimits(shortened);

    struct Case {
        const char* name;
        std::chrono::milliseconds think;
        int pieces;
        std::chrono::milliseconds gap;
        bool stall;
        const char* traced; // nullptr: the post succeeds
    };
    using std::chrono::milliseconds;
    const Case cases[] = {
        { "thinks, then answers", milliseconds(1500), 1, milliseconds(0), false, nullptr },
        { "slow but moving", milliseconds(0), 9, milliseconds(250), false, nullptr },
        { "never begins", milliseconds(10000), 1, milliseconds(0), false, "reply not begun within 3 s" },
        { "headers, then silence", milliseconds(0), 2, milliseconds(0), true, "reply stalled for 1 s" },
        { "trickles", milliseconds(0), 60, milliseconds(300), false, "post not ended within 8 s" },
    };
    const std::string text = "{\"result\":\"success\",\"msg\":\"answered at last, in many pieces\"}";
    struct Run {
        LocalServer server;
        bool ok = false;
        std::string reply;
        std::thread thread;
    };
    std::vector<std::unique_ptr<Run>> runs;
    // Side by side, each against a server of its own.
    for (const Case& c : cases) {
        auto run = std::make_unique<Run>();
        run->server.Answer(200, text);
        run->server.Think(c.think);
        run->server.Pace(c.pieces, c.gap, c.stall);
        Run* r = run.get();
        run->thread = std::thread([r] { r->ok = HttpPost(r->server.Url(), "{}", r->reply); });
        runs.push_back(std::move(run));
    }
    for (auto& run : runs)
        run->thread.join();
    const std::string trace = Trace();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(runs[i]->ok, c.traced == nullptr) << c.name;
        EXPECT_EQ(runs[i]->reply, c.traced ? "" : text + "\r\n") << c.name;
        if (c.traced) {
            EXPECT_NE(trace.find(std::string("  ") + c.traced + "\r\n"), std::string::npos) << c.name;
        }
    }
    SetHttpLimits(saved);
}

// A reply over the limit (64 MB; 1 MB here) fails the post, traced with its
// size, whether its length is announced or not.
TEST_F(Post, ReplyOverTheLimitFails)
{
    const HttpLimits saved = GetHttpLimits();
    EXPECT_EQ(saved.maxReplyBytes, std::size_t(64) << 20);
    HttpLimits shortened = saved;
    shortened.maxReplyBytes = 1 << 20;
    SetHttpLimits(shortened);
    for (const bool announced : { true, false }) {
        if (!announced)
            m_server.WithoutLength();
        m_server.Answer(200, std::string(1 << 20, 'a'));
        std::string reply;
        EXPECT_TRUE(HttpPost(m_server.Url(), "{}", reply)) << announced;
        EXPECT_EQ(reply.size(), (1u << 20) + 2) << announced;
        m_server.Answer(200, std::string((1 << 20) + 1, 'a'));
        reply.clear();
        EXPECT_FALSE(HttpPost(m_server.Url(), "{}", reply)) << announced;
        EXPECT_EQ(reply, "");
        const std::string trace = Trace();
        if (announced) {
            EXPECT_NE(trace.find("reply of 1048577 bytes or more over the limit of 1048576 bytes"), std::string::npos);
        } else {
            EXPECT_NE(trace.find("bytes or more over the limit of 1048576 bytes"), std::string::npos);
        }
        std::ofstream(TraceLogPath(), std::ios::trunc).close();
    }
    SetHttpLimits(saved);
}

// A long reply reaches the trace log in part: its first lines, its size and
// its last line; a short one line by line.
TEST_F(Post, LongReplyIsTracedInPart)
{
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "{\"line\":" + std::to_string(i) + ",\"key\":\"K" + std::to_string(i) + "\"}\r\n";
    m_server.Answer(200, text);
    const net::Reply reply = net::Post(m_server.Url(), MakeRequest("alldata", "1", Json::Value(), 0));
    ASSERT_NE(reply.outcome, net::Outcome::PostFailed);
    EXPECT_EQ(reply.text, text);
    const std::string trace = Trace();
    EXPECT_LT(trace.size(), 8000u);
    EXPECT_NE(trace.find("{\"line\":0,"), std::string::npos);
    EXPECT_NE(trace.find("reply of " + std::to_string(text.size()) + " bytes"), std::string::npos);
    EXPECT_NE(trace.find("{\"line\":19999,\"key\":\"***\"}\r\n"), std::string::npos);
    EXPECT_EQ(trace.find("K19999"), std::string::npos);
    EXPECT_EQ(trace.find("{\"line\":10000,"), std::string::npos);
}

// Reading a reply costs about its own size in memory, not a copy for every
// step (the trace log, the line ends, the conversion): the bytes the program
// holds at once while a post of 16 MB runs are counted.
TEST_F(Post, ReplyIsHeldOnce)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps freed memory aside";
#endif
    const std::size_t size = std::size_t(16) << 20;
    struct Case {
        const char* name;
        std::string text;
        bool announced;
        std::size_t limitTenths; // the most held, in tenths of the reply
    };
    std::string lines;
    lines.reserve(size);
    while (lines.size() < size - 100)
        lines += "{\"a\":\"" + std::string(90, 'x') + "\"}\n";
    const Case cases[] = {
        // Received where it stays.
        { "one line", "{\"a\":\"" + std::string(size, 'x') + "\"}", true, 13 },
        // Once more for the CRs the lines lack.
        { "lines ended by LF", lines, true, 23 },
        // Grown as it comes.
        { "no length announced", lines, false, 23 },
    };
    for (const Case& c : cases) {
        if (!c.announced)
            m_server.WithoutLength();
        m_server.Answer(200, c.text);
        FlushLogs();
        const std::size_t before = HeldBytesNow();
        const net::Reply reply = net::Post(
            m_server.Url(), MakeRequest("alldata", "1", Json::Value(), 0), { .form = net::ReplyForm::Text });
        ASSERT_NE(reply.outcome, net::Outcome::PostFailed) << c.name;
        FlushLogs();
        const std::size_t peak = HeldBytesPeak() - before;
        EXPECT_GE(reply.text.size(), c.text.size()) << c.name;
        EXPECT_LT(peak, c.text.size() * c.limitTenths / 10) << c.name;
    }
}

// The one post takes its reply as asked: read for its result and msg, kept
// as text, or as documents converted each by itself or left as they came;
// a failed post gives nothing in any form. The request is written styled or
// on one line, and traced with its tag where one is given.
TEST_F(Post, ReplyForms)
{
    using net::Outcome;
    using net::ReplyForm;
    const std::string one = "{\"result\":\"fail\",\"msg\":\"甲\"}";
    const std::string several = "{\"a\":1}\r\n{\"b\":\"\xff\"}\r\n{\"c\":3}";
    struct Case {
        const char* name;
        ReplyForm form;
        const std::string& sent;
        Outcome outcome;
        std::string text;
    };
    const Case cases[] = {
        { "document", ReplyForm::Document, one, Outcome::Refused, one + "\r\n" },
        { "text", ReplyForm::Text, one, Outcome::Success, one + "\r\n" },
        { "documents", ReplyForm::Documents, several, Outcome::Success, "{\"a\":1}\r\n{\"c\":3}\r\n" },
        { "utf8 documents", ReplyForm::Utf8Documents, several, Outcome::Success, several + "\r\n" },
    };
    const Json::Value request = MakeRequest("task_concrte", "1", Json::Value(), 0);
    for (const Case& c : cases) {
        m_server.Answer(200, c.sent);
        net::PostOptions options;
        options.form = c.form;
        const net::Reply reply = net::Post(m_server.Url(), request, options, "room of an earlier reply");
        EXPECT_EQ(reply.outcome, c.outcome) << c.name;
        EXPECT_EQ(reply.text, c.text) << c.name;
        EXPECT_EQ(reply.strMsg, c.form == ReplyForm::Document ? "甲" : "") << c.name;
        EXPECT_EQ(reply.traced, ReplyTrace::Lines) << c.name;

        m_server.Answer(500, c.sent);
        const net::Reply failed = net::Post(m_server.Url(), request, options, "room");
        EXPECT_EQ(failed.outcome, Outcome::PostFailed) << c.name;
        EXPECT_EQ(failed.text, "") << c.name;
    }
    m_server.Answer(200, several);
    const net::Reply raw = net::Post(m_server.Url(), request, { .form = ReplyForm::Utf8Documents });
    const std::vector<std::string_view> docs = raw.Documents();
    ASSERT_EQ(docs.size(), 3u);
    EXPECT_EQ(docs[1], "{\"b\":\"\xff\"}");
    EXPECT_EQ(docs[2], "{\"c\":3}");

    // The request as it is written; the tag and the masked request traced
    // before the post, the reply's size only where asked.
    std::ofstream(TraceLogPath(), std::ios::trunc).close();
    Json::Value body;
    body["pass"] = "secret-1";
    const Json::Value login = MakeRequest("login", "1", body, 0);
    m_server.Answer(200, one);
    net::PostOptions options;
    options.compact = true;
    options.trace = ReplyTrace::SizeOnly;
    options.requestTag = "TAG:";
    const net::Reply compact = net::Post(m_server.Url(), login, options);
    EXPECT_EQ(compact.outcome, Outcome::Refused);
    EXPECT_EQ(compact.traced, ReplyTrace::SizeOnly);
    const std::string trace = Trace();
    EXPECT_NE(trace.find("TAG:" + MaskSecrets(WriteFastJson(login))), std::string::npos);
    EXPECT_NE(trace.find("reply of " + std::to_string(one.size() + 2) + " bytes"), std::string::npos);
    EXPECT_EQ(trace.find("fail"), std::string::npos);
    EXPECT_EQ(trace.find("secret-1"), std::string::npos);
    m_server.Answer(200, one);
    EXPECT_EQ(net::Post(m_server.Url(), login).outcome, Outcome::Refused);
    const std::vector<std::string> bodies = m_server.Bodies();
    ASSERT_GE(bodies.size(), 2u);
    EXPECT_EQ(bodies[bodies.size() - 2], WriteFastJson(login));
    EXPECT_EQ(bodies.back(), WriteStyledJson(login));
}

} // namespace
