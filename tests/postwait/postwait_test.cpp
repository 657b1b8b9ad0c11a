// A post waits on a worker while the windows' thread runs the guarded loop,
// against the simulated server holding its replies: the windows answer, the
// wait box names the request after a second, "取消" ends the post as failed,
// and nothing else of the program runs meanwhile (pushes, timers, queued
// calls, clicks); what waited runs after, in order, once.
#include "common/smallplantsession.h"

#include "app/clientapp.h"
#include "app/mainwnd.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/mysocket.h"
#include "app/net/session.h"
#include "app/support/logs.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/mystatic.h"
#include "dispatch/taskcardwnd.h"
#include "kit/guardedwait.h"
#include "kit/heldcalls.h"
#include "kit/listctrl.h"
#include "kit/testresponder.h"
#include "kit/uiwnd.h"
#include "kit/waitbox.h"
#include "res/resource.h"
#include "sim/documents.h"
#include "sim/simserver.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/socket.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

const char kTruck[] = "103";
const char kTask[] = "20261216002";
// Another truck, whose positions are pushed while the post waits.
const char kMovingTruck[] = "101";

// Counts the runs of its timers.
class CountingWnd : public CUIWnd {
public:
    void OnTimer(int id) override
    {
        if (id == 1)
            ++m_nRuns;
    }
    int m_nRuns = 0;
};

// The pushed bytes that the client has not read: in the system's socket,
// or taken into the socket object's buffer already.
std::string PeekPushBytes()
{
    if (!g_pPushSocket)
        return std::string();
    std::string bytes(1 << 16, '\0');
    const ssize_t n = ::recv(
        static_cast<int>(g_pPushSocket->socketDescriptor()), bytes.data(), bytes.size(), MSG_PEEK | MSG_DONTWAIT);
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    // And what the socket object took into its buffer already.
    return g_pPushSocket->peek(g_pPushSocket->bytesAvailable()).toStdString() + bytes;
}

// The n of a count's text "正在更新 n/300".
int CountDone(const std::string& text)
{
    const std::size_t space = text.find(' ');
    return space == std::string::npos ? -1 : std::atoi(text.c_str() + space + 1);
}

std::string TraceText()
{
    FlushLogs();
    std::ifstream in(TraceLogPath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A probe that the test runs from the event loop every 20 ms: it measures
// the longest gap between two of its runs (the window answers the window
// manager as often) and plays the test's steps.
class Probe {
public:
    explicit Probe(std::function<void()> step)
        : m_step(std::move(step))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            if (m_last >= 0)
                m_longestGap = std::max(m_longestGap, now - m_last);
            m_last = now;
            m_step();
        });
        m_clock.start();
        m_timer.start(20);
    }
    void Stop() { m_timer.stop(); }
    qint64 LongestGap() const { return m_longestGap; }

private:
    std::function<void()> m_step;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    qint64 m_longestGap = 0;
};

class PostWaitTest : public ::testing::Test, protected SmallPlantSession {
protected:
    void SetUp() override { StartSmallPlant(); }
    void TearDown() override
    {
        if (m_sim)
            m_sim->ReleaseHeldReplies();
        StopSmallPlant();
    }

    bool LogIn()
    {
        if (!LogInToSmallPlant())
            return false;
        return m_sim->WaitUntil([] { return CardOf(kTask) != nullptr; }, 10000ms);
    }

    // Dispatches the idle truck to kTask from its strip icon: the menu and
    // the dispatch window answered, the post itself waiting for real.
    void Dispatch(const std::function<void()>& onPosted)
    {
        Main()->OpenDispatchPage();
        QPointer<CMyStatic> pIcon = StripIconOf(kTruck);
        ASSERT_TRUE(pIcon);
        responder().QueueMenuChoice("派单");
        responder().QueueModal([&](CUIWnd& wnd) {
            auto* pTasks = wnd.GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_QUORLEN_CAR_TABLE);
            ASSERT_NE(pTasks, nullptr);
            for (int i = 0; i < pTasks->GetItemCount(); ++i)
                if (pTasks->GetItemText(i, 0) == std::string("RWD") + kTask)
                    QTest::mouseClick(pTasks->viewport(), Qt::LeftButton, {}, pTasks->GetSubItemRect(i, 1).center());
            wnd.SetDlgItemText(IDC_EDT_fangliang, "9");
            QTest::mouseClick(wnd.GetDlgItem(IDC_BTN_QUORLEN_PAICHE_BUTTON), Qt::LeftButton);
            onPosted();
        });
        QTest::mousePress(pIcon.data(), Qt::RightButton, {}, QPoint(11, 11));
        if (pIcon)
            QTest::mouseRelease(pIcon.data(), Qt::RightButton, {}, QPoint(11, 11));
    }
};

