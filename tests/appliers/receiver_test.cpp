// The push receiver: the framer and the table of codes, with the change value
// a receive call gathers, and the merge of two values.
#include "app/session/change.h"
#include "app/session/pushreceiver.h"
#include "kit/gbk.h"
#include "kit/testresponder.h"
#include "sessionfakes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using session::Change;
using session::PushReceiver;

// Makes one message as the socket delivers it, in GBK. The body is put in as raw JSON, so
// Message("1011") gives {"header":{"cmd":"1011"},"body":{}}. Messages are joined without a
// separator, and the receiver has to find where each ends.
std::string Message(const std::string& code, const std::string& body = "{}")
{
    return kit::Utf8ToGbk(R"({"header":{"cmd":")" + code + R"("},"body":)" + body + "}");
}

class Receiver : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        kit::TestResponder::Get()->SetExeFolder(m_folder.path().toStdString());
    }

    // The reads a socket would give: each string once, then nothing.
    PushReceiver::Read Reads(std::deque<std::string> reads)
    {
        // The queue is kept in the fixture because the returned function runs later, inside
        // Receive. A second call to Reads replaces what is left of the first.
        m_reads = std::move(reads);
        return [this](char* room, int size) {
            // Zero bytes tells the receiver that there is nothing more to read for now.
            if (m_reads.empty())
                return 0;
            std::string bytes = std::move(m_reads.front());
            m_reads.pop_front();
            EXPECT_LE(static_cast<int>(bytes.size()), size);
            std::memcpy(room, bytes.data(), bytes.size());
            return static_cast<int>(bytes.size());
        };
    }

    // A handler that notes its code and the message's text, and gathers the
    // code as a card to fill.
    PushReceiver::Entry Noting(const std::string& code, bool bWindowed = false, bool goOn = true)
    {
        // An entry is the code, the handler and whether the handler opens a window. The handler
        // captures its code and result by value, as it outlives this call.
        return { code,
            [this, code, goOn](const Json::Value& body, Change& change) {
                // The note is made before the throw, so a message whose handler fails still counts
                // as handed out. The card is added after it, so such a message gathers nothing.
                m_handled.push_back(code + ":" + m_message);
                if (body.isMember("throw"))
                    throw std::runtime_error("bad member");
                change.FillCard(code);
                return goOn;
            },
            bWindowed };
    }

    QTemporaryDir m_folder;
    std::string m_message;
    std::time_t m_lastTime = 0;
    // The receiver is built from the message text and the last time, so both are declared before
    // it; members are initialised in the order of declaration.
    PushReceiver m_receiver { m_message, m_lastTime };
    std::deque<std::string> m_reads;
    std::vector<std::string> m_handled;
};

TEST_F(Receiver, EachMessageGoesToTheHandlerOfItsCodeAndTheCallGathersOneValue)
{
    m_receiver.SetTable({ Noting("1007"), Noting("1011") });
    const std::string a = Message("1007", R"({"id":"1"})");
    // No entry has this code. The message is expected to be passed over without ending the call,
    // so that 1011 behind it still arrives.
    const std::string b = Message("9999");
    const std::string c = Message("1011");
    // The second message is cut across two reads.
    const std::string all = a + b + c;
    Change change;
    // The first read ends five bytes into the second message, after {"hea. The receiver has to
    // keep that piece and join it to the next read.
    EXPECT_TRUE(m_receiver.Receive(Reads({ all.substr(0, a.size() + 5), all.substr(a.size() + 5) }), change));
    // The handlers see the text as UTF-8 though it arrived as GBK, and each sees its own message
    // without its neighbours.
    EXPECT_EQ(m_handled, (std::vector<std::string> { "1007:" + kit::GbkToUtf8(a), "1011:" + kit::GbkToUtf8(c) }));
    EXPECT_EQ(change.cardsToFill, (std::vector<std::string> { "1007", "1011" }));
    // The shared text is set while a handler runs and is empty again after the call.
    EXPECT_TRUE(m_message.empty());
    EXPECT_NE(m_lastTime, 0);
}

TEST_F(Receiver, BadMessagesSkipOnlyThemselves)
{
    m_receiver.SetTable({ Noting("1007") });
    int parsed = 0;
    m_receiver.SetOnMessage([&parsed] { ++parsed; });
    Change change;
    // Three messages arrive in one read: one whose handler throws, one in braces that is no JSON,
    // and a good one. The braces let the framer cut the middle one out.
    m_receiver.Receive(
        Reads({ Message("1007", R"({"throw":1})") + "{not json}" + Message("1007", R"({"id":"2"})") }), change);
    EXPECT_EQ(m_handled.size(), 2u);
    // The thrown one gathered nothing; the one that is no JSON was not handed out.
    EXPECT_EQ(change.cardsToFill, std::vector<std::string> { "1007" });
    // The callback counts the two messages that could be parsed, the one with the failing handler
    // included.
    EXPECT_EQ(parsed, 2);
}

