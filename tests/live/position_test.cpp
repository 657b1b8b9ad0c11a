// Position reports through the main window's handler: alarms, motion states,
// a whole trip with its announcements, log lines, notices and datagram, the
// route-length update, the monitor row and bad values from the server.
#include "app/clientapp.h"
#include "app/mainwnd.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/mysocket.h"
#include "app/net/session.h"
#include "app/support/logs.h"
#include "common/pinyincasename.h"
#include "common/plantbuilder.h"
#include "common/wholetrip.h"
#include "dispatch/alarmlistdlg.h"
#include "dispatch/alarmwnd.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/monitorwnd.h"
#include "dispatch/mystatic.h"
#include "dispatch/taskcardwnd.h"
#include "kit/gbk.h"
#include "kit/listctrl.h"
#include "kit/testresponder.h"
#include "res/resource.h"
#include "sim/datagramreceiver.h"
#include "sim/simserver.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace {

// Binary mode keeps the "\r\n" line ends, which some tests search for in the trace log. A file
// that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The texts of a log's lines, without the time in front.
std::vector<std::string> LogTexts(const std::string& all)
{
    std::vector<std::string> texts;
    std::istringstream in(all);
    std::string line;
    while (std::getline(in, line)) {
        // getline takes off the '\n' only. A '\r' left at the end would make the comparisons with
        // whole texts fail.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The first double blank ends the time, so a later one inside the text stays in it. A line
        // without a double blank is dropped, which also lowers the counts that tests take from the
        // size of the result.
        const std::size_t at = line.find("  ");
        if (at != std::string::npos)
            texts.push_back(line.substr(at + 2));
    }
    return texts;
}

std::vector<std::string> SpokenTexts()
{
    std::vector<std::string> texts;
    for (const auto& s : kit::TestResponder::Get()->Speeches())
        texts.push_back(s.text);
    return texts;
}

