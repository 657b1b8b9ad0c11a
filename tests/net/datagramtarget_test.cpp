// The plant-arrival datagram's receiver: its name looked up once a login,
// and again when the setting changes.
#include "app/net/datagramtarget.h"
#include "app/support/logs.h"
#include "kit/testresponder.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

std::size_t Lookups(const std::string& server)
{
    FlushLogs();
    std::ifstream in(TraceLogPath(), std::ios::binary);
    const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t n = 0;
    for (std::size_t at = trace.find("  SendServer " + server + ": "); at != std::string::npos;
         at = trace.find("  SendServer " + server + ": ", at + 1))
        ++n;
    return n;
}

// Asks for the address of server and waits, a bounded time, for the answer.
QHostAddress AddressOf(CDatagramTarget& target, const std::string& server)
{
    std::optional<QHostAddress> got;
    target.WhenKnown(server, [&](const QHostAddress& address) { got = address; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 10000)) << server;
    return got.value_or(QHostAddress());
}

TEST(DatagramTarget, NameLookedUpOnceUntilItChangesOrIsForgotten)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    kit::TestResponder::Get()->SetExeFolder(folder.path().toStdString());
    CDatagramTarget target;
    // Three datagrams due before the answer: one lookup.
    std::vector<QHostAddress> got;
    for (int i = 0; i < 3; ++i)
        target.WhenKnown("localhost", [&](const QHostAddress& address) { got.push_back(address); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.size() == 3; }, 10000));
    for (const QHostAddress& address : got)
        EXPECT_EQ(address, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(AddressOf(target, "localhost"), QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(Lookups("localhost"), 1u);
    // An address is no name to look up.
    EXPECT_EQ(AddressOf(target, "127.0.0.2"), QHostAddress("127.0.0.2"));
    EXPECT_EQ(Lookups("127.0.0.2"), 0u);
    // The setting changed back: looked up again.
    AddressOf(target, "localhost");
    AddressOf(target, "localhost");
    EXPECT_EQ(Lookups("localhost"), 2u);
    // A new login.
    target.Forget();
    AddressOf(target, "localhost");
    EXPECT_EQ(Lookups("localhost"), 3u);
    kit::TestResponder::Get()->Reset();
}

// A name server that does not answer: the thread that asked goes on handling
// its events, and the datagrams due meanwhile go, in order, when the answer
// comes at last.
TEST(DatagramTarget, SilentNameServerStopsNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    kit::TestResponder::Get()->SetExeFolder(folder.path().toStdString());
    // Static: a lookup thread may still leave them after the test.
    static std::mutex mutex;
    static std::condition_variable answer;
    static bool answered = false;
    CDatagramTarget::SetLookup([](const std::string&) {
        std::unique_lock lock(mutex);
        answer.wait(lock, [&] { return answered; });
        return QHostAddress("127.0.0.3");
    });
    {
        CDatagramTarget target;
        std::vector<std::string> sent;
        target.WhenKnown(
            "plant.invalid", [&](const QHostAddress& a) { sent.push_back("1 " + a.toString().toStdString()); });
        target.WhenKnown(
            "plant.invalid", [&](const QHostAddress& a) { sent.push_back("2 " + a.toString().toStdString()); });
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(target.PendingLookups(), 1);
        // The event loop runs on while the name server is silent.
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(20);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 10; }, 5000));
        EXPECT_TRUE(sent.empty()) << "nothing goes before the answer";
        {
            const std::lock_guard lock(mutex);
            answered = true;
        }
        answer.notify_all();
        ASSERT_TRUE(QTest::qWaitFor([&] { return sent.size() == 2; }, 5000));
        EXPECT_EQ(sent, (std::vector<std::string> { "1 127.0.0.3", "2 127.0.0.3" }));
        EXPECT_EQ(target.PendingLookups(), 0);
        // Known now: the next goes at once.
        target.WhenKnown(
            "plant.invalid", [&](const QHostAddress& a) { sent.push_back("3 " + a.toString().toStdString()); });
        EXPECT_EQ(sent.size(), 3u);
    }
    // A target given up before its answer: the answer is dropped.
    {
        const std::lock_guard lock(mutex);
        answered = false;
    }
    {
        CDatagramTarget target;
        target.WhenKnown("gone.invalid", [](const QHostAddress&) { ADD_FAILURE() << "sent for a target gone"; });
    }
    {
        const std::lock_guard lock(mutex);
        answered = true;
    }
    answer.notify_all();
    QTest::qWait(0);
    CDatagramTarget::SetLookup({});
    kit::TestResponder::Get()->Reset();
}

} // namespace
