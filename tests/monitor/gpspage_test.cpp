// The monitor page's calls on the simulated GPS page in a real browser: a
// hostile place text reaches the page as plain text, and a vehicle put on
// the map follows the server's positions until it is taken off. The report
// page in the report module shows the plant's day.
#include "app/browser/mapscript.h"
#include "app/browser/pageaddress.h"
#include "app/model/plantrecords.h"
#include "app/model/records.h"
#include "common/plantbuilder.h"
#include "dispatch/monitorwnd.h"
#include "dispatch/newreportwnd.h"
#include "kit/browser.h"
#include "kit/browserrecorder.h"
#include "kit/testresponder.h"
#include "sim/simserver.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kWaitMs = 90000;

class GpsPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::TestResponder::Get()->Reset();
        kit::BrowserRecorder::Uninstall();
        FreeAllRecords();
        sim::SimServer::Options options;
        options.pushOnReady = false;
        m_sim = std::make_unique<sim::SimServer>(sim::Fixture::SmallPlant(), options);
        ASSERT_TRUE(m_sim->Start());
        m_host.resize(1000, 600);
        m_page = new CMonitorWnd;
        m_page->SetRecords(&m_records);
        ASSERT_TRUE(m_page->Create(&m_host, 105, true));
        m_host.show();
    }
    void TearDown() override
    {
        delete m_page;
        QApplication::processEvents();
        FreeAllRecords();
        m_sim->Stop();
    }

    // The value of a script on the page, as a text.
    std::string Eval(const std::string& script)
    {
        const auto answer = kit::EvaluateScript(&m_page->m_wndMap, script, kWaitMs);
        return answer ? answer->toString().toStdString() : std::string("<no answer>");
    }

    QWidget m_host;
    PlantRecords m_records;
    CMonitorWnd* m_page = nullptr;
    std::unique_ptr<sim::SimServer> m_sim;
};

TEST_F(GpsPage, AHostilePlaceIsPlainTextAndTheVehicleFollowsTheServer)
{
    const std::string hostile = "\"); window.hacked = 1; (\" \\ '\r\n</script><script>window.hacked=1</script>";
    PlantBuilder().Vehicle("101").Plate("川A10001").Fix("30.6", "104.0", "-100").Place(hostile);

    QSignalSpy loaded(&m_page->m_wndMap, &QWebEngineView::loadFinished);
    m_page->m_wndMap.Navigate(
        "http://127.0.0.1:" + std::to_string(m_sim->HttpPort()) + "/mymiravek/miravek/jsp/AutomaticLogin.jsp");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kWaitMs));
    ASSERT_TRUE(loaded.front().front().toBool());

    CTreeCtrl* tree = m_page->m_pTree;
    HTREEITEM group = tree->InsertItem("一车队");
    HTREEITEM item = tree->InsertItem("川A10001(01)", 1, 1, group);
    tree->SetItemData(item, 101);
    group->setCheckState(0, Qt::Checked);

    ASSERT_TRUE(QTest::qWaitFor([&] { return Eval("String(!!window.quorlenShown['101'])") == "true"; }, kWaitMs));
    // On the map: an arrow with its plate, among the plant's named markers.
    EXPECT_EQ(Eval("document.querySelectorAll('.quorlen-vhc').length"), "1");
    EXPECT_EQ(Eval("document.querySelector('.quorlen-vhc span').textContent"), "川A10001");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Eval("document.querySelectorAll('.quorlen-name').length") == "5"; }, kWaitMs));
    EXPECT_EQ(Eval("document.querySelector('.leaflet-control-scale') ? 'scale' : ''"), "scale");
    EXPECT_EQ(Eval("window.quorlenShown['101'].posinfo"), hostile);
    EXPECT_EQ(Eval("window.quorlenShown['101'].code"), "川A10001");
    EXPECT_EQ(Eval("document.getElementById('shown').textContent"), "川A10001 " + hostile);
    EXPECT_EQ(Eval("typeof window.hacked"), "undefined");

    // The page follows the server's position of the vehicle.
    m_sim->EditFixture([](sim::Fixture& f) {
        for (sim::Vehicle& x : f.vehicles)
            if (x.id == "101") {
                x.lat = 30.75;
                x.lng = 104.25;
            }
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return Eval("String(window.quorlenShown['101'].lat)") == "30.75"; }, kWaitMs));
    EXPECT_EQ(Eval("String(window.quorlenShown['101'].lng)"), "104.25");

    item->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Eval("String(!!window.quorlenShown['101'])") == "false"; }, kWaitMs));
    EXPECT_EQ(Eval("document.getElementById('shown').textContent"), "");
    EXPECT_EQ(Eval("document.querySelectorAll('.quorlen-vhc').length"), "0");
    EXPECT_EQ(Eval("typeof window.hacked"), "undefined");
}

// A vehicle's position asked for from the board shows that vehicle on the
// map, although nobody ticked it in the tree, and the view follows it.
TEST_F(GpsPage, TheVehicleAskedForIsShownWithoutATick)
{
    QSignalSpy loaded(&m_page->m_wndMap, &QWebEngineView::loadFinished);
    m_page->m_wndMap.Navigate(
        "http://127.0.0.1:" + std::to_string(m_sim->HttpPort()) + "/mymiravek/miravek/jsp/AutomaticLogin.jsp");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kWaitMs));
    ASSERT_TRUE(loaded.front().front().toBool());
    EXPECT_EQ(Eval("document.querySelectorAll('.quorlen-vhc').length"), "0");

    ASSERT_TRUE(MapCenterMap(m_page->m_scriptCaller, &m_page->m_wndMap, "105"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Eval("String(!!window.quorlenShown['105'])") == "true"; }, kWaitMs));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Eval("document.querySelectorAll('.quorlen-vhc').length") == "1"; }, kWaitMs));
    EXPECT_EQ(Eval("document.querySelector('.quorlen-vhc span').textContent"), "川A20005");
    EXPECT_EQ(Eval("window.quorlenShown['105'].posinfo"), "南站立交工地");
    EXPECT_EQ(Eval("String(!!window.quorlenShown['101'])"), "false");
}

TEST(ReportPage, TheReportModuleShowsThePlantsTasksAndChart)
{
    kit::TestResponder::Get()->Reset();
    kit::BrowserRecorder::Uninstall();
    sim::SimServer sim(sim::Fixture::SmallPlant());
    ASSERT_TRUE(sim.Start());
    QWidget host;
    host.resize(1000, 600);
    CNewReportWnd page;
    ASSERT_TRUE(page.Create(&host, 1740, true));
    page.MoveWindow(0, 0, 1000, 600);
    host.show();

    QSignalSpy loaded(&page.m_wndReport, &QWebEngineView::loadFinished);
    // The address the main window opens, at the port the server serves.
    page.m_wndReport.Navigate(ReportPageAddress("127.0.0.1", sim.HttpPort(), "demo", "demo"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kWaitMs));
    ASSERT_TRUE(loaded.front().front().toBool());
    auto eval = [&](const std::string& script) {
        const auto answer = kit::EvaluateScript(&page.m_wndReport, script, kWaitMs);
        return answer ? answer->toString().toStdString() : std::string("<no answer>");
    };
    EXPECT_EQ(eval("document.querySelector('#tasks tbody tr td').textContent"), "20261216001");
    EXPECT_EQ(eval("document.getElementById('plannedTotal').textContent"), "900");
    // The chart drew its bars of the three tasks.
    EXPECT_EQ(eval("window.quorlenChart ? String(window.quorlenChart.data.labels.length) : 'no chart'"), "3");
}

} // namespace