// Runs a real main window against a simulated HTTP and push server and a datagram receiver, with
// the global record lists filled from m_plant. Handle() calls the position handler directly and
// has its result at once; Connect() and PushAndWait() take the way over the socket and have to
// wait. Checks then read the records, the card's icon, the window's State(), the log files in
// m_folder and what the responder and the two servers recorded.
class Position : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The responder is shared by the tests, so what an earlier one left there goes first. The
        // log and conf.ini paths used below depend on the folder set here.
        kit::TestResponder::Get()->Reset();
        kit::TestResponder::Get()->SetExeFolder(m_folder.path().toStdString());
        FreeAllRecords();
        sim::SimServer::Options options;
        options.pushOnReady = false;
        m_sim = std::make_unique<sim::SimServer>(sim::Fixture::SmallPlant(), options);
        ASSERT_TRUE(m_sim->Start());
        // The port is known only once the server has started, so the URLs cannot be built earlier.
        const std::string base = "http://127.0.0.1:" + std::to_string(m_sim->HttpPort()) + "/Tarnel/";
        g_strClientUrl = base + "ClientManagerAction.action";
        g_strScheduleUrl = base + "vehiclescheduleAction.action";
        g_strCreater = "demo";
        g_strPID = "1";
        g_strUserType = "1";
        g_strUserId = "7";
        g_strBoxName = "调度";
        g_strKey = m_sim->OpenSession();
        // The receiver starts before conf.ini is written because its port goes into that file.
        ASSERT_TRUE(m_udp.Start());
        WriteConf("SendServer=127.0.0.1\r\nSendPort=" + std::to_string(m_udp.Port()) + "\r\n");

        m_wnd = std::make_unique<CMainWnd>();
        ASSERT_TRUE(m_wnd->CreateTopLevel("Quorlen_web"));
        theApp.m_pMainWnd = m_wnd.get();

        // The plant's rectangle is centred on 30.00/120.00 and the site's on 30.10/120.10, each
        // reaching 0.02 to every side. Reports at 30.05/120.05 therefore lie outside both and half
        // way between them. The route length 10 makes expected progress easy to read: 4.5 driven
        // is 45 percent.
        m_vehicle = AddVehicle("101", "浙A12345", "08");
        m_plant.Plant("7", "一号厂区").Corners(30.02, 119.98, 29.98, 120.02);
        m_plant.Site("8", "滨江工地").Corners(30.12, 120.08, 30.08, 120.12);
        m_plant.Contract("H1").Project("滨江花园").Site("8");
        m_task = m_plant.Task("T1").Plant("7").Contract("H1").Distance("10");
    }
    void TearDown() override
    {
        // The socket was made with a reference to the main window, so it goes before the window.
        // The raw pointer in theApp is cleared for the same reason, and the records are freed once
        // the window that shows them is gone.
        DeletePushSocket();
        theApp.m_pMainWnd = nullptr;
        m_wnd.reset();
        QApplication::processEvents();
        FreeAllRecords();
        m_udp.Stop();
        m_sim->Stop();
        // Every announcement (one in/out line each) is spoken before the next
        // test's responder is reset.
        const std::size_t announced = LogTexts(DayLog("InOutLog")).size();
        // With no in/out lines the count is 0, and the wait ends as soon as nothing is being
        // spoken. The count alone would not do, since a speech may be listed while it still runs.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const kit::TestResponder* r = kit::TestResponder::Get();
                return r->Speeches().size() >= announced && r->SpeakingNow() == 0;
            },
            30000));
        kit::TestResponder::Get()->Reset();
    }

    void WriteConf(const std::string& login) const
    {
        // Opening the stream truncates the file, so a second call replaces the whole section
        // instead of adding to it. The temporary stream is closed at the end of the statement, and
        // the file is complete when the method returns.
        std::ofstream(m_folder.filePath("conf.ini").toStdString(), std::ios::binary) << "[login]\r\n" << login;
    }

    VehicleRecord* AddVehicle(const std::string& id, const std::string& code, const std::string& nbId)
    {
        return m_plant.Vehicle(id).Plate(code).Number(nbId).State("空闲");
    }

    // The vehicle sent to the task: its icon on the task's card, phase 1 as
    // the transport note puts it.
    CMyStatic* SendToTask(VehicleRecord* v)
    {
        // The record's task number and the icon on the card are two separate links. A test can set
        // only this one to get a vehicle that is on the task but has no icon.
        v->rwdID = "T1";
        v->state = "执行中";
        // The card is made for the first vehicle and shared by later ones. EXPECT is used here and
        // below because gtest's ASSERT macros cannot be used in a function that returns a value.
        if (!m_task->card) {
            EXPECT_NE(CTaskCardWnd::CreateForTask(*m_task, m_wnd->m_pDispatchBoard->Records()), nullptr);
        }
        CMyStatic* icon = m_task->card->AddVehicleIcon(*v);
        EXPECT_NE(icon, nullptr);
        if (icon)
            icon->m_nPhase = 1;
        return icon;
    }
    CMyStatic* Icon(const std::string& vehicleId) const
    {
        // Null both when the task has no card yet and when the card has no icon for this vehicle.
        return m_task->card ? m_task->card->FindVehicleIcon(vehicleId) : nullptr;
    }

    // A report of vehicle 101 away from every marker; the seconds make its
    // gpstime unique.
    static Json::Value Report(int seconds, const std::string& states = "ACC点火")
    {
        char gpstime[32];
        // For example, 65 gives "2024-05-01 08:01:05". Values from 0 to 3599 keep the minutes and
        // seconds valid.
        std::snprintf(gpstime, sizeof gpstime, "2024-05-01 08:%02d:%02d", seconds / 60, seconds % 60);
        Json::Value body;
        body["id"] = "101";
        body["code"] = "浙A12345";
        body["gpstime"] = gpstime;
        body["recvtime"] = std::string(gpstime) + ".5";
        // Position, speed, direction and "av" are sent as texts, while the trip object's flag and
        // distance are numbers. The bad-value cases swap these types on purpose.
        body["lat"] = "30.050000";
        body["lng"] = "120.050000";
        body["states"] = states;
        body["dir"] = "90";
        body["posinfo"] = "滨江路";
        body["veo"] = "30";
        body["av"] = "1";
        return body;
    }
    static Json::Value TripReport(int seconds, int flag, const std::string& mark, double distance)
    {
        // In the trips below, flag 3 reports the vehicle at a marker, flag 2 leaving it or on the
        // way from it, and flag 1 arriving. The distance counts from the last marker left, so an
        // arrival at the site carries about the whole route length.
        Json::Value body = Report(seconds);
        body["quorlen"]["flag"] = flag;
        body["quorlen"]["mark"] = mark;
        body["quorlen"]["distance"] = distance;
        return body;
    }

    bool Handle(const Json::Value& body)
    {
        m_wnd->State().strLastMessage = "{...}";
        // The result is kept so that strLastMessage is emptied whether or not the handler wants
        // the receive call to go on. False is what an unknown vehicle gives.
        const bool goOn = m_wnd->OnPushPosition(body);
        m_wnd->State().strLastMessage.clear();
        return goOn;
    }

    // Over the push connection, as the server sends it (GBK).
    void Connect()
    {
        // The last wait is for the server's side of the connection: a push needs a connection the
        // server already knows of.
        g_pPushSocket = NewPushSocket(*m_wnd);
        ASSERT_TRUE(g_pPushSocket->Connect("127.0.0.1", m_sim->PushPort()));
        ASSERT_TRUE(m_sim->WaitForPushConnection());
    }
    bool PushAndWait(const Json::Value& body)
    {
        const std::string gpstime = body["gpstime"].asString();
        // The report counts as handled once vehicle 101 carries its gpstime. This needs a time not
        // used before, or the wait would end on the earlier report, and it cannot follow a report
        // for another vehicle or one without gpstime.
        return m_sim->Push("1007", body) && m_sim->WaitUntil([&] {
            const VehicleRecord* v = FindVehicle("101");
            return v && v->gpstime == gpstime;
        });
    }

    std::string DayLog(const char* folder) const
    {
        // Lines still held in memory have to reach the disk before the file is read. The result is
        // the first text file by name, or an empty string when the folder has none, which tests
        // read as "nothing logged".
        FlushLogs();
        const QDir dir(m_folder.filePath(folder));
        const QStringList files = dir.entryList({ "*.txt" });
        return files.isEmpty() ? std::string() : ReadAll(dir.filePath(files.front()).toStdString());
    }
    std::string TraceLog() const
    {
        std::string all;
        FlushLogs();
        // Joins the text files directly in the program folder. The in/out and alarm logs lie in
        // subfolders and are not part of the result.
        for (const QString& name : QDir(m_folder.path()).entryList({ "*.txt" }))
            all += ReadAll(m_folder.filePath(name).toStdString());
        return all;
    }
    std::string BoardCaption(int id) const { return m_wnd->m_pDispatchBoard->GetDlgItemText(id); }
    std::string PopupText() const { return m_wnd->m_pAlarmWnd->GetDlgItemText(IDC_EDT_ALARM_INFO); }

    // Declared first and so destroyed last, which keeps the folder on disk until the other members
    // are gone.
    QTemporaryDir m_folder;
    std::unique_ptr<sim::SimServer> m_sim;
    sim::DatagramReceiver m_udp;
    std::unique_ptr<CMainWnd> m_wnd;
    PlantBuilder m_plant;
    // Both point into the global record lists and own nothing. After FreeAllRecords() they dangle,
    // so a test that frees the records early has to null them.
    VehicleRecord* m_vehicle = nullptr;
    TaskRecord* m_task = nullptr;
};

// --- Alarms ---------------------------------------------------------------

struct AlarmCase {
    const char* states;
    // Whether the report is to be logged, counted and sounded. False covers area alarms as well as
    // reports with no alarm at all.
    bool bLogged;
};

