// The position handler against the record lists, the logs, the pop-up and a
// datagram receiver.
#include "app/jsonutil.h"
#include "app/mainwnd.h"
#include "app/recordlookup.h"
#include "app/records.h"
#include "kit/gbk.h"
#include "kit/testresponder.h"
#include "res/resource.h"

#include <QDir>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace {

// A file that can't be opened gives an empty string, so a missing log shows up as a failed search
// in the test.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test starts with one vehicle, "101", which has no task, and one marker area, "7". The exe
// folder is set to a temporary one, where the tests look for the logs and put conf.ini.
class Position : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        kit::TestResponder::Get()->Reset();
        kit::TestResponder::Get()->SetExeFolder(m_folder.path().toStdString());
        // The record lists are shared by the whole process, so they are emptied before and after
        // each test.
        FreeAllRecords();
        m_wnd = std::make_unique<CMainWnd>();
        ASSERT_TRUE(m_wnd->CreateTopLevel("Quorlen_web"));
        VehicleRecord* v = AppendVehicle();
        v->id = "101";
        v->code = "浙A12345";
        v->nb_ID = "08";
        MarkerRecord* m = AppendMarker();
        m->id = "7";
        m->name = "一号厂区";
        m->flag = "0";
        // The corners span latitude 29.98 to 30.02 and longitude 119.98 to 120.02. A report at
        // 30.0, 120.0 lies inside, and Report's default of 31.0, 121.0 lies outside.
        m->lat1 = "30.020000";
        m->lng1 = "119.980000";
        m->lat2 = "29.980000";
        m->lng2 = "120.020000";
    }
    void TearDown() override
    {
        // The window goes first, while the records and the responder's settings it may use are
        // still in place.
        m_wnd.reset();
        FreeAllRecords();
        kit::TestResponder::Get()->Reset();
    }

    Json::Value Report(const std::string& states, const std::string& lat = "31.0", const std::string& lng = "121.0")
    {
        Json::Value body;
        body["id"] = "101";
        body["code"] = "浙A12345";
        body["gpstime"] = "2024-05-01 08:00:00";
        body["recvtime"] = "2024-05-01 08:00:02";
        body["lat"] = lat;
        body["lng"] = lng;
        body["states"] = states;
        body["dir"] = "90";
        body["posinfo"] = "滨江路";
        body["veo"] = "30";
        body["av"] = "1";
        return body;
    }

    std::string Folder() const { return m_folder.path().toStdString(); }
    // Takes the first text file in the subfolder, so a test needs no knowledge of its name but
    // relies on there being just one.
    std::string DayLog(const char* folder) const
    {
        const QDir dir(m_folder.filePath(folder));
        return ReadAll(dir.filePath(dir.entryList({"*.txt"}).value(0)).toStdString());
    }
    // entryList does not descend, so the alarm and in/out logs in their subfolders stay out of
    // this text.
    std::string TraceLog() const
    {
        std::string all;
        for (const QString& name : QDir(m_folder.path()).entryList({"*.txt"}))
            all += ReadAll(m_folder.filePath(name).toStdString());
        return all;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<CMainWnd> m_wnd;
};

