// One truck driven through a whole trip by the simulated server, after the
// login and the full load: the icon on its task's card, the in/out log, the
// plant-arrival datagram and the notices the server receives.

#include "app/support/logs.h"
#include "common/loginsession.h"
#include "common/wholetrip.h"

#include "app/mainwnd.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/confini.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/mystatic.h"
#include "dispatch/taskcardwnd.h"
#include "kit/gbk.h"
#include "res/resource.h"
#include "sim/datagramreceiver.h"

#include <QDir>
#include <QPointer>
#include <QTest>

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

using namespace std::chrono_literals;

namespace {

const std::string kTask = "20261216001"; // 一号厂区 to 滨江花园工地 (contract 滨江花园二期), 5.2 km

// Builds the body of one "1007" position report for truck 101. Only the time and the three quorlen
// values vary. The seconds count on from 09:00:00, so 8 gives 09:00:08 and 75 would give 09:01:15;
// a different count for each report gives each its own gpstime, which the trip test waits on.
Json::Value Position(int seconds, int flag, const std::string& mark, double distance)
{
    char gpstime[32];
    std::snprintf(gpstime, sizeof gpstime, "2026-12-16 09:%02d:%02d", seconds / 60, seconds % 60);
    Json::Value body;
    body["id"] = "101";
    body["code"] = "川A10001";
    body["gpstime"] = gpstime;
    body["recvtime"] = gpstime;
    body["lat"] = "30.675000";
    body["lng"] = "104.060000";
    body["states"] = "ACC点火";
    body["dir"] = "45";
    body["posinfo"] = "成都市金牛区一环路北段";
    body["veo"] = "38";
    body["av"] = "1";
    body["quorlen"]["flag"] = flag;
    body["quorlen"]["mark"] = mark;
    body["quorlen"]["distance"] = distance;
    return body;
}

// Returns the messages of the in/out log without what stands before them on the line. The flush
// comes first so that lines still waiting to be written are in the files when they are read. Files
// are taken in name order and lines in file order, so the result can be compared with an ordered
// list.
std::vector<std::string> InOutTexts(const std::string& folder)
{
    std::vector<std::string> texts;
    FlushLogs();
    const QDir dir(QString::fromStdString(folder + "/InOutLog"));
    for (const QString& name : dir.entryList({ "*.txt" })) {
        std::ifstream in(dir.filePath(name).toStdString(), std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            // The file is opened in binary, so a CRLF line end leaves its '\r' here, and the
            // message would not equal the expected text.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // The message starts after the first pair of spaces. Later pairs stay part of it, and
            // a line without a pair is left out.
            const std::size_t at = line.find("  ");
            if (at != std::string::npos)
                texts.push_back(line.substr(at + 2));
        }
    }
    return texts;
}

class TripEndToEnd : public LoginSession {
protected:
    // Looks the icon up from the task list on each call, so the test holds no pointer from one
    // report to the next. It is null while the task or its card is missing.
    CMyStatic* Icon() const
    {
        const TaskRecord* task = FindTask(g_pTaskHead, kTask);
        return task && task->card ? task->card->FindVehicleIcon("101") : nullptr;
    }
    // The progress bar's place in its parent's coordinates, or an empty rect without a task, card
    // or bar. It can be compared with the icon's geometry only as long as both have the same
    // parent.
    QRect Bar() const
    {
        const TaskRecord* task = FindTask(g_pTaskHead, kTask);
        const QWidget* bar = task && task->card ? task->card->GetDlgItem(IDC_PRG_QUORLEN_JINDU) : nullptr;
        return bar ? bar->geometry() : QRect();
    }
};

} // namespace