class PositionAlarms : public Position, public ::testing::WithParamInterface<AlarmCase> { };

TEST_P(PositionAlarms, LoggedAndCountedUnlessAnAreaAlarm)
{
    const AlarmCase& c = GetParam();
    ASSERT_TRUE(Handle(Report(1, c.states)));
    // The state words go into the line with blanks between them.
    std::string words = c.states;
    // Commas separate the fields of a log line, so those between state words must not stay.
    // "停车超时报警,在区域内" becomes "浙A12345(08),停车超时报警 在区域内,30,滨江路"; the speed and the place are the
    // defaults from Report().
    std::replace(words.begin(), words.end(), ',', ' ');
    const std::string line = "浙A12345(08)," + words + ",30,滨江路";
    const std::vector<std::string> logged = LogTexts(DayLog("AlarmLog"));
    if (c.bLogged) {
        EXPECT_EQ(logged, std::vector<std::string> { line });
        EXPECT_EQ(m_wnd->State().nAlarmCount, 1);
        EXPECT_EQ(BoardCaption(IDC_BTN_ALARM), "报警(1)");
        EXPECT_EQ(m_wnd->State().nAlarmSound, 1);
    } else {
        // An empty log alone would not prove much, so the counter, the button's caption and the
        // sound are checked too.
        EXPECT_TRUE(logged.empty());
        EXPECT_EQ(m_wnd->State().nAlarmCount, 0);
        EXPECT_EQ(BoardCaption(IDC_BTN_ALARM), "报警(0)");
        EXPECT_EQ(m_wnd->State().nAlarmSound, 0);
    }
}

// "党靓" holds the GBK bytes of "出" across its two characters; it is no area
// word.
INSTANTIATE_TEST_SUITE_P(Table, PositionAlarms,
    ::testing::Values(AlarmCase { "紧急报警", true }, AlarmCase { "ACC点火,超速报警", true },
        AlarmCase { "停车超时报警,在区域内", true }, AlarmCase { "进区域报警", false },
        AlarmCase { "出区域报警", false }, AlarmCase { "党靓报警", true }, AlarmCase { "ACC点火", false }),
    [](const ::testing::TestParamInfo<AlarmCase>& info) {
        // gtest accepts only letters, digits and underscores in these names and wants them unique,
        // so the Chinese state words cannot be used as they are.
        return casename::Numbered(info.index, casename::PinyinWords(info.param.states));
    });

TEST_F(Position, AlarmsAddUpOnTheBoard)
{
    // Each report gets its own second, so the three differ in gpstime and are not one report sent
    // three times.
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(Handle(Report(i, "紧急报警")));
    EXPECT_EQ(m_wnd->State().nAlarmCount, 3);
    EXPECT_EQ(BoardCaption(IDC_BTN_ALARM), "报警(3)");
    EXPECT_EQ(LogTexts(DayLog("AlarmLog")).size(), 3u);
}

TEST_F(Position, PushedAlarmWithSeveralStateWordsShowsItsTypeSpeedAndPlaceInTheAlarmList)
{
    Connect();
    // The alarm word comes last, behind two words that are no alarm. The type column must show
    // "超速报警" and not simply the first word.
    Json::Value report = Report(1, "ACC点火,GPS定位,超速报警");
    report["veo"] = "85.5";
    report["posinfo"] = "杭州市,滨江区,江南大道";
    ASSERT_TRUE(PushAndWait(report));
    // A second one with an empty speed.
    report = Report(2, "ACC点火,超速报警");
    // The empty speed leaves two commas in a row in the log line. If that empty field were lost on
    // reading, the place would move into the speed column.
    report["veo"] = "";
    report["posinfo"] = "滨江路";
    ASSERT_TRUE(PushAndWait(report));
    EXPECT_EQ(LogTexts(DayLog("AlarmLog")),
        (std::vector<std::string> { "浙A12345(08),ACC点火 GPS定位 超速报警,85.5,杭州市,滨江区,江南大道",
            "浙A12345(08),ACC点火 超速报警,,滨江路" }));

    // Opened only after both alarms have been logged and the log has been flushed by DayLog().
    CAlarmListDlg dlg;
    ASSERT_TRUE(dlg.CreateTopLevel("alarms"));
    const CListCtrl& list = *dlg.m_pList;
    ASSERT_EQ(list.GetItemCount(), 2);
    // The two may carry the same second: each row is found by its place.
    const int first = list.GetItemText(0, 4) == "杭州市" ? 0 : 1;
    const int second = 1 - first;
    // The blank before the plate is part of the cell's text. The place column further down holds
    // just "杭州市", because the place itself contains commas and the cell ends at the first one.
    EXPECT_EQ(list.GetItemText(first, 1), " 浙A12345(08)");
    EXPECT_EQ(list.GetItemText(first, 2), "超速报警");
    EXPECT_EQ(list.GetItemText(first, 3), "85.5");
    EXPECT_EQ(list.GetItemText(first, 4), "杭州市");
    EXPECT_EQ(list.GetItemText(second, 2), "超速报警");
    EXPECT_EQ(list.GetItemText(second, 3), "");
    EXPECT_EQ(list.GetItemText(second, 4), "滨江路");
    dlg.DestroyWindow();
}

// --- Motion states --------------------------------------------------------

struct MotionStep {
    const char* states;
    const char* av;
    const char* veo;
    // The motion state expected after this report. It can depend on the steps before, so the steps
    // of a case cannot be reordered or run alone.
    const char* expected;
};
struct MotionCase {
    const char* name;
    std::vector<MotionStep> steps;
};

class PositionMotion : public Position, public ::testing::WithParamInterface<MotionCase> { };

