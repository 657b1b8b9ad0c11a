// The marker page with its real map: the simulated server's marker map page
// in the page's browser, a rectangle dragged with the map's third tool and a
// point clicked with its second (by script) taken into the form, and the
// circle and rectangle the page asks the map to draw.
#include "app/net/confini.h"
#include "cornersprint.h"
#include "kit/browser.h"
#include "kit/browserrecorder.h"
#include "kit/testresponder.h"
#include "records/markerwnd.h"
#include "res/resource.h"
#include "rules/markerrules.h"
#include "sim/simserver.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

// The first start of the browser may be slow on a busy machine.
constexpr int kWaitMs = 90000;

std::pair<std::string, std::string> SplitAtComma(const std::string& text)
{
    const std::size_t comma = text.find(',');
    return { text.substr(0, comma), comma == std::string::npos ? std::string() : text.substr(comma + 1) };
}

class MarkerMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::BrowserRecorder::Uninstall();
        m_responder = kit::TestResponder::Get();
        m_responder->Reset();
        ASSERT_TRUE(m_dir.isValid());
        m_responder->SetExeFolder(m_dir.path().toStdString());
        ASSERT_TRUE(m_sim.Start());
        std::ostringstream conf;
        conf << "[login]\r\nserver1=127.0.0.1\r\nport1=" << m_sim.HttpPort() << "\r\n";
        std::ofstream(m_dir.filePath("conf.ini").toStdString(), std::ios::binary) << conf.str();

        m_host.resize(1000, 900);
        m_host.show();
        m_page = std::make_unique<CMarkerWnd>();
        ASSERT_TRUE(m_page->Create(&m_host, 102, true));
        m_page->MoveWindow(0, 0, 1000, 900);
    }
    void TearDown() override
    {
        m_page.reset();
        m_sim.Stop();
        m_responder->Reset();
    }

    std::optional<QVariant> Evaluate(const std::string& script)
    {
        return kit::EvaluateScript(&m_page->m_wndMap, script, kWaitMs);
    }
    std::string EvaluateText(const std::string& script)
    {
        const std::optional<QVariant> v = Evaluate(script);
        return v ? v->toString().toStdString() : std::string("(no answer)");
    }
    bool MapReady()
    {
        return QTest::qWaitFor(
            [this] {
                const std::optional<QVariant> v
                    = kit::EvaluateScript(&m_page->m_wndMap, "window.quorlenMapReady === true", 2000);
                return v && v->toBool();
            },
            kWaitMs);
    }
    // A tool of the map chosen with a click on its button: "pan", "point" or
    // "rect".
    bool Tool(const std::string& name)
    {
        return EvaluateText("(function(){var b=document.getElementById('tool-" + name
                   + "');if(!b)return false;b.click();return b.className;})()")
            == "on";
    }
    // The mouse on the map at points of the map.
    std::string Mouse(int x0, int y0, int x1, int y1)
    {
        std::ostringstream s;
        s << "(function(){var c=document.getElementById('map'),r=c.getBoundingClientRect();"
             "function ev(t,target,x,y){target.dispatchEvent(new MouseEvent(t,{bubbles:true,button:0,"
             "clientX:r.left+x,clientY:r.top+y}));}"
             "ev('mousedown',c,"
          << x0 << "," << y0 << ");ev('mousemove',window," << (x0 + x1) / 2 << "," << (y0 + y1) / 2
          << ");ev('mouseup',window," << x1 << "," << y1 << ");return true;})()";
        return s.str();
    }
    // A number text as the page writes the number it reads from it.
    std::string AsPageNumber(const std::string& text) { return EvaluateText("String(" + text + ")"); }
    std::string Element(const char* id)
    {
        return EvaluateText(std::string("document.getElementById('") + id + "').value");
    }
    bool PageWasAsked(const std::string& call)
    {
        return QTest::qWaitFor(
            [&] {
                const std::optional<QVariant> v
                    = kit::EvaluateScript(&m_page->m_wndMap, "window.quorlenCalls.join(';')", 2000);
                return v && (";" + v->toString().toStdString() + ";").find(";" + call + ";") != std::string::npos;
            },
            kWaitMs);
    }
    markerrules::Corners FormCorners() const
    {
        return { m_page->GetDlgItemText(IDC_EDT_XLQY_XX_ZXJD), m_page->GetDlgItemText(IDC_EDT_XLQY_XX_ZXWD),
            m_page->GetDlgItemText(IDC_EDT_XLQY_XX_YSJD), m_page->GetDlgItemText(IDC_EDT_XLQY_XX_YSWD) };
    }

    kit::TestResponder* m_responder = nullptr;
    QTemporaryDir m_dir;
    sim::SimServer m_sim;
    QWidget m_host;
    std::unique_ptr<CMarkerWnd> m_page;
};

