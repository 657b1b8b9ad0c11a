// The plant-arrival datagram's receiver: its name looked up once a login,
// and again when the setting changes.
#include "app/net/datagramtarget.h"
#include "app/support/logs.h"
#include "kit/testresponder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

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

TEST(DatagramTarget, NameLookedUpOnceUntilItChangesOrIsForgotten)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    kit::TestResponder::Get()->SetExeFolder(folder.path().toStdString());
    CDatagramTarget target;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(target.Address("localhost"), QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(Lookups("localhost"), 1u);
    // An address is no name to look up.
    EXPECT_EQ(target.Address("127.0.0.2"), QHostAddress("127.0.0.2"));
    EXPECT_EQ(Lookups("127.0.0.2"), 0u);
    // The setting changed back: looked up again.
    target.Address("localhost");
    target.Address("localhost");
    EXPECT_EQ(Lookups("localhost"), 2u);
    // A new login.
    target.Forget();
    target.Address("localhost");
    EXPECT_EQ(Lookups("localhost"), 3u);
    kit::TestResponder::Get()->Reset();
}

} // namespace