TEST_P(PositionMotion, EachReportMovesTheState)
{
    int seconds = 0;
    // All steps go to the same vehicle record, which carries its motion state from one report to
    // the next.
    for (const MotionStep& step : GetParam().steps) {
        Json::Value body = Report(++seconds, step.states);
        body["av"] = step.av;
        body["veo"] = step.veo;
        ASSERT_TRUE(Handle(body));
        EXPECT_EQ(FindVehicle("101")->motionState, step.expected) << "report " << seconds << ": " << step.states;
    }
}

// The first case shows the memory: one reversing report gives "反转", a second "卸过料", and that stays
// while the vehicle stands. Moving at 35 gives "运行" and clears it, so the next stop is "怠速". In
// the second case av "0" gives "异常" with an alarm and "未知" without one, while a parking alarm with
// "在区域内" counts as "停止".
INSTANTIATE_TEST_SUITE_P(Table, PositionMotion,
    ::testing::Values(MotionCase { "ReversingTwiceThenIdle",
                          { { "ACC点火,反转", "1", "0", "反转" }, { "ACC点火,反转", "1", "0", "卸过料" },
                              { "ACC点火", "1", "0", "卸过料" }, { "ACC点火", "1", "35", "运行" },
                              { "ACC点火", "1", "0", "怠速" } } },
        MotionCase { "AlarmsAndInvalidPositions",
            { { "超速报警", "0", "80", "异常" }, { "ACC点火", "0", "30", "未知" },
                { "停车超时报警,在区域内", "1", "0", "停止" },
                // "对冥" holds the GBK bytes of "在"; it is no "在".
                { "停车超时报警,对冥", "1", "0", "异常" }, { "ACC熄火", "1", "0", "停止" } } }),
    [](const ::testing::TestParamInfo<MotionCase>& info) { return std::string(info.param.name); });

TEST_F(Position, StatusStripShowsTheNewMotionStateOnceTheReportsAreHandled)
{
    SendToTask(m_vehicle);
    // Set before the strip is filled, so that the picture kept in "before" is the one for "运行".
    // Without a known starting state the comparison below could find no difference.
    m_vehicle->motionState = "运行";
    CCarStateWnd* strip = m_wnd->m_pCarState;
    strip->OnOutOnTask();
    ASSERT_EQ(strip->Icons().size(), 1u);
    const QImage before = strip->Icons().front()->GetBitmap().toImage();
    Json::Value body = Report(1, "ACC点火,反转");
    body["veo"] = "0";
    ASSERT_TRUE(Handle(body));
    ASSERT_EQ(FindVehicle("101")->motionState, "反转");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The strip is redrawn only some time after the handler returns, hence the wait. The
            // icons are fetched anew at each poll, so no pointer is kept across a rebuild of the
            // strip.
            const std::vector<CMyStatic*> icons = strip->Icons();
            return icons.size() == 1 && icons.front()->GetBitmap().toImage() != before;
        },
        5000));
}

TEST_F(Position, RecordTakesTheReport)
{
    // The expected values are the very texts that were sent, trailing zeros included: the record
    // does not reformat numbers.
    ASSERT_TRUE(Handle(Report(5, "ACC点火,报警")));
    const VehicleRecord* v = FindVehicle("101");
    EXPECT_EQ(v->gpstime, "2024-05-01 08:00:05");
    EXPECT_EQ(v->recvtime, "2024-05-01 08:00:05.5");
    EXPECT_EQ(v->lat, "30.050000");
    EXPECT_EQ(v->lng, "120.050000");
    EXPECT_EQ(v->states, "ACC点火,报警");
    EXPECT_EQ(v->dir, "90");
    EXPECT_EQ(v->posinfo, "滨江路");
    EXPECT_EQ(v->veo, "30");
}

TEST_F(Position, UnknownVehicleEndsTheReceiveCall)
{
    Json::Value body = Report(1, "紧急报警");
    // The report carries an alarm, so the zero count below shows that the vehicle is looked up
    // before alarms are dealt with.
    body["id"] = "999";
    EXPECT_FALSE(Handle(body));
    EXPECT_EQ(m_wnd->State().nAlarmCount, 0);
}

// --- The trip -------------------------------------------------------------