TEST_F(TripEndToEnd, OneTruckFromThePlantToTheSiteAndBack)
{
    // The receiver starts first because its port goes into conf.ini as SendPort, and both settings
    // are written before the login is pressed.
    sim::DatagramReceiver udp;
    ASSERT_TRUE(udp.Start());
    ASSERT_TRUE(StartServer(sim::Fixture::SmallPlant()));
    const std::string conf = m_folder + "/conf.ini";
    ASSERT_TRUE(WriteConfValue(conf, "login", "SendServer", "127.0.0.1"));
    ASSERT_TRUE(WriteConfValue(conf, "login", "SendPort", std::to_string(udp.Port())));
    PressLogin();
    ASSERT_TRUE(m_sim->WaitForPush("1008", 10000ms).has_value());
    m_pMain->OpenDispatchPage();
    ASSERT_TRUE(Icon()) << "the full load puts the truck on its task's card";

    const wholetrip::Trip trip { "滨江花园二期", "川A10001(01)", "一号厂区", "滨江花园工地", 5.2 };
    // The expected log: one entry for each step that announces something. It is checked against
    // the notice count after every report and against the log files at the end.
    std::vector<std::string> inOut;
    int seconds = 0;
    for (const wholetrip::Step& step : wholetrip::kSteps) {
        // The count goes up before it is used, so the first report is 09:00:01 and the eighth
        // 09:00:08, the arrival time checked after the loop. A step put in before that one shifts
        // those times.
        const Json::Value body = Position(++seconds, step.flag, trip.Mark(step), trip.Distance(step));
        const std::string gpstime = body["gpstime"].asString();
        ASSERT_TRUE(m_sim->Push("1007", body));
        // The push is handled asynchronously. The wait ends when the vehicle record carries this
        // report's gpstime, which no earlier report could have put there.
        ASSERT_TRUE(m_sim->WaitUntil([&] {
            const VehicleRecord* v = FindVehicle("101");
            return v && v->gpstime == gpstime;
        }));
        const CMyStatic* icon = Icon();
        ASSERT_TRUE(icon) << "report " << seconds;
        EXPECT_EQ(icon->m_nPhase, step.phase) << "report " << seconds;
        EXPECT_EQ(icon->m_nProgress, step.progress) << "report " << seconds;
        // Where the card puts the icon: beside the plant, on the road above
        // (out) or below (back) the progress bar, or beside the site.
        const QRect bar = Bar();
        const QRect at = icon->geometry();
        // On the road the left edge moves with the progress, multiplied before the integer
        // division: 33 percent of a bar 250 wide is 8250 / 100 = 82 pixels from its left. Phase 1
        // measures its height from the bar's bottom, any other phase from its top.
        if (step.progress <= 0)
            EXPECT_LT(at.left(), bar.left()) << "report " << seconds;
        else if (step.progress >= 100)
            EXPECT_GE(at.left(), bar.left() + bar.width() + 45) << "report " << seconds;
        else
            EXPECT_EQ(at.topLeft(),
                QPoint(bar.left() + step.progress * bar.width() / 100,
                    step.phase == 1 ? bar.top() + bar.height() - 34 : bar.top() + 12))
                << "report " << seconds;
        if (const std::string said = trip.Announcement(step); !said.empty())
            inOut.push_back(kTask + ":" + said);
        // Checked after silent steps too, so a notice repeated or raised without an announcement
        // fails at the report that caused it.
        EXPECT_EQ(m_pMain->State().nInfoCount, static_cast<int>(inOut.size()));
    }
    EXPECT_EQ(InOutTexts(m_folder), inOut);
    // The 4 here and in the speech wait at the end are written out, not taken from inOut, so a
    // change in the number of announcing steps has to be made in both.
    EXPECT_EQ(m_pMain->m_pDispatchBoard->GetDlgItemText(IDC_BTN_INOUT), "信息(4)");

    // Home from the site: the notice and the datagram.
    const std::optional<sim::Request> help = m_sim->WaitForHttp("udphelp", "1");
    ASSERT_TRUE(help.has_value());
    EXPECT_EQ(help->json["body"]["mark"], "一号厂区");
    EXPECT_EQ(help->json["body"]["vhcid"], "101");
    EXPECT_EQ(help->json["body"]["time"], "2026-12-16 09:00:08");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !udp.Received().empty(); }, 5000));
    // Comparing the whole list also requires that just one datagram has come by now. Its text is
    // GBK, not UTF-8.
    EXPECT_EQ(udp.Received(), std::vector<std::string> { kit::Utf8ToGbk("川A10001,一号厂区") });
    const VehicleRecord* v = FindVehicle("101");
    EXPECT_TRUE(v->inPlant);
    EXPECT_EQ(v->finishtime, "2026-12-16 09:00:08");
    EXPECT_EQ(v->plantArriveTime, "2026-12-16 09:00:08");

    // Speech runs on after the last report, so the test waits up to 30 seconds until at least four
    // texts are spoken and none is still being spoken.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_responder->Speeches().size() >= 4 && m_responder->SpeakingNow() == 0; }, 30000));
}
