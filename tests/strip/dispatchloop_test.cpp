// The dispatcher's main loop against the simulated server: log in, find an
// idle truck in the status strip, "派单" through the vehicle dispatch window,
// "派车成功", and the truck's icon appears on its task's card once the server
// has pushed the state change ("1014").
#include "common/smallplantsession.h"

#include "app/clientapp.h"
#include "app/loginwnd.h"
#include "app/mainwnd.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/mystatic.h"
#include "dispatch/taskcardwnd.h"
#include "kit/listctrl.h"
#include "kit/testresponder.h"
#include "kit/treectrl.h"
#include "records/carmanagewnd.h"
#include "res/resource.h"
#include "sim/simserver.h"

#include <QDateTime>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;

// The idle truck and the task of the simulated plant.
const char kTruck[] = "103";
const char kTask[] = "20261216002";

class DispatchLoop : public ::testing::Test, protected SmallPlantSession {
protected:
    void SetUp() override { StartSmallPlant(); }
    void TearDown() override { StopSmallPlant(); }
    bool LogIn() { return LogInToSmallPlant(); }
};

TEST_F(DispatchLoop, IdleTruckFromTheStripLandsOnItsTasksCard)
{
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(m_sim->WaitUntil([&] { return CardOf(kTask) != nullptr; }, 10000ms));
    theApp.m_pMainWnd->OpenDispatchPage();
    ASSERT_TRUE(theApp.m_pMainWnd->m_pCarState->isVisible());
    ASSERT_EQ(CardOf(kTask)->FindVehicleIcon(kTruck), nullptr) << "the truck is on no card yet";

    // The truck waits in the strip's idle-at-plant group.
    ASSERT_TRUE(theApp.m_pMainWnd->m_pCarState->IsDlgButtonChecked(IDC_RAD_QUORLEN_CAR_ZT_ZCKX));
    QPointer<CMyStatic> pIcon = StripIconOf(kTruck);
    ASSERT_TRUE(pIcon) << "the idle truck has an icon in the strip";

    responder().QueueMenuChoice("派单");
    bool bPicked = false;
    responder().QueueModal([&](CUIWnd& wnd) {
        EXPECT_EQ(wnd.GetDlgItemText(IDC_EDT_QUORLEN_PANDAN_BIANHAO), "03");
        auto* pTasks = wnd.GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_QUORLEN_CAR_TABLE);
        ASSERT_NE(pTasks, nullptr);
        for (int i = 0; i < pTasks->GetItemCount(); ++i) {
            if (pTasks->GetItemText(i, 0) == std::string("RWD") + kTask) {
                QTest::mouseClick(pTasks->viewport(), Qt::LeftButton, {}, pTasks->GetSubItemRect(i, 1).center());
                bPicked = true;
            }
        }
        EXPECT_EQ(wnd.GetDlgItemText(IDC_EDT_rwdID), kTask);
        wnd.SetDlgItemText(IDC_EDT_fangliang, "9");
        QTest::mouseClick(wnd.GetDlgItem(IDC_BTN_QUORLEN_PAICHE_BUTTON), Qt::LeftButton);
    });
    // The dispatch that the menu starts may replace the icon; the release
    // goes only to an icon that is still there.
    QTest::mousePress(pIcon.data(), Qt::RightButton, {}, QPoint(11, 11));
    if (pIcon)
        QTest::mouseRelease(pIcon.data(), Qt::RightButton, {}, QPoint(11, 11));
    ASSERT_TRUE(bPicked);

    // The request reached the server, which took it.
    const auto dispatch = m_sim->WaitForHttp("yunshuguanli", "1");
    ASSERT_TRUE(dispatch);
    const Json::Value& body = dispatch->json["body"];
    EXPECT_EQ(body["rwdID"].asString(), kTask);
    EXPECT_EQ(body["carID"].asString(), kTruck);
    EXPECT_EQ(body["fangliang"].asString(), "9");
    EXPECT_EQ(dispatch->json["key"].asString(), m_sim->SessionKey());
    EXPECT_EQ(responder().BoxTexts(), (std::vector<std::string> { "派车成功" }));

    // "1014", the state fetch, and the truck is on the task's card.
    ASSERT_TRUE(m_sim->WaitForHttp("StateData"));
    ASSERT_TRUE(m_sim->WaitUntil([&] { return CardOf(kTask) && CardOf(kTask)->FindVehicleIcon(kTruck); }, 10000ms));
    const VehicleRecord* pTruck = FindVehicle(kTruck);
    ASSERT_NE(pTruck, nullptr);
    EXPECT_EQ(pTruck->state, "执行中");
    EXPECT_EQ(pTruck->rwdID, kTask);
    // It has left the idle group of the strip; the old strip icon is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pIcon.isNull(); }, 5000));
    EXPECT_EQ(StripIconOf(kTruck), nullptr);
}

