// The state change of one vehicle ("1014") against the simulated server:
// the state fetch ("StateData") and its documents applied in their order,
// the transport note that attaches the vehicle (its icon on the card, with
// the share of the way it has come) or detaches it, and the task's volumes.

#include "app/support/numbers.h"
#include "common/boardfixture.h"
#include "common/loginsession.h"

#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/model/transportprogress.h"
#include "app/net/postreply.h"
#include "app/net/request.h"
#include "app/net/session.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/mystatic.h"
#include "dispatch/taskcardwnd.h"
#include "res/resource.h"
#include "rules/boardrequests.h"
#include "rules/boardrules.h"
#include "sim/documents.h"

#include <QPointer>
#include <QTest>

#include <vector>

using namespace boardfixture;
using namespace std::chrono_literals;

namespace {

class StateChange : public LoginSession {
protected:
    void SetUp() override
    {
        LoginSession::SetUp();
        ASSERT_TRUE(LogIn(Make()));
    }

    static TaskRecord* Task(const std::string& number) { return FindTask(g_pTaskHead, number); }
    static CTaskCardWnd* Card(const std::string& number)
    {
        TaskRecord* t = Task(number);
        return t ? t->card.get() : nullptr;
    }

    // The server's documents, as it would send them.
    sim::Vehicle Vehicle(const std::string& id, const std::string& state, const std::string& task)
    {
        const sim::Fixture fixture = m_sim->GetFixture();
        sim::Vehicle v;
        if (const sim::Vehicle* known = fixture.FindVehicle(id))
            v = *known;
        v.id = id;
        v.state = state;
        v.rwdID = task;
        v.finishtime = "";
        return v;
    }
    static std::string Line(const Json::Value& doc) { return sim::FastWrite(doc); }
    std::string StateLine(const std::string& id, const std::string& state, const std::string& task)
    {
        return Line(sim::VehicleStateDocument(Vehicle(id, state, task)));
    }
    static std::string NoteLine(
        const std::string& number, const std::string& task, const std::string& vehicle, int flag)
    {
        return Line(sim::NoteDocument({ number, task, vehicle, 9, "C35", "二号厂区", "东湖公园工地" }, flag));
    }
    // The task's volumes; the last document, so that seeing them applied
    // means the whole reply was.
    std::string VolumeLine(const std::string& task, const std::string& complete)
    {
        sim::Task t = *m_sim->GetFixture().FindTask(task);
        t.Complete = complete;
        return Line(sim::TaskDocument(t));
    }

    // Pushes "1014" for the vehicle with this state reply and waits until
    // the task shows the delivered volume of the reply's last document.
    bool Change(const std::string& vehicle, const std::vector<std::string>& lines, const std::string& task,
        const std::string& complete)
    {
        std::string reply;
        for (const std::string& line : lines)
            reply += (reply.empty() ? "" : "\r\n") + line;
        m_sim->ScriptHttp("StateData", "", { 200, reply });
        if (!m_sim->PushStateChange(vehicle))
            return false;
        return QTest::qWaitFor([&] { return Task(task) && Task(task)->Complete == complete; }, 5000);
    }
};

} // namespace