TEST_F(Position, WholeTripFromThePlantToTheSiteAndBack)
{
    CMyStatic* icon = SendToTask(m_vehicle);
    ASSERT_TRUE(icon);
    // The last value is the route length and has to match the task's "10", since the expected
    // progress is worked out from it.
    const wholetrip::Trip trip { "滨江花园", "浙A12345(08)", "一号厂区", "滨江工地", 10 };
    std::vector<std::string> announced;
    int seconds = 0;
    for (const wholetrip::Step& step : wholetrip::kSteps) {
        ++seconds;
        ASSERT_TRUE(Handle(TripReport(seconds, step.flag, trip.Mark(step), trip.Distance(step))));
        // The same icon must stay on the card for the whole trip. A replacement would leave the
        // pointer used below dangling.
        ASSERT_EQ(Icon("101"), icon);
        EXPECT_EQ(icon->m_nPhase, step.phase) << "report " << seconds;
        EXPECT_EQ(icon->m_nProgress, step.progress) << "report " << seconds;
        const std::string said = trip.Announcement(step);
        // After a step without an announcement this has to be empty, not still hold the previous
        // text. The pop-up is compared only when something was announced.
        EXPECT_EQ(m_wnd->State().strAnnouncement, said) << "report " << seconds;
        if (!said.empty()) {
            announced.push_back(said);
            EXPECT_EQ(PopupText(), said);
        }
        EXPECT_EQ(m_wnd->State().nInfoCount, static_cast<int>(announced.size()));
        EXPECT_EQ(BoardCaption(IDC_BTN_INOUT), "信息(" + std::to_string(announced.size()) + ")");
        EXPECT_EQ(FindVehicle("101")->mark, trip.Mark(step));
    }

    std::vector<std::string> inOut;
    // A line in the in/out log is the task number, a colon and the spoken text.
    for (const std::string& text : announced)
        inOut.push_back("T1:" + text);
    EXPECT_EQ(LogTexts(DayLog("InOutLog")), inOut);
    // Speaking goes on after the handler has returned, so the four texts of the trip are waited
    // for before their order is compared.
    ASSERT_TRUE(QTest::qWaitFor([] { return kit::TestResponder::Get()->Speeches().size() >= 4; }, 30000));
    EXPECT_EQ(SpokenTexts(), announced);

    const VehicleRecord* v = FindVehicle("101");
    EXPECT_TRUE(v->inPlant);
    EXPECT_EQ(v->plantMarkerId, 7);
    // The eighth report, sent with second 8, is the arrival back at the plant. It sets both the
    // finish and the arrival time, and the leave times are empty again for the next trip.
    EXPECT_EQ(v->finishtime, "2024-05-01 08:00:08");
    EXPECT_EQ(v->plantArriveTime, "2024-05-01 08:00:08");
    EXPECT_EQ(v->plantLeaveTime, "");
    EXPECT_EQ(v->siteLeaveTime, "");
    EXPECT_EQ(v->flag, 1);
    EXPECT_DOUBLE_EQ(v->distance, 9.8);

    // Back from the site: the plant-arrival notice and the datagram, once.
    const auto help = m_sim->HttpRequests("udphelp", "1");
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].json["body"]["PID"], "1");
    EXPECT_EQ(help[0].json["body"]["mark"], "一号厂区");
    EXPECT_EQ(help[0].json["body"]["time"], "2024-05-01 08:00:08");
    EXPECT_EQ(help[0].json["body"]["vhcid"], "101");
    EXPECT_FALSE(help[0].json.isMember("key"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_udp.Received().empty(); }, 5000));
    EXPECT_EQ(m_udp.Received(), std::vector<std::string> { kit::Utf8ToGbk("浙A12345,一号厂区") });
    // The number before the colon is the length in GBK bytes, not in characters or UTF-8 bytes: 2
    // for "浙", 6 for "A12345", 1 for the comma and 8 for "一号厂区" make 17. In UTF-8 it would be 22.
    EXPECT_NE(
        TraceLog().find("  " + std::to_string(kit::Utf8ToGbk("浙A12345,一号厂区").size()) + ":浙A12345,一号厂区\r\n"),
        std::string::npos);
    // Neither request belongs to this trip: the return time is posted for a vehicle without a
    // task, and the route length is sent only when the task has none.
    EXPECT_TRUE(m_sim->HttpRequests("returnTime").empty());
    EXPECT_TRUE(m_sim->HttpRequests("renwudanguanli").empty());
}

TEST_F(Position, PlantArrivalFromElsewhereSendsNoHelpButTheDatagram)
{
    SendToTask(m_vehicle);
    // The icon is still in phase 1, on the way out, so this arrival does not end a return trip.
    // That alone holds back the "udphelp" request; the datagram goes out in either case.
    ASSERT_TRUE(Handle(TripReport(1, 1, "一号厂区", 0)));
    EXPECT_TRUE(m_sim->HttpRequests("udphelp").empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_udp.Received().empty(); }, 5000));
    EXPECT_EQ(m_udp.Texts(), std::vector<std::string> { "浙A12345,一号厂区" });
}

TEST_F(Position, WithoutSendServerNoDatagramButTheArrivalIsAnnounced)
{
    // Written after the main window was created with a complete file, so the test relies on the
    // setting being read when the datagram is due and not once at start.
    WriteConf("SendPort=" + std::to_string(m_udp.Port()) + "\r\n");
    SendToTask(m_vehicle);
    ASSERT_TRUE(Handle(TripReport(1, 1, "一号厂区", 0)));
    EXPECT_EQ(m_wnd->State().strAnnouncement, "[滨江花园] 浙A12345(08)车到达厂区[一号厂区]");
    EXPECT_EQ(LogTexts(DayLog("InOutLog")).size(), 1u);
    // The receiver being empty right away could also mean that a datagram is still on its way. The
    // missing trace line shows that none was sent.
    EXPECT_EQ(TraceLog().find(":浙A12345,一号厂区\r\n"), std::string::npos);
    EXPECT_TRUE(m_udp.Received().empty());
}

TEST_F(Position, IconInPhaseZeroWaitsForAReportWithoutTripObject)
{
    CMyStatic* icon = SendToTask(m_vehicle);
    icon->m_nPhase = 0;
    // In phase 1 this report would be a departure from the plant with an announcement. In phase 0
    // it changes neither the icon nor the counter.
    ASSERT_TRUE(Handle(TripReport(1, 2, "一号厂区", 0)));
    EXPECT_EQ(icon->m_nPhase, 0);
    EXPECT_EQ(m_wnd->State().nInfoCount, 0);
    // Half way between the two marker centres.
    ASSERT_TRUE(Handle(Report(2)));
    EXPECT_EQ(icon->m_nPhase, 1);
    // The report at 30.05/120.05 is equally far from 30.00/120.00 and 30.10/120.10, which gives 50
    // percent from the position alone.
    EXPECT_EQ(icon->m_nProgress, 50);
}