// Every item text of a tree, depth first, and the item of a text.
std::vector<std::string> TreeTexts(const CTreeCtrl& tree)
{
    std::vector<std::string> texts;
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM item) {
        for (; item; item = tree.GetNextSiblingItem(item)) {
            texts.push_back(tree.GetItemText(item));
            walk(tree.GetChildItem(item));
        }
    };
    walk(tree.GetChildItem(TVI_ROOT));
    return texts;
}

HTREEITEM TreeItem(const CTreeCtrl& tree, const std::string& text)
{
    HTREEITEM found = nullptr;
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM item) {
        for (; item && !found; item = tree.GetNextSiblingItem(item)) {
            if (tree.GetItemText(item) == text)
                found = item;
            walk(tree.GetChildItem(item));
        }
    };
    walk(tree.GetChildItem(TVI_ROOT));
    return found;
}

// "删除车辆" from a card's truck (the truck's own menu, 707) and from the
// card's menu (630): the "vehicleDel" request with the session key; a
// refusal shows the server's text and changes nothing; once taken, the
// truck's tree item loses its internal number and the record keeps its
// place without one, or, when the tree shows no item of the truck, the
// record goes.
TEST_F(DispatchLoop, DeleteVehicleSendsItsRequestAndMendsTheTree)
{
    ASSERT_TRUE(LogIn());
    CMainWnd* pMain = theApp.m_pMainWnd;
    ASSERT_TRUE(m_sim->WaitUntil(
        [&] {
            return CardOf("20261216001") && CardOf("20261216001")->FindVehicleIcon("101") && CardOf("20261216003")
                && CardOf("20261216003")->FindVehicleIcon("105");
        },
        10000ms));
    CTreeCtrl* pTree = pMain->m_pCarManage->Tree();
    ASSERT_NE(pTree, nullptr);
    ASSERT_TRUE(m_sim->WaitUntil([&] { return TreeItem(*pTree, "川A20005(05)") != nullptr; }, 5000ms));
    ASSERT_NE(TreeItem(*pTree, "川A10001(01)"), nullptr);
    pMain->OpenDispatchPage();
    m_sim->ClearRequests();

    // 707, refused and then taken.
    CMyStatic* truck = CardOf("20261216001")->FindVehicleIcon("101");
    m_sim->ScriptHttp("vehicleDel", "1", sim::HttpReply::Refusal("车辆不存在"));
    responder().QueueMenuChoice("删除车辆");
    truck->OnRButtonDown(QPoint(3, 3));
    EXPECT_EQ(responder().BoxTexts(), (std::vector<std::string> { "车辆不存在" }));
    EXPECT_NE(TreeItem(*pTree, "川A10001(01)"), nullptr);
    EXPECT_EQ(FindVehicle("101")->nb_ID, "01");

    m_sim->ScriptHttp("vehicleDel", "1", sim::HttpReply::Success());
    responder().QueueMenuChoice("删除车辆");
    truck->OnRButtonDown(QPoint(3, 3));
    EXPECT_EQ(responder().BoxTexts().back(), "删除车辆成功！");
    EXPECT_EQ(TreeItem(*pTree, "川A10001(01)"), nullptr);
    EXPECT_NE(TreeItem(*pTree, "川A10001"), nullptr);
    ASSERT_NE(FindVehicle("101"), nullptr);
    EXPECT_EQ(FindVehicle("101")->nb_ID, "");

    const std::vector<sim::Request> sent = m_sim->HttpRequests("vehicleDel", "1");
    ASSERT_EQ(sent.size(), 2u);
    for (const sim::Request& r : sent) {
        EXPECT_EQ(r.path, "/Tarnel/vehiclescheduleAction.action");
        EXPECT_EQ(r.json["header"]["type"].asString(), "quorlen");
        EXPECT_EQ(r.json["key"].asString(), m_sim->SessionKey());
        EXPECT_EQ(
            r.json["body"].getMemberNames(), (std::vector<std::string> { "PID", "creater", "userType", "vhcid" }));
        EXPECT_EQ(r.json["body"]["vhcid"].asString(), "101");
        EXPECT_EQ(r.json["body"]["creater"].asString(), "demo");
        EXPECT_EQ(r.json["body"]["PID"].asString(), "1");
        EXPECT_EQ(r.json["body"]["userType"].asString(), "1");
    }

    // 630 from the card, for a truck whose tree item is gone.
    CTaskCardWnd* card = CardOf("20261216003");
    QPointer<CMyStatic> other = card->FindVehicleIcon("105");
    ASSERT_TRUE(other && other->isVisible());
    ASSERT_TRUE(pTree->DeleteItem(TreeItem(*pTree, "川A20005(05)")));
    const std::vector<std::string> treeBefore = TreeTexts(*pTree);
    m_sim->ScriptHttp("vehicleDel", "1", sim::HttpReply::Success());
    responder().QueueMenuChoice("删除车辆");
    card->OnRButtonDown(other->geometry().center());
    ASSERT_EQ(responder().Menus().back().chosen, "删除车辆");
    EXPECT_EQ(responder().BoxTexts().back(), "删除车辆成功！");
    const std::vector<sim::Request> third = m_sim->HttpRequests("vehicleDel", "1");
    ASSERT_EQ(third.size(), 3u);
    EXPECT_EQ(third[2].json["body"]["vhcid"].asString(), "105");
    EXPECT_EQ(third[2].json["key"].asString(), m_sim->SessionKey());
    EXPECT_EQ(FindVehicle("105"), nullptr);
    EXPECT_EQ(TreeTexts(*pTree), treeBefore);
    EXPECT_TRUE(!other || other->isHidden()); // the card no longer shows it
}