TEST_F(Receiver, HandlerThatEndsTheCallLeavesTheRestForTheNextData)
{
    // The handler of 1007 returns false, which stops the call while 1011 is already in the buffer.
    m_receiver.SetTable({ Noting("1007", false, false), Noting("1011") });
    Change change;
    m_receiver.Receive(Reads({ Message("1007") + Message("1011") }), change);
    EXPECT_EQ(m_handled.size(), 1u);
    // A call that reads no bytes does not go back to the buffered message.
    m_receiver.Receive(Reads({}), change);
    EXPECT_EQ(m_handled.size(), 1u);
    // One blank is enough new data: the kept message is now cut and handed out.
    m_receiver.Receive(Reads({ " " }), change);
    ASSERT_EQ(m_handled.size(), 2u);
    EXPECT_EQ(m_handled[1].substr(0, 5), "1011:");
}

TEST_F(Receiver, WindowedHandlerFindsWhatWasGatheredShownFirstAndHasItsOwnShownAtOnce)
{
    std::vector<std::vector<std::string>> shown;
    m_receiver.SetShowGathered([&shown](Change& change) {
        shown.push_back(change.cardsToFill);
        // The callback empties the value once it is shown. Otherwise the next showing would hold
        // the same cards again.
        change = Change();
    });
    m_receiver.SetTable({ Noting("1007"), Noting("1014", true) });
    Change change;
    m_receiver.Receive(Reads({ Message("1007") + Message("1014") + Message("1007") + Message("1014") }), change);
    // Each windowed message finds the position before it shown, and the
    // next message finds its own change shown.
    EXPECT_EQ(shown, (std::vector<std::vector<std::string>> { { "1007" }, { "1014" }, { "1007" }, { "1014" } }));
    EXPECT_TRUE(change.Empty());
}

TEST_F(Receiver, CallFromANestedLoopOnlyBuffers)
{
    // The nested call has its own value, which shows that it gathers nothing itself; the message
    // ends up in the running call's value.
    Change nested;
    // Starts as true, so the false checked below must come from the nested call.
    bool bNestedOuter = true;
    m_receiver.SetTable({ { "1001",
                              [&](const Json::Value&, Change&) {
                                  m_handled.push_back("1001");
                                  // A box's loop: the socket's data come in.
                                  bNestedOuter = m_receiver.Receive(Reads({ Message("1011") }), nested);
                                  return true;
                              },
                              true },
        Noting("1011") });
    Change change;
    EXPECT_TRUE(m_receiver.Receive(Reads({ Message("1001") }), change));
    EXPECT_FALSE(bNestedOuter);
    EXPECT_TRUE(nested.Empty());
    // The running call cut what the nested one buffered.
    ASSERT_EQ(m_handled.size(), 2u);
    EXPECT_EQ(m_handled[1].substr(0, 5), "1011:");
    EXPECT_EQ(change.cardsToFill, std::vector<std::string> { "1011" });
}

TEST(ChangeMerge, LaterChangesComeAfterAndEachCardAndBoxOnce)
{
    Change first;
    first.FillCard("T1");
    first.FillCard("T2");
    first.iconMoves[{ "T1", "101" }] = { 1, 40 };
    // Both values have a row for the same plate, to show that the later one replaces the earlier.
    first.monitorRows["浙A1"] = { "a", "", "", "", "", "", "", "" };
    first.nAlarms = 1;
    first.AddBoxAfter("T1", "错误信息:x");
    first.speech = { "一" };

    Change second;
    // T3 is added before T1. After the merge T1 keeps its first place and T3 goes to the end, so
    // the order is T1, T2, T3.
    second.FillCard("T3");
    second.FillCard("T1");
    second.iconMoves[{ "T1", "101" }] = { 1, 60 };
    second.iconMoves[{ "T2", "102" }] = { 2, 10 };
    second.monitorRows["浙A1"] = { "b", "", "", "", "", "", "", "" };
    second.nAlarms = 2;
    second.nInfos = 1;
    second.bLayOutStrip = true;
    // The same box as in the first value, task and text alike, is dropped. The same text for T2 is
    // another box and stays.
    second.AddBoxAfter("T1", "错误信息:x");
    second.AddBoxAfter("T2", "错误信息:x");
    second.speech = { "二" };

    // The merge takes the contents over and leaves the second value empty, ready to gather again.
    first.Merge(std::move(second));
    EXPECT_TRUE(second.Empty());
    EXPECT_EQ(first.cardsToFill, (std::vector<std::string> { "T1", "T2", "T3" }));
    EXPECT_EQ((first.iconMoves.at({ "T1", "101" })), (session::IconPlace { 1, 60 }));
    EXPECT_EQ((first.iconMoves.at({ "T2", "102" })), (session::IconPlace { 2, 10 }));
    EXPECT_EQ(first.monitorRows.at("浙A1")[0], "b");
    // Counts are added, 1 and 2 giving 3, whereas for icons and rows the later value wins.
    EXPECT_EQ(first.nAlarms, 3);
    EXPECT_EQ(first.nInfos, 1);
    EXPECT_TRUE(first.bLayOutStrip);
    EXPECT_EQ(first.boxesAfter, (std::vector<session::AfterBox> { { "T1", "错误信息:x" }, { "T2", "错误信息:x" } }));
    EXPECT_EQ(first.speech, (std::vector<std::string> { "一", "二" }));
}

} // namespace
