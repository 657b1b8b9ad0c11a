// A plant area or site drawn on the monitor page's map reaches the marker
// list: the marker page's "增加" opens the monitor page, whose map (the GPS
// platform's page of the simulated server, in a real browser) draws the
// rectangle and names it, the server adds the marker and tells every desk
// ("1017"), and the client fetches it into its list.
#include "common/loginsession.h"

#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "dispatch/monitorwnd.h"
#include "kit/browser.h"
#include "kit/listctrl.h"
#include "records/markerwnd.h"
#include "res/resource.h"

#include <QTest>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int kWaitMs = 90000;

class DrawnMarker : public LoginSession {
protected:
    std::string Eval(const std::string& script)
    {
        const auto answer = kit::EvaluateScript(&m_pMain->m_pMonitorWnd->m_wndMap, script, 5000);
        return answer ? answer->toString().toStdString() : std::string("<no answer>");
    }
    // The row of the marker list that names the marker: its number and
    // kind, or empty when there is none.
    std::string MarkerRow(const std::string& name) const
    {
        auto* list = m_pMain->m_pMarkerWnd->GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_XLQY_LIST);
        for (int i = 0; list && i < list->GetItemCount(); ++i) {
            if (list->GetItemText(i, 1) == name)
                return list->GetItemText(i, 0) + " " + list->GetItemText(i, 2);
        }
        return {};
    }
};

TEST_F(DrawnMarker, ASiteDrawnOnTheMonitorMapReachesTheMarkerList)
{
    ASSERT_TRUE(StartServer(sim::Fixture::SmallPlant()));
    // The pages come from the server's own HTTP port.
    std::ofstream(m_folder + "/conf.ini", std::ios::binary | std::ios::app)
        << "pageport=" << m_sim->HttpPort() << "\r\nserver1=127.0.0.1\r\n";
    PressLogin();
    ASSERT_TRUE(m_sim->WaitForPush("1008", 10000ms));
    const std::size_t markers = m_sim->GetFixture().markers.size();

    m_pMain->m_pMarkerWnd->SendCommand(IDC_BTN_ADD);
    EXPECT_EQ(m_pMain->CurPage(), 5);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Eval("String(!!(window.quorlenMap && document.getElementById('tool-site')))") == "true"; },
        kWaitMs));
    // The site tool, a drag on the map, the name, "保存".
    EXPECT_EQ(Eval("(function(){document.getElementById('tool-site').click();"
                   "var c=document.getElementById('map'),r=c.getBoundingClientRect();"
                   "function ev(t,target,x,y){target.dispatchEvent(new MouseEvent(t,{bubbles:true,button:0,"
                   "clientX:r.left+x,clientY:r.top+y}));}"
                   "ev('mousedown',c,100,100);ev('mousemove',window,150,140);ev('mouseup',window,200,180);"
                   "return document.getElementById('newmarker').style.display+'|'"
                   "+document.getElementById('newmarker-kind').textContent;})()"),
        "|新工地");
    // Without a name nothing is sent.
    EXPECT_EQ(Eval("document.getElementById('newmarker-save').click();"
                   "document.getElementById('newmarker-msg').textContent"),
        "请输入名称");
    Eval("document.getElementById('newmarker-name').value=' 河西新工地 ';"
         "document.getElementById('newmarker-save').click();'sent'");

    ASSERT_TRUE(m_sim->WaitUntil([&] { return !MarkerRow("河西新工地").empty(); }, std::chrono::milliseconds(kWaitMs)));
    const sim::Fixture f = m_sim->GetFixture();
    ASSERT_EQ(f.markers.size(), markers + 1);
    const sim::Marker& added = f.markers.back();
    EXPECT_EQ(added.name, "河西新工地");
    EXPECT_EQ(added.flag, 1);
    EXPECT_GT(added.lat1, added.lat2);
    EXPECT_LT(added.lng1, added.lng2);
    EXPECT_EQ(MarkerRow("河西新工地"), std::to_string(added.id) + " 工地");
    const MarkerRecord* record = FindMarker(std::to_string(added.id), true);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->flag, "1");
    // The form goes with the drawn rectangle once the page has the answer.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Eval("document.getElementById('newmarker').style.display") == "none"; }, kWaitMs));

    // The marker page's own map draws the new marker beside the others, as
    // its list shows them.
    CHtmlWndCtrl* pPageMap = &m_pMain->m_pMarkerWnd->m_wndMap;
    const std::string expected = [] {
        std::vector<long> numbers;
        for (const MarkerRecord* m = g_pMarkerHead; m; m = m->next)
            numbers.push_back(std::stol(m->id.str()));
        std::sort(numbers.begin(), numbers.end());
        std::string ids;
        for (long n : numbers)
            ids += (ids.empty() ? "" : ",") + std::to_string(n);
        return ids;
    }();
    std::string drawn;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto answer = kit::EvaluateScript(pPageMap,
                "window.quorlenMap ? window.quorlenMap.markers().map(Number).sort(function(a,b){return a-b;})"
                ".join(',') : ''",
                5000);
            drawn = answer ? answer->toString().toStdString() : std::string();
            return drawn == expected;
        },
        kWaitMs))
        << drawn << " / " << expected;
}

} // namespace
