// The HTTP POST against a local server: status, reply lines, trace log.
#include "app/net/httppost.h"
#include "app/net/request.h"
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
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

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
    void Answer(int status, std::string reply)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_status = status;
        m_reply = std::move(reply);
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
            std::string out;
            int pieces = 1;
            std::chrono::milliseconds gap {};
            bool stall = false;
            std::size_t bodyStart = 0;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                pieces = m_nPieces;
                gap = m_gap;
                stall = m_bStall;
                if (headerEnd != std::string::npos) {
                    m_headers = in.substr(0, headerEnd);
                    m_bodies.push_back(in.substr(headerEnd + 4));
                }
                out = "HTTP/1.1 " + std::to_string(m_status) + " X\r\nContent-Type: text/html\r\nContent-Length: "
                    + std::to_string(m_reply.size()) + "\r\nConnection: close\r\n\r\n";
                bodyStart = out.size();
                out += m_reply;
            }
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
    int m_status = 200;
    std::string m_reply;
    int m_nPieces = 1;
    std::chrono::milliseconds m_gap {};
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
    std::string reply;
    ASSERT_TRUE(PostRequest(m_server.Url(), MakeRequest("login", "1", body, 0), reply));
    m_server.Answer(200, "{\n   \"creater\" : \"demo\",\n   \"msg\" : \"NEWKEY-7\"\n}\n");
    // The logout: the key travels in msg, and comes back in msg.
    Json::Value logout;
    logout["name"] = "demo";
    logout["msg"] = "SESSION-9";
    ASSERT_TRUE(PostRequest(m_server.Url(), MakeRequest("login", "2", logout, 0), reply));
    // Any request with the root key.
    g_strKey = "SESSION-9";
    m_server.Answer(200, "{\"result\":\"success\"}");
    ASSERT_TRUE(PostRequest(m_server.Url(), MakeRequest("alldata", "1", Json::Value(), kWithKey), reply));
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
        std::string reply = "earlier";
        ASSERT_TRUE(PostRequestDocuments(m_server.Url(), MakeRequest("task_concrte", "1", Json::Value(), 0), reply));
        EXPECT_EQ(reply, c.reply) << c.sent;
        const std::string trace = Trace();
        if (c.traced) {
            EXPECT_NE(trace.find(c.traced), std::string::npos) << c.sent;
        } else {
            EXPECT_EQ(trace.find("left out"), std::string::npos) << c.sent;
        }
        // The whole-reply conversion gives nothing for the same bytes.
        std::string whole;
        ASSERT_TRUE(PostRequest(m_server.Url(), MakeRequest("task_concrte", "1", Json::Value(), 0), whole));
        if (c.traced) {
            EXPECT_EQ(whole, "");
        }
        std::ofstream(TraceLogPath(), std::ios::trunc).close();
    }
    m_server.Answer(500, "{\"a\":1}");
    std::string reply = "earlier";
    EXPECT_FALSE(PostRequestDocuments(m_server.Url(), MakeRequest("task_concrte", "1", Json::Value(), 0), reply));
    EXPECT_EQ(reply, "");
}

// A reply that keeps coming, however slowly, is read to its end; one that
// stops coming fails the post as a dead server does. The limits are
// shortened: a stall of 1 s, and a reply that takes twice as long.
TEST_F(Post, SlowReplyCompletesStalledReplyFails)
{
    const HttpLimits saved = GetHttpLimits();
    EXPECT_EQ(saved.connectSeconds, 10);
    EXPECT_EQ(saved.stallSeconds, 30);
    EXPECT_EQ(saved.stallBytesPerSecond, 1);
    HttpLimits shortened = saved;
    shortened.stallSeconds = 1;
    SetHttpLimits(shortened);

    // The two posts run side by side, each against a server of its own.
    LocalServer stalling;
    stalling.Answer(200, "{\"result\":\"success\"}");
    stalling.Pace(2, std::chrono::milliseconds(0), /*stall=*/true);
    bool stalledOk = true;
    std::string stalledReply;
    std::thread stalled([&] { stalledOk = HttpPost(stalling.Url(), "{}", stalledReply); });

    const std::string text = "{\"result\":\"success\",\"msg\":\"slow but moving\"}";
    m_server.Answer(200, text);
    m_server.Pace(9, std::chrono::milliseconds(250));
    std::string reply;
    EXPECT_TRUE(HttpPost(m_server.Url(), "{}", reply));
    EXPECT_EQ(reply, text + "\r\n");

    stalled.join();
    EXPECT_FALSE(stalledOk);
    EXPECT_EQ(stalledReply, "");
    // The failure is traced as any failed exchange: libcurl's time-out code.
    EXPECT_NE(Trace().find("  28\r\n"), std::string::npos);
    SetHttpLimits(saved);
}

} // namespace