TEST_F(Position, ReportsOfVehiclesWithAndWithoutAnIconInTurnEachGoByTheirOwn)
{
    CMyStatic* icon = SendToTask(m_vehicle);
    ASSERT_TRUE(icon);
    VehicleRecord* other = AddVehicle("102", "浙C11111", "10");
    other->rwdID = "T1"; // on the task, without an icon on its card
    struct Step {
        const char* id;
        int flag; // 0: a report without trip object
        const char* mark;
        double distance;
        int phase, progress; // of vehicle 101's icon afterwards
        int infoCount;
    };
    // The rows for 101 form a normal trip: flag 3 at the plant gives phase 2 and progress 0,
    // leaving gives phase 1 and 1, then 4.5 of 10 gives 45, and arriving gives 100. Leaving the
    // site turns to phase 2 and 99. Each row for 102 in between must repeat the values of the row
    // above, or the handler has mixed up the two vehicles.
    const Step steps[] = {
        { "101", 3, "一号厂区", 0, 2, 0, 0 },
        { "102", 3, "滨江工地", 10.2, 2, 0, 0 },
        { "101", 2, "一号厂区", 0, 1, 1, 1 },
        { "102", 1, "滨江工地", 10.2, 1, 1, 1 },
        { "101", 2, "一号厂区", 4.5, 1, 45, 1 },
        { "102", 0, "", 0, 1, 45, 1 },
        { "102", 2, "一号厂区", 0, 1, 45, 1 },
        { "101", 1, "滨江工地", 10.2, 1, 100, 2 },
        { "102", 1, "一号厂区", 0, 1, 100, 2 },
        { "101", 2, "滨江工地", 0, 2, 99, 3 },
    };
    int seconds = 0;
    for (const Step& step : steps) {
        ++seconds;
        Json::Value body = step.flag ? TripReport(seconds, step.flag, step.mark, step.distance) : Report(seconds);
        body["id"] = step.id;
        body["code"] = std::string(step.id) == "101" ? "浙A12345" : "浙C11111";
        ASSERT_TRUE(Handle(body)) << "report " << seconds;
        ASSERT_EQ(Icon("101"), icon);
        EXPECT_EQ(Icon("102"), nullptr);
        EXPECT_EQ(icon->m_nPhase, step.phase) << "report " << seconds;
        EXPECT_EQ(icon->m_nProgress, step.progress) << "report " << seconds;
        EXPECT_EQ(m_wnd->State().nInfoCount, step.infoCount) << "report " << seconds;
    }
    // These are the departure from the plant, the arrival at the site and the departure from it,
    // all by 101. The reports of 102 add no line.
    EXPECT_EQ(LogTexts(DayLog("InOutLog")).size(), 3u);
    // The vehicle without an icon took the trip objects' marks all the same.
    EXPECT_EQ(FindVehicle("102")->mark, "一号厂区");
    // Its last trip report was an arrival at the plant, but without an icon that does not count as
    // being in the plant.
    EXPECT_FALSE(FindVehicle("102")->inPlant);
}

TEST_F(Position, VehicleWithoutTaskEntersThePlantAreaAndPostsItsReturnTime)
{
    // With this type the request's PID is taken from g_strCreater, "demo", instead of g_strPID,
    // "1". SetUp() puts the type back for the next test.
    g_strUserType = "2";
    Json::Value in = Report(1);
    // This is the centre of the plant's rectangle. The vehicle has no task and the report no trip
    // object, so only the position can tell that it has arrived.
    in["lat"] = "30.000000";
    in["lng"] = "120.000000";
    ASSERT_TRUE(Handle(in));
    const VehicleRecord* v = FindVehicle("101");
    EXPECT_TRUE(v->inPlant);
    EXPECT_EQ(v->plantMarkerId, 7);
    EXPECT_EQ(v->mark, "一号厂区");
    EXPECT_EQ(v->finishtime, "2024-05-01 08:00:01");
    const auto posted = m_sim->HttpRequests("returnTime", "1");
    ASSERT_EQ(posted.size(), 1u);
    const Json::Value& body = posted[0].json["body"];
    EXPECT_EQ(body["carID"], "101");
    EXPECT_EQ(body["userid"], "7");
    EXPECT_EQ(body["creater"], "demo");
    EXPECT_EQ(body["finishtime"], "2024-05-01 08:00:01");
    EXPECT_EQ(body["PID"], "demo"); // a user of type "2" sends the own name
    // The simulated server has stored the time in its own data too, so the request was accepted
    // and not merely received.
    EXPECT_EQ(m_sim->GetFixture().FindVehicle("101")->finishtime, "2024-05-01 08:00:01");

    // The default position lies outside the rectangle. Leaving clears the flag but posts nothing,
    // so the number of requests stays at 1.
    ASSERT_TRUE(Handle(Report(2)));
    EXPECT_FALSE(FindVehicle("101")->inPlant);
    EXPECT_EQ(m_sim->HttpRequests("returnTime").size(), 1u);
}

// --- Announcements ----------------------------------------------------------