TEST_F(StateChange, DispatchAttachesTheVehicleAndItsReturnTakesItOff)
{
    // 107 waits at 二号厂区; half way to 东湖公园工地 when its trip starts.
    VehicleRecord* v = FindVehicle("107");
    const MarkerRecord* plant = FindMarker("2", true);
    const MarkerRecord* site = FindMarker("15", true);
    ASSERT_TRUE(v && plant && site);
    v->lat = "30.610000";
    v->lng = "104.096500";
    const QDateTime startBefore = Task(kTask3)->startTime;

    // The server sends the vehicle and then tells the client its state changed.
    ASSERT_NE(net::Post(g_strClientUrl, boardreq::DispatchRequest({ kTask3, "107", "9", "", "", "", "" })).outcome,
        net::Outcome::PostFailed);
    CTaskCardWnd* card = Card(kTask3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->FindVehicleIcon("107") != nullptr; }, 5000));
    const auto fetch = m_sim->WaitForHttp("StateData", "1");
    ASSERT_TRUE(fetch);
    EXPECT_EQ(fetch->json["body"]["vhcid"].asString(), "107");
    EXPECT_EQ(fetch->json["body"]["userid"].asString(), "7");
    EXPECT_FALSE(fetch->json.isMember("key"));
    EXPECT_FALSE(fetch->json["body"].isMember("userType"));

    // The records: the vehicle works for the task, its note is kept.
    EXPECT_EQ(v->state, "执行中");
    EXPECT_EQ(v->rwdID, kTask3);
    EXPECT_FALSE(v->inPlant);
    const TransportNoteRecord* note = FindTransportNote("107", false);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->rwdID, kTask3);
    EXPECT_EQ(note->fangliang, "9");
    EXPECT_NE(Task(kTask3)->startTime, startBefore);

    // The icon: out on the road, at the share of the way it has come, drawn
    // above the progress bar of the redrawn card.
    CMyStatic* icon = card->FindVehicleIcon("107");
    EXPECT_EQ(icon->m_nPhase, 1);
    const int progress = TransportProgressPercent(*plant, *site, *v);
    EXPECT_GT(progress, 40);
    EXPECT_LT(progress, 60);
    EXPECT_EQ(icon->m_nProgress, progress);
    EXPECT_EQ(icon->DrawnText(), "07");
    const QRect bar = card->GetDlgItem(IDC_PRG_QUORLEN_JINDU)->geometry();
    EXPECT_EQ(icon->geometry(), QRect(bar.x() + progress * bar.width() / 100, bar.y() + bar.height() - 34, 22, 22));
    EXPECT_FALSE(icon->isHidden());
    EXPECT_EQ(Task(kTask3)->Complete, "9");
    EXPECT_EQ(card->GetDlgItemText(IDC_STA_QUORLEN_JF_N), "9");
    EXPECT_EQ(card->GetDlgItemText(IDC_STA_QUORLEN_JD_N), "6.0%");
    // The totals line counts the new volume at once, as the card does.
    int trips = 0;
    double planned = 0;
    double delivered = 0;
    for (const TaskRecord* t = g_pTaskHead; t; t = t->next) {
        trips += ReadLeadingInt(t->altime.str());
        planned += ReadLeadingReal(t->guliang.str());
        delivered += ReadLeadingReal(t->Complete.str());
    }
    EXPECT_EQ(
        m_pMain->m_pCarState->GetDlgItemText(IDC_STA_AllInfor), boardrules::CardTotalsLine(trips, planned, delivered));

    // Back at the plant: the state comes first and frees the vehicle from
    // the task; its icon is emptied and hidden, the note is gone.
    QPointer<CMyStatic> shell = icon;
    Json::Value back;
    back["carID"] = "107";
    ASSERT_NE(net::Post(g_strScheduleUrl, MakeRequest("schedule", "1", back, kSessionMembers | kWithKey)).outcome,
        net::Outcome::PostFailed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->rwdID.empty() && v->state == "空闲"; }, 5000));
    EXPECT_FALSE(FindTransportNote("107", false));
    EXPECT_FALSE(card->FindVehicleIcon("107"));
    EXPECT_TRUE(v->inPlant);
    EXPECT_FALSE(v->lastFinishTime.empty());
    ASSERT_TRUE(shell);
    EXPECT_TRUE(shell->m_strVehicleId.empty());
    EXPECT_EQ(shell->m_nPhase, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell.isNull() || shell->isHidden(); }, 5000));
}

TEST_F(StateChange, StateBeforeTheNoteDecidesWhetherItAttaches)
{
    struct Case {
        const char* vehicle;
        const char* state;
        bool attached;
    };
    int n = 0;
    for (const Case c : { Case { "108", "执行中", true }, Case { "109", "空闲", false } }) {
        SCOPED_TRACE(c.state);
        const std::string number = "YS9000000" + std::to_string(++n);
        const std::string complete = std::to_string(40 + n);
        ASSERT_TRUE(Change(c.vehicle,
            { StateLine(c.vehicle, c.state, kTask3), NoteLine(number, kTask3, c.vehicle, 0),
                VolumeLine(kTask3, complete) },
            kTask3, complete));
        const VehicleRecord* v = FindVehicle(c.vehicle);
        EXPECT_EQ(v->state, c.state);
        EXPECT_EQ(FindTransportNote(number, true) != nullptr, c.attached);
        EXPECT_EQ(Card(kTask3)->FindVehicleIcon(c.vehicle) != nullptr, c.attached);
        EXPECT_EQ(v->rwdID, c.attached ? kTask3 : std::string());
    }
}