// A server that never answers the dispatch. Everything below is seen from
// inside the wait, from the probe's runs.
TEST_F(PostWaitTest, PeerThatNeverAnswersStopsNothingButTheProgram)
{
    ASSERT_TRUE(LogIn());
    const VehicleRecord* pMoving = FindVehicle(kMovingTruck);
    ASSERT_NE(pMoving, nullptr);
    const std::string latBefore = pMoving->lat.str();
    m_sim->HoldReplies("yunshuguanli", 10min);

    CountingWnd counting;
    counting.SetTimer(1, 300);
    Main()->OpenDispatchPage();
    const int pageBefore = Main()->CurPage();
    bool queuedRan = false;
    int timerRunsWhenQueuedRan = -1;

    QElapsedTimer sincePost;
    qint64 boxAfterMs = -1;
    qint64 cancelAtMs = -1;
    qint64 failedAtMs = -1;
    std::string boxText, boxSeconds;
    enum class Step { WaitForBox, WaitForPushes, Cancel, Done } step = Step::WaitForBox;
    std::vector<std::string> seenInWait; // what ran that should not have

    responder().SetBoxHook([&](const std::string& text) {
        if (text == "服务器异常，请稍后再试！" && failedAtMs < 0)
            failedAtMs = sincePost.elapsed();
    });

    Probe probe([&] {
        if (!sincePost.isValid() || step == Step::Done)
            return;
        if (counting.m_nRuns != 0)
            seenInWait.push_back("a timer ran");
        if (queuedRan)
            seenInWait.push_back("a queued call ran");
        if (FindVehicle(kMovingTruck) && FindVehicle(kMovingTruck)->lat.str() != latBefore)
            seenInWait.push_back("a pushed position was applied");
        switch (step) {
        case Step::WaitForBox: {
            CWaitBox* box = kit::CurrentWaitBox();
            if (!box)
                return;
            boxAfterMs = sincePost.elapsed();
            boxText = box->Text();
            boxSeconds = box->SecondsText();
            // A click on a menu radio reaches no page.
            QTest::mouseClick(Main()->GetDlgItem(IDC_RAD_MENU_HETONG), Qt::LeftButton);
            if (Main()->CurPage() != pageBefore || Main()->IsDlgButtonChecked(IDC_RAD_MENU_HETONG))
                seenInWait.push_back("the click reached the page radio");
            kit::QueueCall(Main(), [&] {
                queuedRan = true;
                timerRunsWhenQueuedRan = counting.m_nRuns;
            });
            // Two positions of a truck, the second one last.
            m_sim->EditFixture([](sim::Fixture& f) {
                for (sim::Vehicle& v : f.vehicles)
                    if (v.id == kMovingTruck)
                        v.lat = 31.5;
            });
            m_sim->PushPosition(kMovingTruck);
            m_sim->EditFixture([](sim::Fixture& f) {
                for (sim::Vehicle& v : f.vehicles)
                    if (v.id == kMovingTruck)
                        v.lat = 31.25;
            });
            m_sim->PushPosition(kMovingTruck);
            step = Step::WaitForPushes;
            return;
        }
        case Step::WaitForPushes:
            // Both arrived and wait in the socket, unread.
            if (const std::string unread = PeekPushBytes();
                unread.find("31.5") != std::string::npos && unread.find("31.25") != std::string::npos)
                step = Step::Cancel;
            return;
        case Step::Cancel:
            if (CWaitBox* box = kit::CurrentWaitBox()) {
                cancelAtMs = sincePost.elapsed();
                QTest::mouseClick(box->CancelButton(), Qt::LeftButton);
            }
            step = Step::Done;
            return;
        case Step::Done:
            return;
        }
    });

    Dispatch([&] { sincePost.start(); });
    probe.Stop();
    ASSERT_TRUE(sincePost.isValid()) << "the dispatch was posted";
    ASSERT_EQ(step, Step::Done) << "the wait ended before the test's steps";
    EXPECT_TRUE(seenInWait.empty()) << ::testing::PrintToString(seenInWait);

    // The window answered throughout.
    EXPECT_LE(probe.LongestGap(), 200);
    // The box came after a second and named the request.
    EXPECT_GE(boxAfterMs, 950);
    EXPECT_LE(boxAfterMs, 2000);
    EXPECT_EQ(boxText, "派车");
    EXPECT_EQ(boxSeconds, "已等待 1 秒");
    // "取消" ended the post at once, as a failed dispatch.
    ASSERT_GE(failedAtMs, 0) << ::testing::PrintToString(responder().BoxTexts());
    EXPECT_LE(failedAtMs - cancelAtMs, 1000);
    EXPECT_EQ(responder().BoxTexts(), (std::vector<std::string> { "服务器异常，请稍后再试！" }));
    EXPECT_EQ(kit::CurrentWaitBox(), nullptr);
    EXPECT_NE(TraceText().find("post given up at 取消"), std::string::npos);

    // After: the queued call, the timer once, the positions in order.
    ASSERT_TRUE(m_sim->WaitUntil([&] { return queuedRan; }, 5000ms));
    EXPECT_EQ(timerRunsWhenQueuedRan, 1) << "the timer ran once for all the times it came due";
    // The later position is the one kept.
    EXPECT_TRUE(m_sim->WaitUntil(
        [&] {
            return FindVehicle(kMovingTruck) && FindVehicle(kMovingTruck)->lat.str().find("31.25") != std::string::npos;
        },
        5000ms));
    EXPECT_EQ(Main()->CurPage(), pageBefore);
}