TEST_F(MarkerMap, ARectangleDrawnOnTheMapIsImportedAsItsCorners)
{
    ASSERT_EQ(m_page->m_strMapUrl, "http://127.0.0.1:" + std::to_string(m_sim.HttpPort()) + "/Tarnel/jsp/map2.jsp");
    ASSERT_TRUE(MapReady());
    // The plant's markers are on the map.
    EXPECT_EQ(EvaluateText("JSON.stringify(quorlenMap.markers())"), "[1,2,11,12,13]");

    // Nothing drawn yet.
    m_page->SendCommand(IDC_BTN_XLQU_XX_DAORU_1);
    EXPECT_EQ(m_responder->BoxTexts(), std::vector<std::string> { markerrules::kNoRectangle });

    // A drag pans the map until the rectangle tool is chosen.
    ASSERT_TRUE(Evaluate(Mouse(30, 6, 170, 30)));
    EXPECT_EQ(Element("zuoshang"), "");

    // A drag from the upper left to the lower right of the map.
    ASSERT_TRUE(Tool("rect"));
    ASSERT_TRUE(Evaluate(Mouse(30, 6, 170, 30)));
    const std::string zuoshang = Element("zuoshang");
    const std::string youxia = Element("youxia");
    const auto [lng1, lat1] = SplitAtComma(zuoshang);
    const auto [lng2, lat2] = SplitAtComma(youxia);
    ASSERT_TRUE(markerrules::IsDecimalText(lng1) && markerrules::IsDecimalText(lat1)) << zuoshang;
    ASSERT_TRUE(markerrules::IsDecimalText(lng2) && markerrules::IsDecimalText(lat2)) << youxia;
    EXPECT_LT(std::stod(lng1), std::stod(lng2));
    EXPECT_GT(std::stod(lat1), std::stod(lat2));

    m_responder->Reset();
    m_page->SendCommand(IDC_BTN_XLQU_XX_DAORU_1);
    EXPECT_TRUE(m_responder->Boxes().empty());
    EXPECT_EQ(FormCorners(), (markerrules::Corners { lng1, lat1, lng2, lat2 }));

    // Shown again on the map by a double click.
    NotifyInfo dbl;
    dbl.id = IDC_LSTCTRL_XLQY_LIST;
    dbl.code = NM_DBLCLK;
    m_page->SendNotify(dbl);
    EXPECT_TRUE(PageWasAsked("crile2(" + AsPageNumber(lng1) + "," + AsPageNumber(lat1) + "," + AsPageNumber(lng2) + ","
        + AsPageNumber(lat2) + ")"));
}

TEST_F(MarkerMap, APointClickedOnTheMapIsImportedAsACircle)
{
    ASSERT_TRUE(MapReady());
    ASSERT_TRUE(Tool("point"));
    ASSERT_TRUE(Evaluate(Mouse(100, 17, 100, 17)));
    const std::string value = Element("lat");
    const std::optional<markerrules::PickedPoint> point = markerrules::ReadPickedPoint(value);
    ASSERT_TRUE(point) << value;

    m_page->SetDlgItemText(IDC_EDT_XLQY_XX_CHANG, "100");
    m_page->SendCommand(IDC_BTN_XLQU_XX_DAORU);
    EXPECT_TRUE(m_responder->Boxes().empty());
    EXPECT_EQ(FormCorners(), markerrules::SquareAroundPoint(std::stod(point->strLng), std::stod(point->strLat), 100));
    EXPECT_TRUE(PageWasAsked("crile(" + AsPageNumber(point->strLng) + "," + AsPageNumber(point->strLat) + ",100)"));

    // A deleted marker leaves the map.
    kit::RunScript(&m_page->m_wndMap, "markerRefresh('11','','delete','true')");
    EXPECT_EQ(EvaluateText("JSON.stringify(quorlenMap.markers())"), "[1,2,12,13]");
}

} // namespace