// "排序" of an idle truck in the strip: the "sorttime" request on one line
// with the time of the click; a refusal shows the server's text; once
// taken, the truck carries that time, "排序成功！", and the idle group is
// shown again with the truck queued first (today's queue time first).
TEST_F(DispatchLoop, SortQueuesTheTruckWithTheTimeOfTheClick)
{
    ASSERT_TRUE(LogIn());
    CMainWnd* pMain = theApp.m_pMainWnd;
    ASSERT_TRUE(m_sim->WaitUntil([&] { return CardOf(kTask) != nullptr; }, 10000ms));
    pMain->OpenDispatchPage();
    ASSERT_TRUE(pMain->m_pCarState->IsDlgButtonChecked(IDC_RAD_QUORLEN_CAR_ZT_ZCKX));
    std::vector<CMyStatic*> icons = pMain->m_pCarState->Icons();
    ASSERT_GE(icons.size(), 2u);
    const std::string truck = icons.back()->m_strVehicleId;
    ASSERT_NE(icons.front()->m_strVehicleId, truck);
    ASSERT_EQ(FindVehicle(truck)->state, "空闲");
    responder().SetClock(QDateTime(QDate(2026, 12, 16), QTime(10, 15, 30)).toSecsSinceEpoch());
    m_sim->ClearRequests();

    m_sim->ScriptHttp("sorttime", "1", sim::HttpReply::Refusal("排序失败，请稍后再试"));
    responder().QueueMenuChoice("排序");
    icons.back()->OnRButtonDown(QPoint(3, 3));
    EXPECT_EQ(responder().BoxTexts(), (std::vector<std::string> { "排序失败，请稍后再试" }));
    EXPECT_EQ(FindVehicle(truck)->sorttime, "");

    m_sim->ScriptHttp("sorttime", "1", sim::HttpReply::Success());
    icons = pMain->m_pCarState->Icons();
    ASSERT_EQ(icons.back()->m_strVehicleId, truck);
    responder().QueueMenuChoice("排序");
    icons.back()->OnRButtonDown(QPoint(3, 3));
    EXPECT_EQ(responder().BoxTexts().back(), "排序成功！");
    EXPECT_EQ(FindVehicle(truck)->sorttime, "2026-12-16 10:15:30");
    EXPECT_TRUE(pMain->m_pCarState->IsDlgButtonChecked(IDC_RAD_QUORLEN_CAR_ZT_ZCKX));
    ASSERT_FALSE(pMain->m_pCarState->Icons().empty());
    EXPECT_EQ(pMain->m_pCarState->Icons().front()->m_strVehicleId, truck);

    const std::vector<sim::Request> sent = m_sim->HttpRequests("sorttime", "1");
    ASSERT_EQ(sent.size(), 2u);
    for (const sim::Request& r : sent) {
        EXPECT_EQ(r.text.find('\n'), std::string::npos) << r.text; // the compact writer: one line
        EXPECT_EQ(r.path, "/Tarnel/vehiclescheduleAction.action");
        EXPECT_EQ(r.json["header"]["type"].asString(), "quorlen");
        EXPECT_EQ(r.json["key"].asString(), m_sim->SessionKey());
        EXPECT_EQ(r.json["body"].getMemberNames(),
            (std::vector<std::string> { "PID", "carID", "creater", "sorttime", "userType" }));
        EXPECT_EQ(r.json["body"]["carID"].asString(), truck);
        EXPECT_EQ(r.json["body"]["sorttime"].asString(), "2026-12-16 10:15:30");
        EXPECT_EQ(r.json["body"]["creater"].asString(), "demo");
        EXPECT_EQ(r.json["body"]["PID"].asString(), "1");
        EXPECT_EQ(r.json["body"]["userType"].asString(), "1");
    }
}

} // namespace