// Of the three reports only the first may count: the area alarm is excluded by IsLoggedAlarm, and
// the third is no alarm at all.
TEST_F(Position, AlarmIsLoggedAndCountedButNotAnAreaAlarm)
{
    EXPECT_TRUE(m_wnd->HandlePosition(Report("紧急报警")));
    EXPECT_TRUE(m_wnd->HandlePosition(Report("进区域报警")));
    EXPECT_TRUE(m_wnd->HandlePosition(Report("ACC点火")));
    EXPECT_EQ(m_wnd->m_nAlarmCount, 1);
    EXPECT_EQ(m_wnd->m_bAlarmSound, 1);
    const std::string log = DayLog("AlarmLog");
    EXPECT_NE(log.find("  浙A12345(08),紧急报警,30,滨江路\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("进区域"), std::string::npos) << log;
}

TEST_F(Position, UnknownVehicleEndsTheReceiveCall)
{
    // An alarm state is used on purpose: the count stays 0 only if the lookup fails before the
    // alarm is handled.
    Json::Value body = Report("紧急报警");
    body["id"] = "999";
    EXPECT_FALSE(m_wnd->HandlePosition(body));
    EXPECT_EQ(m_wnd->m_nAlarmCount, 0);
}

TEST_F(Position, RecordTakesThePositionAndTheMotionState)
{
    Json::Value body = Report("ACC点火");
    body["veo"] = "0";
    ASSERT_TRUE(m_wnd->HandlePosition(body));
    const VehicleRecord* v = FindVehicle("101");
    ASSERT_TRUE(v);
    // Ignition on at speed 0 gives this state, which is derived and not part of the report.
    EXPECT_EQ(v->motionState, "怠速");
    EXPECT_EQ(v->gpstime, "2024-05-01 08:00:00");
    EXPECT_EQ(v->recvtime, "2024-05-01 08:00:02");
    EXPECT_EQ(v->lat, "31.0");
    EXPECT_EQ(v->posinfo, "滨江路");
    EXPECT_EQ(v->veo, "0");
    EXPECT_EQ(v->states, "ACC点火");
}

TEST_F(Position, VehicleWithoutTaskEntersAndLeavesThePlantArea)
{
    ASSERT_TRUE(m_wnd->HandlePosition(Report("ACC点火", "30.0", "120.0")));
    VehicleRecord* v = FindVehicle("101");
    EXPECT_TRUE(v->inPlant);
    EXPECT_EQ(v->plantMarkerId, 7);
    EXPECT_EQ(v->mark, "一号厂区");
    // On entry the finish time is the report's gpstime, not its recvtime.
    EXPECT_EQ(v->finishtime, "2024-05-01 08:00:00");
    // The default position is outside the area, so this second report is the departure.
    ASSERT_TRUE(m_wnd->HandlePosition(Report("ACC点火")));
    EXPECT_FALSE(FindVehicle("101")->inPlant);
}

TEST_F(Position, PlantArrivalDatagramInGbkToTheConfiguredReceiver)
{
    QUdpSocket receiver;
    // Port 0 picks a free port, which is then written to conf.ini as SendPort.
    ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, 0));
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the send reads it.
    std::ofstream(Folder() + "/conf.ini") << "[login]\r\nSendServer=127.0.0.1\r\nSendPort=" << receiver.localPort()
                                          << "\r\n";
    m_wnd->SendPlantArrivalDatagram("浙A12345,一号厂区");
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.hasPendingDatagrams(); }, 5000));
    QByteArray data(static_cast<int>(receiver.pendingDatagramSize()), '\0');
    receiver.readDatagram(data.data(), data.size());
    EXPECT_EQ(data.toStdString(), kit::Utf8ToGbk("浙A12345,一号厂区"));
    // The traced count must equal the GBK size received, 17 bytes here.
    EXPECT_NE(TraceLog().find(std::to_string(data.size()) + ":浙A12345,一号厂区"), std::string::npos);
}

TEST_F(Position, NoDatagramWithoutSendServer)
{
    // A valid port is given, so the missing server alone has to stop the send.
    std::ofstream(Folder() + "/conf.ini") << "[login]\r\nSendPort=9\r\n";
    m_wnd->SendPlantArrivalDatagram("浙A12345,一号厂区");
    // The trace line is written after every attempt, so its absence shows that the method returned
    // early.
    EXPECT_EQ(TraceLog().find("浙A12345,一号厂区"), std::string::npos);
}

TEST_F(Position, TwoAnnouncementsWithinTenSeconds)
{
    m_wnd->Announce("[项目] 浙A12345(08)车离开厂区[一号厂区],开往[滨江工地]", "T1:第一");
    m_wnd->Announce("[项目] 浙A12345(08)车到达工地[滨江工地]", "T1:第二");
    EXPECT_EQ(m_wnd->m_strAnnouncement, "[项目] 浙A12345(08)车到达工地[滨江工地]");
    EXPECT_TRUE(m_wnd->HasTimer(2));
    const std::string log = DayLog("InOutLog");
    // If the second line were missing, find would return npos, the largest value, and this check
    // would still pass; the next one rules that out.
    EXPECT_LT(log.find("  T1:第一\r\n"), log.find("  T1:第二\r\n"));
    EXPECT_NE(log.find("  T1:第二\r\n"), std::string::npos);
}

TEST_F(Position, RouteLengthIsQueuedOncePerTask)
{
    m_wnd->QueueRouteLength("T1", "12.30");
    m_wnd->QueueRouteLength("T1", "12.40");
    m_wnd->QueueRouteLength("T2", "3.00");
    const auto pending = m_wnd->TakeRouteLengths();
    // T1 keeps its first length, and the tasks come out in the order they were queued.
    EXPECT_EQ(pending, (std::vector<std::pair<std::string, std::string>>{{"T1", "12.30"}, {"T2", "3.00"}}));
    EXPECT_TRUE(m_wnd->TakeRouteLengths().empty());
}

}  // namespace