// A server that takes its time: the post waits through it, the box shows,
// and the dispatch succeeds; the logout the server pushed meanwhile is
// handled after it.
TEST_F(PostWaitTest, SlowReplyIsWaitedForUnderTheBox)
{
    ASSERT_TRUE(LogIn());
    m_sim->HoldReplies("yunshuguanli", 1500ms);
    bool boxSeen = false;
    Probe probe([&] {
        if (CWaitBox* box = kit::CurrentWaitBox(); box && box->Text() == "派车" && !boxSeen) {
            boxSeen = true;
            // The server logs the desk out meanwhile: told after the post.
            m_sim->Push("1001", Json::Value(Json::objectValue));
        }
    });
    Dispatch([] {});
    EXPECT_TRUE(boxSeen);
    // The logout comes once the post is over (in the dispatch results'
    // loop, here), after the dispatch's own box.
    ASSERT_TRUE(m_sim->WaitUntil([&] { return responder().BoxTexts().size() == 2; }, 5000ms));
    probe.Stop();
    EXPECT_EQ(responder().BoxTexts(), (std::vector<std::string> { "派车成功", "注销成功" }));
    EXPECT_LE(probe.LongestGap(), 200);
}

// The reload of a large plant: its documents are read on a worker and
// applied a slice at a time, and the windows' thread handles its events
// between the slices.
TEST_F(PostWaitTest, ReloadReadsItsDocumentsOffTheWindowsThread)
{
    ASSERT_TRUE(LogIn());
    m_sim->EditFixture([](sim::Fixture& f) {
        for (int i = 0; i < 20000; ++i) {
            sim::Customer c;
            c.number = std::to_string(500000 + i);
            c.creater = "demo";
            c.information.name = "客户" + c.number;
            c.addr = std::string(200, 'a');
            f.customers.push_back(c);
        }
    });
    auto customers = [] {
        int n = 0;
        for (const CustomerRecord* c = g_pCustomerHead; c; c = c->next)
            ++n;
        return n;
    };
    const int before = customers();
    // Runs of the probe that see the new customers in part: the reply was
    // being applied.
    int midApply = 0;
    Probe probe([&] {
        const int n = customers();
        if (n > before && n < before + 20000)
            ++midApply;
    });
    Main()->ReloadAllData();
    probe.Stop();
    EXPECT_EQ(customers(), before + 20000);
    EXPECT_GT(midApply, 0) << "the windows' thread handled no event while the reply was applied";
    EXPECT_LE(probe.LongestGap(), 200);
    EXPECT_NE(FindCustomer(g_pCustomerHead, "519999"), nullptr);
}

struct NoticeCase {
    const char* name;
    bool cancel; // "取消" once some have come
};