TEST_F(Position, TwoAnnouncementsWithinTenSeconds)
{
    SendToTask(m_vehicle);
    // Being at the plant is not announced; it only prepares the departure. The next two reports
    // bring the two announcements.
    ASSERT_TRUE(Handle(TripReport(1, 3, "一号厂区", 0)));
    ASSERT_TRUE(Handle(TripReport(2, 2, "一号厂区", 0)));
    ASSERT_TRUE(Handle(TripReport(3, 1, "滨江工地", 10)));
    const std::string first = "[滨江花园] 浙A12345(08)车离开厂区[一号厂区],开往[滨江工地]";
    const std::string second = "[滨江花园] 浙A12345(08)车到达工地[滨江工地]";
    EXPECT_EQ(PopupText(), second);
    EXPECT_FALSE(m_wnd->m_pAlarmWnd->isHidden());
    EXPECT_TRUE(m_wnd->HasTimer(CMainWnd::kAlarmPopupTimer));

    // Each is spoken whole, one after the other.
    ASSERT_TRUE(QTest::qWaitFor([] { return kit::TestResponder::Get()->Speeches().size() >= 2; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([] { return kit::TestResponder::Get()->SpeakingNow() == 0; }, 30000));
    EXPECT_EQ(SpokenTexts(), (std::vector<std::string> { first, second }));
    // At most one speech ran at any moment, so the second waited in line and neither overlapped
    // nor cut off the first.
    EXPECT_EQ(kit::TestResponder::Get()->MostAtOnce(), 1);

    // Timer 2 hides the pop-up.
    m_wnd->OnTimer(CMainWnd::kAlarmPopupTimer);
    EXPECT_TRUE(m_wnd->m_pAlarmWnd->isHidden());
    EXPECT_FALSE(m_wnd->HasTimer(CMainWnd::kAlarmPopupTimer));
}

// --- Route length -----------------------------------------------------------

TEST_F(Position, SiteArrivalWithoutRouteLengthStoresTheDrivenOne)
{
    // The server knows the task it is asked to change.
    m_sim->EditFixture([](sim::Fixture& f) {
        sim::Task t;
        t.bianhao = "T1";
        t.changqu = "7";
        t.ht_num = "H1";
        f.tasks.push_back(t);
    });
    // "0" means that no route length is known. The arrival then supplies it from the driven
    // distance, written with two decimals: 10.2 becomes "10.20".
    m_task->distance = "0";
    CMyStatic* icon = SendToTask(m_vehicle);
    ASSERT_TRUE(Handle(TripReport(1, 1, "滨江工地", 10.2)));
    EXPECT_EQ(m_task->distance, "10.20");
    const auto sent = m_sim->HttpRequests("renwudanguanli", "2");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json["body"]["yongliao"]["distance"], "10.20");
    EXPECT_NE(TraceLog().find("  修改运距\r\n"), std::string::npos);

    // The departure measures against the stored length.
    ASSERT_TRUE(Handle(TripReport(2, 2, "滨江工地", 2.5)));
    // On the way back the progress falls from 100. 2.5 of 10.20 is 24.5 percent, of which the
    // whole 24 are taken off, leaving 76. Measured against a length of 10 it would be 75.
    EXPECT_EQ(icon->m_nProgress, 76);
    // An error box would come from the event loop and not from the handler, so the loop has to run
    // before its absence means anything.
    QApplication::processEvents();
    EXPECT_TRUE(kit::TestResponder::Get()->Boxes().empty());
}

TEST_F(Position, RefusedRouteLengthIsShownAfterTheReceiveCallOncePerReceiveCall)
{
    m_task->distance = "0";
    SendToTask(m_vehicle);
    SendToTask(AddVehicle("102", "浙A54321", "09"));
    // The test sends four changes of the route length, and the refusal has to answer all of them,
    // not just the first.
    m_sim->ScriptHttp("renwudanguanli", "2", sim::HttpReply::Refusal("任务已完成"), false);
    const auto boxes = [] { return kit::TestResponder::Get()->BoxTexts(); };
    Json::Value other = TripReport(2, 1, "滨江工地", 10.4);
    other["id"] = "102";
    other["code"] = "浙A54321";

    // Two vehicles reach the site in one read: one box, after the read.
    ASSERT_TRUE(Handle(TripReport(1, 1, "滨江工地", 10.2)));
    ASSERT_TRUE(Handle(other));
    EXPECT_TRUE(boxes().empty()); // not inside the handler
    // A refused length is not kept. The task still has none when the second vehicle arrives, which
    // is why there are two requests and not one.
    EXPECT_EQ(m_task->distance, "0");
    EXPECT_EQ(m_sim->HttpRequests("renwudanguanli", "2").size(), 2u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes().empty(); }, 5000));
    // Gives a second box the chance to appear, so that the comparison below would catch it.
    QApplication::processEvents();
    EXPECT_EQ(boxes(), std::vector<std::string> { "错误信息:任务已完成" });
    EXPECT_EQ(kit::TestResponder::Get()->Boxes()[0].caption, "调度");

    // A later read that meets the same refusal shows it again.
    other["gpstime"] = "2024-05-01 08:00:03";
    ASSERT_TRUE(Handle(other));
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes().size() == 2; }, 5000));

    // The reset at logout forgets a refusal still waiting for its box.
    other["gpstime"] = "2024-05-01 08:00:04";
    ASSERT_TRUE(Handle(other));
    // The reset comes before the event loop runs again, while the refusal is still waiting. The
    // count therefore stays at the two boxes already shown.
    m_wnd->ResetAll();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(boxes().size(), 2u);
}

TEST_F(Position, RefusalForATaskFreedMeanwhileIsShownWithoutTouchingIt)
{
    m_task->distance = "0";
    SendToTask(m_vehicle);
    m_sim->ScriptHttp("renwudanguanli", "2", sim::HttpReply::Refusal("任务已完成"));
    ASSERT_TRUE(Handle(TripReport(1, 1, "滨江工地", 10.2)));
    // The box is still pending and must appear with its text although the task it came from is
    // gone. The fixture's pointers are nulled because they now dangle.
    FreeAllRecords();
    m_task = nullptr;
    m_vehicle = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([] { return !kit::TestResponder::Get()->Boxes().empty(); }, 5000));
    EXPECT_EQ(kit::TestResponder::Get()->BoxTexts(), std::vector<std::string> { "错误信息:任务已完成" });
}

// --- Monitor row ------------------------------------------------------------

TEST_F(Position, MonitorRowOfThePlateIsUpdated)
{
    CListCtrl* list = m_wnd->m_pMonitorWnd->m_pInfoList;
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetColumnCount(), 12);
    // The plate sought is in the second row, so an update that always went to the first row would
    // be noticed.
    list->InsertItem(0, "浙B99999");
    list->InsertItem(1, "浙A12345");
    SendToTask(m_vehicle);
    ASSERT_TRUE(Handle(TripReport(1, 2, "一号厂区", 4.5)));
    std::vector<std::string> row;
    for (int c = 0; c < 12; ++c)
        row.push_back(list->GetItemText(1, c));
    // Columns 3 to 5 are not touched by a report. The last two come from the trip object, the
    // distance with six decimals: 4.5 becomes "4.500000".
    EXPECT_EQ(row,
        (std::vector<std::string> { "浙A12345", "2024-05-01 08:00:01", "2024-05-01 08:00:01.5", "", "", "",
            "120.050000", "30.050000", "ACC点火", "滨江路", "一号厂区", "4.500000" }));
    EXPECT_EQ(list->GetItemText(0, 1), "");

    // A vehicle whose plate is not listed updates no row.
    VehicleRecord* other = AddVehicle("102", "浙C11111", "10");
    Json::Value body = Report(2);
    body["id"] = other->id.str();
    body["code"] = "浙C11111";
    ASSERT_TRUE(Handle(body));
    EXPECT_EQ(list->GetItemText(0, 1), "");
    EXPECT_EQ(list->GetItemText(1, 1), "2024-05-01 08:00:01");
}

