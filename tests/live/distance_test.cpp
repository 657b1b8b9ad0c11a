// The route-length update sends the whole task with the new length and
// keeps it only when the server accepts.
#include "app/mainwnd.h"
#include "app/model/records.h"
#include "app/net/session.h"
#include "common/plantbuilder.h"
#include "kit/testresponder.h"
#include "sim/simserver.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs ChangeTransportDistance against a simulated server that listens on the local machine. SetUp
// starts the server, points the global address and session key at it, and builds one task with its
// contract, customer and plant. The tests script the server's reply where a request is expected,
// make the call, then check the task record, the requests the server received or the message boxes
// shown.
class RouteLength : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The responder is shared by the whole process, so boxes left by an earlier test would
        // break the checks on boxes here.
        kit::TestResponder::Get()->Reset();
        kit::TestResponder::Get()->SetExeFolder(m_folder.path().toStdString());
        FreeAllRecords();
        m_sim = std::make_unique<sim::SimServer>(sim::Fixture::SmallPlant());
        ASSERT_TRUE(m_sim->Start());
        // Built only once the server has started, from the port it reports.
        g_strClientUrl = "http://127.0.0.1:" + std::to_string(m_sim->HttpPort()) + "/Tarnel/ClientManagerAction.action";
        g_strCreater = "demo";
        g_strPID = "1";
        g_strUserType = "1";
        g_strKey = m_sim->OpenSession();
        m_wnd = std::make_unique<CMainWnd>();

        PlantBuilder plant;
        plant.Marker("3", "", "");
        plant.Customer("12", "华建").Linkman("王");
        plant.Contract("H1").Project("大桥").Site("7").Customer("12");
        // The task names contract H1, which names customer 12, so the request can carry the
        // customer's name though the task holds only the contract number.
        m_task = plant.Task("T9").Contract("H1").Plant("3").Distance("0").Delivered("8");
    }
    void TearDown() override
    {
        // The window goes first, while the records and the server still exist.
        m_wnd.reset();
        FreeAllRecords();
        m_sim->Stop();
        g_strKey.clear();
    }

    QTemporaryDir m_folder;
    std::unique_ptr<sim::SimServer> m_sim;
    std::unique_ptr<CMainWnd> m_wnd;
    TaskRecord* m_task = nullptr;
};

} // namespace

TEST_F(RouteLength, AcceptedLengthIsKept)
{
    m_sim->ScriptHttp("renwudanguanli", "2", sim::HttpReply::Success());
    ChangeTransportDistance(m_wnd.get(), m_task, "12.5");
    EXPECT_EQ(m_task->distance, "12.5");
    EXPECT_TRUE(kit::TestResponder::Get()->Boxes().empty());

    const auto requests = m_sim->HttpRequests("renwudanguanli", "2");
    ASSERT_EQ(requests.size(), 1u);
    const Json::Value& body = requests[0].json["body"];
    EXPECT_EQ(body["yongliao"]["distance"], "12.5");
    // The delivered amount from SetUp, which this change leaves alone, shows that the other task
    // fields travel with the length.
    EXPECT_EQ(body["yongliao"]["Complete"], "8");
    EXPECT_EQ(body["hetong"]["gd_name"], "7");
    EXPECT_EQ(body["hetong"]["ht_name"], "大桥");
    EXPECT_EQ(body["hetong"]["kh_name"], "华建");
    EXPECT_EQ(body["information"]["changqu"], "3");
    EXPECT_EQ(body["information"]["bianhao"], "T9");
    EXPECT_EQ(requests[0].json["key"], g_strKey);
}

TEST_F(RouteLength, RefusedLengthIsShownAndNotKept)
{
    m_sim->ScriptHttp("renwudanguanli", "2", sim::HttpReply::Refusal("任务已完成"));
    ChangeTransportDistance(m_wnd.get(), m_task, "12.5");
    EXPECT_EQ(m_task->distance, "0");
    EXPECT_EQ(kit::TestResponder::Get()->BoxTexts(), (std::vector<std::string> { "错误信息:任务已完成" }));
}

TEST_F(RouteLength, UnknownPlantOrContractSendsNothingOrNoContractMembers)
{
    // No marker has number 99, so the call ends before any request and needs no scripted reply.
    m_task->changqu = "99";
    ChangeTransportDistance(m_wnd.get(), m_task, "12.5");
    EXPECT_TRUE(m_sim->HttpRequests("renwudanguanli").empty());

    // A task whose contract is gone is still sent, without contract members.
    m_task->changqu = "3";
    m_task->ht_num = "H404";
    m_sim->ScriptHttp("renwudanguanli", "2", sim::HttpReply::Success());
    ChangeTransportDistance(m_wnd.get(), m_task, "3");
    // The earlier call sent nothing, so the single request is the second call's.
    const auto requests = m_sim->HttpRequests("renwudanguanli", "2");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].json["body"]["hetong"]["kh_name"], "");
    EXPECT_EQ(m_task->distance, "3");
}