void PrintTo(const NoticeCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoticeFetches : public PostWaitTest, public ::testing::WithParamInterface<NoticeCase> { };

// A notice of 300 new customers against a server that takes 50 ms a reply:
// the fetches go four at a time under one counted box and the customers are
// added in the notice's order; "取消" keeps what came and drops the rest.
TEST_P(NoticeFetches, FourAtATimeAppliedInOrderCounted)
{
    ASSERT_TRUE(LogIn());
    constexpr int kItems = 300;
    std::vector<std::string> numbers;
    m_sim->EditFixture([&](sim::Fixture& f) {
        for (int i = 0; i < kItems; ++i) {
            sim::Customer c;
            // Not in the order of their numbers.
            c.number = std::to_string(90000 + (i * 7919) % kItems);
            c.creater = "demo";
            c.information.name = "客户" + c.number;
            numbers.push_back(c.number);
            f.customers.push_back(c);
        }
    });
    int customersBefore = 0;
    for (CustomerRecord* c = g_pCustomerHead; c; c = c->next)
        ++customersBefore;
    m_sim->HoldReplies("kehuguanli", 50ms);

    Json::Value body;
    for (const std::string& number : numbers) {
        Json::Value item;
        item["creater"] = "demo";
        item["userid"] = 7;
        item["type"] = "client";
        item["dotype"] = "add";
        item["id"] = number;
        body["items"].append(item);
    }
    std::vector<std::string> counts;
    bool cancelled = false;
    Probe probe([&] {
        CWaitBox* box = kit::CurrentWaitBox();
        if (!box)
            return;
        if (counts.empty() || counts.back() != box->Text())
            counts.push_back(box->Text());
        if (GetParam().cancel && !cancelled && CountDone(box->Text()) >= 100) {
            cancelled = true;
            QTest::mouseClick(box->CancelButton(), Qt::LeftButton);
        }
    });
    ASSERT_TRUE(m_sim->Push("1016", body));
    const int expected = GetParam().cancel ? -1 : kItems;
    // The notice is read, fetched and applied.
    ASSERT_TRUE(m_sim->WaitUntil(
        [&] {
            int n = 0;
            for (CustomerRecord* c = g_pCustomerHead; c; c = c->next)
                ++n;
            return kit::GuardedWaitDepth() == 0 && n > customersBefore
                && (expected < 0 || n == customersBefore + expected);
        },
        60000ms));
    probe.Stop();
    EXPECT_EQ(m_sim->MostHeldAtOnce(), 4);
    ASSERT_FALSE(counts.empty()) << "the box showed";
    for (const std::string& text : counts)
        EXPECT_EQ(text.rfind("正在更新 ", 0), 0u) << text;
    EXPECT_NE(counts.back(), "正在更新 0/300");

    std::vector<std::string> added;
    int n = 0;
    for (CustomerRecord* c = g_pCustomerHead; c; c = c->next)
        if (n++ >= customersBefore)
            added.push_back(c->number.str());
    if (GetParam().cancel) {
        ASSERT_TRUE(cancelled);
        EXPECT_GE(added.size(), 100u);
        EXPECT_LT(added.size(), static_cast<std::size_t>(kItems));
        EXPECT_NE(TraceText().find(" fetches applied, the rest dropped"), std::string::npos);
    } else {
        EXPECT_EQ(added.size(), static_cast<std::size_t>(kItems));
    }
    // In the notice's order: the first of them, each once.
    EXPECT_EQ(added, std::vector<std::string>(numbers.begin(), numbers.begin() + static_cast<long>(added.size())));
}

// A marker notice ("1017") of many markers fetches them side by side too,
// and applies them in order.
TEST_F(PostWaitTest, MarkerNoticeFetchesSideBySide)
{
    ASSERT_TRUE(LogIn());
    std::vector<std::string> ids;
    m_sim->EditFixture([&](sim::Fixture& f) {
        for (int i = 0; i < 12; ++i) {
            sim::Marker m = f.markers.front();
            m.id = 7000 + i;
            m.name = "新工地" + std::to_string(i);
            ids.push_back(std::to_string(m.id));
            f.markers.push_back(m);
        }
    });
    m_sim->HoldReplies("biaozhu", 100ms);
    Json::Value body;
    for (const std::string& id : ids)
        body["items"].append(sim::MarkerChangeItem("demo", "2026-12-16 08:00:00", id, "add"));
    ASSERT_TRUE(m_sim->Push("1017", body));
    ASSERT_TRUE(m_sim->WaitUntil([&] { return FindMarker(ids.back(), true) != nullptr; }, 20000ms));
    EXPECT_EQ(m_sim->MostHeldAtOnce(), 4);
    for (const std::string& id : ids)
        EXPECT_NE(FindMarker(id, true), nullptr) << id;
}

INSTANTIATE_TEST_SUITE_P(Notice, NoticeFetches,
    ::testing::Values(NoticeCase { "AllCome", false }, NoticeCase { "CancelledHalfway", true }),
    [](const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

} // namespace