// --- Bad values from the server ---------------------------------------------

struct BadCase {
    const char* name;
    // Changes a report that is otherwise valid, so that the outcome depends on this one fault.
    std::function<void(Json::Value&)> spoil;
    bool bHandled; // false: the message is skipped whole
};

class PositionBadValues : public Position, public ::testing::WithParamInterface<BadCase> { };

TEST_P(PositionBadValues, HandledOrSkippedWithoutHarm)
{
    Connect();
    SendToTask(m_vehicle);
    Json::Value bad = TripReport(1, 2, "一号厂区", 4.5);
    // The alarm serves as a marker: its log line shows whether the message was handled or skipped.
    // The report that follows carries no alarm and cannot add a second line.
    bad["states"] = "紧急报警";
    GetParam().spoil(bad);
    // PushAndWait() would not do here, because a skipped message, or one without gpstime, never
    // puts its time into the record. The good report behind it is waited for instead.
    ASSERT_TRUE(m_sim->Push("1007", bad));
    // The next message shows that the connection goes on.
    ASSERT_TRUE(PushAndWait(Report(2)));
    const bool handled = LogTexts(DayLog("AlarmLog")).size() == 1;
    EXPECT_EQ(handled, GetParam().bHandled);
    EXPECT_EQ(m_wnd->State().nAlarmCount, GetParam().bHandled ? 1 : 0);
    const CMyStatic* icon = Icon("101");
    ASSERT_TRUE(icon);
    // Holds for distances of 1e300 and -1e300 too: the value has to be limited before it becomes a
    // whole number, as such a double fits no int.
    EXPECT_GE(icon->m_nProgress, 1);
    EXPECT_LE(icon->m_nProgress, 99);
}

// A wrong JSON type in the trip object, an array as place or a flag too large for an int makes the
// message be skipped whole. Absent members, a null trip object, numbers in place of texts and
// extreme distances still let it be handled, so its alarm is logged and counted.
INSTANTIATE_TEST_SUITE_P(Table, PositionBadValues,
    ::testing::Values(BadCase { "TripObjectAsText", [](Json::Value& b) { b["quorlen"] = "x"; }, false },
        BadCase { "FlagAsText", [](Json::Value& b) { b["quorlen"]["flag"] = "2"; }, false },
        BadCase { "DistanceAsText", [](Json::Value& b) { b["quorlen"]["distance"] = "4.5"; }, false },
        BadCase { "PosinfoAsArray", [](Json::Value& b) { b["posinfo"] = Json::Value(Json::arrayValue); }, false },
        BadCase { "FlagBeyondInt", [](Json::Value& b) { b["quorlen"]["flag"] = 1e12; }, false },
        BadCase { "HugeDistance", [](Json::Value& b) { b["quorlen"]["distance"] = 1e300; }, true },
        BadCase { "NegativeDistance", [](Json::Value& b) { b["quorlen"]["distance"] = -1e300; }, true },
        BadCase { "NullTripObject", [](Json::Value& b) { b["quorlen"] = Json::Value(); }, true },
        BadCase { "MissingMembers",
            [](Json::Value& b) {
                // What remains is the id, the plate, the states and the trip object's flag.
                for (const char* key : { "gpstime", "recvtime", "lat", "lng", "dir", "posinfo", "veo", "av" })
                    b.removeMember(key);
                b["quorlen"].removeMember("distance");
                b["quorlen"].removeMember("mark");
            },
            true },
        BadCase { "NumbersWhereTextsAre",
            [](Json::Value& b) {
                b["lat"] = 1e39;
                b["lng"] = -1e39;
                b["veo"] = 1e308;
                b["av"] = 7;
                b["quorlen"]["mark"] = 5;
            },
            true },
        BadCase { "PositionBeyondAFloat",
            [](Json::Value& b) {
                // 1e39 is above the largest float, about 3.4e38, and "nan" compares false with
                // everything. Without the trip object the report has only this position to go by.
                b["lat"] = "1e39";
                b["lng"] = "nan";
                b["veo"] = "nan";
                b.removeMember("quorlen");
            },
            true }),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST_F(Position, VehicleWithoutTaskAtAPositionBeyondAFloatIsInNoArea)
{
    // Set beforehand, since the flag is false by default in the other tests' sense of "not
    // arrived". Finding it false afterwards proves that the position was evaluated and found
    // outside.
    m_vehicle->inPlant = true;
    Json::Value body = Report(1);
    body["lat"] = "1e39";
    body["lng"] = "-1e39";
    ASSERT_TRUE(Handle(body));
    EXPECT_FALSE(FindVehicle("101")->inPlant);
}

TEST_F(Position, ReportOverThePushConnectionInGbk)
{
    Connect();
    SendToTask(m_vehicle);
    ASSERT_TRUE(PushAndWait(TripReport(1, 3, "一号厂区", 0)));
    // The departure is recognised only if the plant's name survives the conversion from GBK and
    // matches the marker. The report before it adds no line to the log.
    ASSERT_TRUE(PushAndWait(TripReport(2, 2, "一号厂区", 0)));
    EXPECT_EQ(Icon("101")->m_nPhase, 1);
    EXPECT_EQ(LogTexts(DayLog("InOutLog")),
        std::vector<std::string> { "T1:[滨江花园] 浙A12345(08)车离开厂区[一号厂区],开往[滨江工地]" });
    EXPECT_EQ(FindVehicle("101")->posinfo, "滨江路");
}

} // namespace