TEST_F(StateChange, KnownNoteStartsTheIconAgainWithoutASecondOne)
{
    CTaskCardWnd* card = Card(kTask7);
    const std::size_t icons = card->m_vecIcons.size();
    const QDateTime start = Task(kTask7)->startTime;
    const TransportNoteRecord* note = FindTransportNote("103", false);
    ASSERT_TRUE(note);
    const std::string number = note->bianhao;
    // 103 was on its way back (phase 2): sent again from its plant, it
    // starts out with none of the way behind it.
    VehicleRecord* v = FindVehicle("103");
    v->lat = "30.660000";
    v->lng = "104.041000";
    ASSERT_TRUE(Change("103",
        { StateLine("103", "执行中", kTask7), NoteLine(number, kTask7, "103", 0), VolumeLine(kTask7, "72") }, kTask7,
        "72"));
    EXPECT_EQ(card->m_vecIcons.size(), icons);
    EXPECT_EQ(Task(kTask7)->startTime, start);
    const CMyStatic* icon = card->FindVehicleIcon("103");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->m_nPhase, 1);
    EXPECT_EQ(icon->m_nProgress, 0);
    EXPECT_EQ(icon->geometry().topLeft(), QPoint(3, 20));

    // Each document of the reply is traced once, as it is applied.
    const std::string trace = TraceText();
    const std::string noteLine = NoteLine(number, kTask7, "103", 0);
    std::size_t nTraced = 0;
    for (std::size_t at = trace.find(noteLine); at != std::string::npos; at = trace.find(noteLine, at + 1))
        ++nTraced;
    EXPECT_EQ(nTraced, 1u);
    EXPECT_NE(trace.find("1014onejson" + noteLine), std::string::npos);
}

TEST_F(StateChange, DetachTakesTheIconOffAndAnUnknownOneChangesNothing)
{
    CTaskCardWnd* card = Card(kTask7);
    const TransportNoteRecord* note = FindTransportNote("101", false);
    ASSERT_TRUE(note);
    const std::string number = note->bianhao;
    QPointer<CMyStatic> icon = card->FindVehicleIcon("101");
    ASSERT_TRUE(icon);

    // A detach of 101 while its state still names the task: the icon goes.
    ASSERT_TRUE(Change("101", { NoteLine(number, kTask7, "101", 1), VolumeLine(kTask7, "61") }, kTask7, "61"));
    EXPECT_FALSE(card->FindVehicleIcon("101"));
    EXPECT_FALSE(FindTransportNote(number, true));
    EXPECT_TRUE(FindVehicle("101")->rwdID.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return icon.isNull(); }, 5000));

    // Detaches with no icon to take off, of a vehicle and of a task nobody
    // knows, and a note of an unknown task: nothing else changes.
    const std::size_t icons3 = Card(kTask3)->m_vecIcons.size();
    const std::size_t icons7 = card->m_vecIcons.size();
    ASSERT_TRUE(Change("109",
        { NoteLine("YS80000001", kTask3, "109", 1), NoteLine("YS80000002", kTask3, "999", 0),
            NoteLine("YS80000003", "20269999999", "109", 1), StateLine("999", "执行中", kTask3),
            VolumeLine(kTask3, "3") },
        kTask3, "3"));
    EXPECT_EQ(Card(kTask3)->m_vecIcons.size(), icons3);
    EXPECT_EQ(card->m_vecIcons.size(), icons7);
    EXPECT_TRUE(card->FindVehicleIcon("102"));
    EXPECT_FALSE(FindVehicle("999"));
    EXPECT_FALSE(FindTransportNote("YS80000002", true));
}

TEST_F(StateChange, FailedFetchChangesNothing)
{
    CTaskCardWnd* card = Card(kTask7);
    const std::size_t icons = card->m_vecIcons.size();
    m_sim->ScriptHttp("StateData", "", sim::HttpReply::Status(500, "busy"));
    ASSERT_TRUE(m_sim->PushStateChange("101"));
    ASSERT_TRUE(m_sim->WaitForHttp("StateData", "1"));
    // Another change afterwards is handled normally: the first one was over.
    ASSERT_TRUE(Change("102", { VolumeLine(kTask7, "66") }, kTask7, "66"));
    EXPECT_EQ(card->m_vecIcons.size(), icons);
    EXPECT_EQ(FindVehicle("101")->rwdID, kTask7);
    EXPECT_EQ(card->GetDlgItemText(IDC_STA_QUORLEN_JF_N), "66");
}
