// The marker page of a logged-in client against the simulated server, its
// map recorded: the list and the form, the rectangle drawn for a marker, the
// circle and rectangle imports, the delete of several markers with the
// combos refilled after it, the map address from conf.ini, and numbers
// written the C way under a decimal-comma locale.
#include "common/loginsession.h"
#include "common/loopanswers.h"

#include "app/clientapp.h"
#include "app/loginwnd.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/confini.h"
#include "app/support/scripttext.h"
#include "cornersprint.h"
#include "kit/browserrecorder.h"
#include "kit/combobox.h"
#include "kit/listctrl.h"
#include "records/contractwnd.h"
#include "records/markerwnd.h"
#include "records/tasksheetwnd.h"
#include "res/resource.h"
#include "rules/markerrules.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using Kind = kit::BrowserRecorder::Kind;

namespace {

std::vector<std::string> Column(const CListCtrl& list, int column)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetItemCount(); ++i)
        out.push_back(list.GetItemText(i, column));
    return out;
}

std::vector<std::string> ComboTexts(const CComboBox& combo)
{
    std::vector<std::string> out;
    for (int i = 0; i < combo.GetCount(); ++i)
        out.push_back(combo.GetLBText(i));
    return out;
}

bool Holds(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::vector<std::string> MarkerIds()
{
    std::vector<std::string> out;
    for (const MarkerRecord* m = g_pMarkerHead; m; m = m->next)
        out.push_back(m->id);
    return out;
}

class MarkerPage : public LoginSession {
protected:
    void SetUp() override
    {
        LoginSession::SetUp();
        m_recorder = &kit::BrowserRecorder::Install();
        ResetRecorder();
    }
    // Forgets the calls; the map's elements are those the test sets, a name
    // not set being an element the page does not have.
    void ResetRecorder()
    {
        m_recorder->Reset();
        m_recorder->SetAnswer([this](QWebEngineView*, const std::string& script) -> std::optional<QVariant> {
            for (const auto& [name, value] : m_elements)
                if (script.find(JsStringLiteral(name)) != std::string::npos)
                    return QVariant(QString::fromStdString(value));
            return QVariant();
        });
    }
    void TearDown() override
    {
        kit::BrowserRecorder::Uninstall();
        LoginSession::TearDown();
    }

    // Logs in to the small plant, conf.ini naming the map's server too.
    void Open(sim::Fixture fixture = sim::Fixture::SmallPlant())
    {
        ASSERT_TRUE(StartServer(std::move(fixture)));
        WriteConfValue(m_folder + "/conf.ini", "login", "server1", "127.0.0.1");
        PressLogin();
        ASSERT_TRUE(m_sim->WaitForPush("1008", 10000ms));
        m_page = m_pMain->m_pMarkerWnd;
        ASSERT_TRUE(m_page && m_page->IsCreated());
        m_responder->Reset();
        m_responder->SetExeFolder(m_folder);
        ResetRecorder();
    }

    CListCtrl& List() { return *m_page->GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_XLQY_LIST); }
    std::string Text(int id) { return m_page->GetDlgItemText(id); }
    void Type(int id, const std::string& text) { m_page->SetDlgItemText(id, text); }
    markerrules::Corners FormCorners()
    {
        return { Text(IDC_EDT_XLQY_XX_ZXJD), Text(IDC_EDT_XLQY_XX_ZXWD), Text(IDC_EDT_XLQY_XX_YSJD),
            Text(IDC_EDT_XLQY_XX_YSWD) };
    }
    int Row(const std::string& id)
    {
        const std::vector<std::string> ids = Column(List(), 0);
        const auto it = std::find(ids.begin(), ids.end(), id);
        if (it == ids.end())
            throw std::runtime_error("no row " + id);
        return static_cast<int>(it - ids.begin());
    }
    void Select(std::initializer_list<const char*> ids)
    {
        List().clearSelection();
        for (const char* id : ids)
            List().SetItemSelected(Row(id), true);
    }
    void Click(const std::string& id, int code = NM_CLICK)
    {
        List().clearSelection();
        const int row = Row(id);
        List().SetItemSelected(row, true);
        NotifyInfo info;
        info.id = IDC_LSTCTRL_XLQY_LIST;
        info.code = code;
        info.item = row;
        m_page->SendNotify(info);
    }
    void DoubleClick(const std::string& id) { Click(id, NM_DBLCLK); }
    // The scripts run in the marker page's map.
    std::vector<std::string> MapScripts() { return m_recorder->Texts(Kind::Script, &m_page->m_wndMap); }
    std::vector<sim::Request> Posts(const char* dotype) { return m_sim->HttpRequests("biaozhu", dotype); }

    kit::BrowserRecorder* m_recorder = nullptr;
    std::map<std::string, std::string> m_elements;
    CMarkerWnd* m_page = nullptr;
};

TEST_F(MarkerPage, ListsThePlantAreasAndSitesAndDrawsTheChosenOne)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(m_page->m_strMapUrl, "http://127.0.0.1:" + std::to_string(m_sim->HttpPort()) + "/Tarnel/jsp/map2.jsp");

    // Each marker above the ones before it, by the full load and by a refill.
    const std::vector<std::string> ids { "13", "12", "11", "2", "1" };
    EXPECT_EQ(Column(List(), 0), ids);
    EXPECT_EQ(Column(List(), 2), (std::vector<std::string> { "工地", "工地", "工地", "厂区", "厂区" }));
    m_page->OnRefresh();
    EXPECT_EQ(Column(List(), 0), ids);
    EXPECT_EQ(List().GetItemText(4, 1), "一号厂区");

    Click("1");
    EXPECT_EQ(Text(IDC_EDT_ID), "1");
    EXPECT_EQ(Text(IDC_EDT_XLQY_XX_GDMC), "一号厂区");
    EXPECT_EQ(Text(IDC_CMB_SHUXING), "厂区");
    EXPECT_EQ(FormCorners(), (markerrules::Corners { "104.038000", "30.662000", "104.044000", "30.658000" }));

    // The lowest of several selected rows is the one shown.
    Select({ "13", "11" });
    NotifyInfo info;
    info.id = IDC_LSTCTRL_XLQY_LIST;
    info.code = NM_CLICK;
    m_page->SendNotify(info);
    EXPECT_EQ(Text(IDC_EDT_XLQY_XX_GDMC), "滨江花园工地");
    EXPECT_EQ(Text(IDC_CMB_SHUXING), "工地");

    DoubleClick("11");
    EXPECT_EQ(MapScripts(), (std::vector<std::string> { "crile2(104.078000,30.691500,104.082000,30.688500)" }));
    EXPECT_TRUE(m_responder->Boxes().empty());

    // "增加" switches to the monitor page.
    m_pMain->OpenMarkerPage();
    m_page->SendCommand(IDC_BTN_ADD);
    EXPECT_EQ(m_pMain->CurPage(), 5);
}

TEST_F(MarkerPage, ARectangleIsDrawnOnlyFromCornersThatAreNumbers)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Before any marker was shown the form is empty.
    DoubleClick("2");
    EXPECT_EQ(m_responder->BoxTexts(), (std::vector<std::string> { "坐标不合法" }));
    EXPECT_EQ(m_responder->Boxes().front().caption, "调度");

    Type(IDC_EDT_XLQY_XX_ZXJD, "104.1");
    Type(IDC_EDT_XLQY_XX_ZXWD, "30.7");
    Type(IDC_EDT_XLQY_XX_YSJD, "104.2");
    Type(IDC_EDT_XLQY_XX_YSWD, "30.6);alert(1");
    DoubleClick("2");
    Type(IDC_EDT_XLQY_XX_YSWD, "");
    DoubleClick("2");
    EXPECT_EQ(m_responder->BoxTexts(), (std::vector<std::string> { "坐标不合法", "坐标不合法", "坐标不合法" }));
    EXPECT_TRUE(MapScripts().empty());

    // Typed corners that are numbers go to the map as typed.
    Type(IDC_EDT_XLQY_XX_YSWD, "30.6");
    DoubleClick("2");
    EXPECT_EQ(MapScripts(), (std::vector<std::string> { "crile2(104.1,30.7,104.2,30.6)" }));
}

TEST_F(MarkerPage, ACircleBecomesTheSquareOfItsArea)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Click("1");
    const markerrules::Corners shown = FormCorners();
    m_elements["lat"] = "中心点：104.041000,30.660000";

    struct Step {
        const char* radius;
        std::optional<std::string> lat; // nothing: the page has no such element
        std::vector<std::string> boxes;
    };
    const Step steps[] = {
        { "", "中心点：104.041000,30.660000", { "请先写入半径，再导入" } },
        { "100米", "中心点：104.041000,30.660000", { "请先写入半径，再导入" } },
        { "100", std::nullopt, {} },
        { "100", "", { "请先标注，再导入" } },
        { "100", "104.041000,30.660000", { "请先标注，再导入" } },
        { "100", "中心点：104.041000,北纬30.66", { "坐标不合法" } },
    };
    for (const Step& s : steps) {
        m_responder->Reset();
        m_elements.clear();
        if (s.lat)
            m_elements["lat"] = *s.lat;
        Type(IDC_EDT_XLQY_XX_CHANG, s.radius);
        m_page->SendCommand(IDC_BTN_XLQU_XX_DAORU);
        EXPECT_EQ(m_responder->BoxTexts(), s.boxes) << s.radius << " " << s.lat.value_or("(none)");
        EXPECT_EQ(FormCorners(), shown);
    }
    EXPECT_TRUE(MapScripts().empty());

    m_elements["lat"] = "中心点：104.041000,30.660000";
    Type(IDC_EDT_XLQY_XX_CHANG, "100");
    m_page->SendCommand(IDC_BTN_XLQU_XX_DAORU);
    EXPECT_EQ(FormCorners(), (markerrules::Corners { "104.039964", "30.660798", "104.042036", "30.659202" }));
    EXPECT_EQ(MapScripts(), (std::vector<std::string> { "crile(104.041000,30.660000,100)" }));
}

TEST_F(MarkerPage, ARectangleNeedsBothCornersAndKeepsTheOldOnesOtherwise)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Click("2");
    const markerrules::Corners shown = FormCorners();

    m_elements["zuoshang"] = "104.030000,30.670000";
    m_page->SendCommand(IDC_BTN_XLQU_XX_DAORU_1);
    m_elements["youxia"] = "";
    m_page->SendCommand(IDC_BTN_XLQU_XX_DAORU_1);
    EXPECT_EQ(m_responder->BoxTexts(),
        (std::vector<std::string> {
            "请先用地图中第三个工具绘制矩形，再导入", "请先用地图中第三个工具绘制矩形，再导入" }));
    EXPECT_EQ(FormCorners(), shown);

    m_responder->Reset();
    m_elements["youxia"] = "104.050000;30.650000";
    m_page->SendCommand(IDC_BTN_XLQU_XX_DAORU_1);
    EXPECT_EQ(m_responder->BoxTexts(), (std::vector<std::string> { "坐标不合法" }));
    EXPECT_EQ(FormCorners(), shown);

    m_responder->Reset();
    m_elements["youxia"] = "104.050000,30.650000";
    m_page->SendCommand(IDC_BTN_XLQU_XX_DAORU_1);
    EXPECT_TRUE(m_responder->Boxes().empty());
    EXPECT_EQ(FormCorners(), (markerrules::Corners { "104.030000", "30.670000", "104.050000", "30.650000" }));
    EXPECT_TRUE(MapScripts().empty());
}

TEST_F(MarkerPage, DeletesEachSelectedMarkerOnItsOwn)
{
    sim::Fixture fixture = sim::Fixture::SmallPlant();
    // A site only the company may delete.
    fixture.FindMarker(12)->competence = 2;
    ASSERT_NO_FATAL_FAILURE(Open(std::move(fixture)));
    auto& siteCombo = *m_pMain->m_pContractWnd->GetDlgItemAs<CComboBox>(IDC_CMB_GX_JBXX_GDMC);
    auto& plantCombo = *m_pMain->m_pTaskSheet->GetDlgItemAs<CComboBox>(IDC_CMB_RWD_JBXX_CQ);
    ASSERT_TRUE(Holds(ComboTexts(siteCombo), "滨江花园工地"));
    ASSERT_TRUE(Holds(ComboTexts(plantCombo), "一号厂区"));

    // The list still shows a marker the client no longer holds.
    DeleteMarker("13");
    Select({ "13", "12", "11", "1" });
    m_page->SendCommand(IDC_BTN_DEL);

    EXPECT_EQ(m_responder->BoxTexts(),
        (std::vector<std::string> {
            "您确定要删除所选中的区域数据吗？", "未找到该数据，建议注销重新登录！", "你的权限级别不能删除该标注" }));
    EXPECT_EQ(m_responder->Boxes().front().type & 0xF, static_cast<unsigned>(MB_OKCANCEL));
    std::vector<std::string> checked;
    for (const sim::Request& r : Posts("4"))
        checked.push_back(r.json["body"]["number"].asString());
    EXPECT_EQ(checked, (std::vector<std::string> { "12", "11", "1" }));
    std::vector<std::string> deleted;
    for (const sim::Request& r : Posts("3")) {
        deleted.push_back(r.json["body"]["number"].asString());
        EXPECT_EQ(r.json["body"]["userid"], "7");
    }
    EXPECT_EQ(deleted, (std::vector<std::string> { "11", "1" }));
    EXPECT_EQ(Posts("3").front().json["body"]["type"], "1");
    EXPECT_EQ(Posts("3").back().json["body"]["type"], "0");

    // Only what the server confirmed is gone, here and there.
    EXPECT_EQ(MarkerIds(), (std::vector<std::string> { "2", "12" }));
    EXPECT_EQ(Column(List(), 0), (std::vector<std::string> { "12", "2" }));
    EXPECT_FALSE(m_sim->GetFixture().FindMarker(1));
    EXPECT_FALSE(m_sim->GetFixture().FindMarker(11));
    EXPECT_TRUE(m_sim->GetFixture().FindMarker(12));
    EXPECT_FALSE(Holds(ComboTexts(siteCombo), "滨江花园工地"));
    EXPECT_TRUE(Holds(ComboTexts(siteCombo), "高新大厦工地"));
    EXPECT_FALSE(Holds(ComboTexts(plantCombo), "一号厂区"));
    EXPECT_TRUE(Holds(ComboTexts(plantCombo), "二号厂区"));

    // Every client is told of each delete.
    EXPECT_TRUE(m_sim->WaitUntil([this] {
        const std::string trace = TraceText();
        return trace.find("[11],[del]") != std::string::npos && trace.find("[1],[del]") != std::string::npos;
    }));
}

TEST_F(MarkerPage, ADeletedMarkerLeavesThePagesMapAndForm)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Click("11");
    ASSERT_EQ(Text(IDC_EDT_ID), "11");
    ResetRecorder();
    m_page->SendCommand(IDC_BTN_DEL);
    ASSERT_EQ(Posts("3").size(), 1u);
    const std::string dropped = R"(markerRefresh("11","","delete","true"))";
    const std::vector<std::string> scripts = MapScripts();
    EXPECT_NE(std::find(scripts.begin(), scripts.end(), dropped), scripts.end());
    // Every script the page's map received is for the marker deleted.
    for (const std::string& s : scripts)
        EXPECT_EQ(s, dropped);
    EXPECT_EQ(Text(IDC_EDT_ID), "");
    EXPECT_EQ(Text(IDC_EDT_XLQY_XX_GDMC), "");

    // The marker shown at logout is not shown to the next user.
    Click("12");
    ASSERT_EQ(Text(IDC_EDT_ID), "12");
    m_pMain->ResetAll();
    EXPECT_EQ(Text(IDC_EDT_ID), "");
    EXPECT_EQ(FormCorners(), (markerrules::Corners { "", "", "", "" }));
}

// The page's map is told of every marker its list gains, loses or sees
// changed, here or at another desk; a rectangle drawn for a marker that is
// deleted goes with a fresh map, and so does everything of the session
// before at a new login. After a delete nothing is selected.
TEST_F(MarkerPage, ThePagesMapFollowsItsList)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::string url = m_page->m_strMapUrl;
    auto navigations = [this] { return m_recorder->Texts(Kind::Navigate, &m_page->m_wndMap); };
    auto told = [this](const std::string& id, const std::string& action) {
        return m_sim->WaitUntil(
            [&] { return Holds(MapScripts(), "markerRefresh(\"" + id + "\",\"\",\"" + action + "\",\"true\")"); });
    };

    // The rectangle of 11 is drawn, then 11 deleted: the map starts afresh.
    Click("11");
    DoubleClick("11");
    ASSERT_TRUE(Holds(MapScripts(), "crile2(104.078000,30.691500,104.082000,30.688500)"));
    ResetRecorder();
    Select({ "11" });
    m_page->SendCommand(IDC_BTN_DEL);
    ASSERT_EQ(Posts("3").size(), 1u);
    EXPECT_EQ(navigations(), std::vector<std::string> { url });
    EXPECT_FALSE(Holds(Column(List(), 0), "11"));
    EXPECT_EQ(List().GetSelectedCount(), 0);

    // A marker with no rectangle drawn is dropped from the map.
    ResetRecorder();
    Select({ "12", "13" });
    m_page->SendCommand(IDC_BTN_DEL);
    EXPECT_TRUE(told("12", "delete"));
    EXPECT_TRUE(told("13", "delete"));
    EXPECT_TRUE(navigations().empty());
    EXPECT_EQ(List().GetSelectedCount(), 0);

    // Another desk adds a site, then renames a plant area.
    ResetRecorder();
    m_sim->EditFixture([](sim::Fixture& f) {
        sim::Marker m = f.markers.front();
        m.id = 21;
        m.name = "东区新工地";
        m.flag = 1;
        f.markers.push_back(m);
    });
    ASSERT_TRUE(m_sim->PushMarkerChange("21", "add"));
    ASSERT_TRUE(m_sim->WaitUntil([this] { return Holds(Column(List(), 0), "21"); }));
    EXPECT_TRUE(told("21", "add"));
    m_sim->EditFixture([](sim::Fixture& f) { f.FindMarker(2)->name = "二号厂区(新)"; });
    ASSERT_TRUE(m_sim->PushMarkerChange("2", "modify"));
    ASSERT_TRUE(m_sim->WaitUntil([this] { return Holds(Column(List(), 1), "二号厂区(新)"); }));
    EXPECT_TRUE(told("2", "update"));
    EXPECT_TRUE(navigations().empty());

    // A new login: the map of the session before, with the rectangle drawn
    // in it, is loaded afresh.
    Click("2");
    DoubleClick("2");
    ResetRecorder();
    m_pMain->OnLogout();
    m_sim->ClearRequests();
    m_pMain->m_pLoginWnd->SendCommand(IDC_BTN_LOGIN_SUBMIT);
    ASSERT_TRUE(m_sim->WaitForPush("1008", 10000ms));
    EXPECT_EQ(navigations(), std::vector<std::string> { url });
    EXPECT_FALSE(Holds(MapScripts(), "crile2(104.100000,30.602000,104.106000,30.598000)"));
    EXPECT_EQ(Column(List(), 0), (std::vector<std::string> { "21", "2", "1" }));
}

// The delete's question with its real loop, while another desk adds a site
// and the list is refilled inside it: the marker chosen is deleted, the new
// one is listed and on the page's map, and nothing is selected after.
TEST_F(MarkerPage, ADeleteWhoseQuestionWaitsWhileAnotherDeskAddsAMarker)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    m_sim->EditFixture([](sim::Fixture& f) {
        sim::Marker m = f.markers.back();
        m.id = 22;
        m.name = "西区新工地";
        f.markers.push_back(m);
    });
    Select({ "12" });
    bool bAnswered = false;
    m_responder->SetRealLoops(true);
    m_responder->QueueLoopDriver([&](QWidget& loop) {
        auto* box = qobject_cast<QMessageBox*>(&loop);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(m_sim->PushMarkerChange("22", "add"));
        ASSERT_TRUE(m_sim->WaitUntil([this] { return Holds(Column(List(), 0), "22"); }, 10000ms));
        testloops::ClickOk(*box);
        bAnswered = true;
    });
    m_page->SendCommand(IDC_BTN_DEL);
    m_responder->SetRealLoops(false);
    ASSERT_TRUE(bAnswered);
    std::vector<std::string> deleted;
    for (const sim::Request& r : Posts("3"))
        deleted.push_back(r.json["body"]["number"].asString());
    EXPECT_EQ(deleted, std::vector<std::string> { "12" });
    EXPECT_EQ(Column(List(), 0), (std::vector<std::string> { "22", "13", "11", "2", "1" }));
    EXPECT_EQ(List().GetSelectedCount(), 0);
    EXPECT_TRUE(Holds(MapScripts(), R"(markerRefresh("22","","add","true"))"));
    EXPECT_TRUE(Holds(MapScripts(), R"(markerRefresh("12","","delete","true"))"));
}

TEST_F(MarkerPage, RefusalsAndFailuresOfOneMarkerLeaveTheOthers)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // 12: its check cannot be posted (no message); 11: its delete cannot
    // be; 2: its delete is refused; 1: deleted.
    m_sim->ScriptHttp("biaozhu", "4", sim::HttpReply::Status(500));
    m_sim->ScriptHttp("biaozhu", "3", sim::HttpReply::Status(503));
    m_sim->ScriptHttp("biaozhu", "3", sim::HttpReply::Refusal("该标注已有任务单使用"));
    Select({ "12", "11", "2", "1" });
    m_page->SendCommand(IDC_BTN_DEL);
    EXPECT_EQ(m_responder->BoxTexts(),
        (std::vector<std::string> {
            "您确定要删除所选中的区域数据吗？", "服务器繁忙，请稍后再试！", "该标注已有任务单使用" }));
    EXPECT_EQ(Posts("4").size(), 4u);
    EXPECT_EQ(Posts("3").size(), 3u);
    EXPECT_EQ(MarkerIds(), (std::vector<std::string> { "2", "11", "12", "13" }));
    EXPECT_EQ(Column(List(), 0), (std::vector<std::string> { "13", "12", "11", "2" }));
}

TEST_F(MarkerPage, WhatIsDeletedIsWhatWasSelectedBeforeTheQuestion)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Nothing selected.
    List().clearSelection();
    m_page->SendCommand(IDC_BTN_DEL);
    EXPECT_EQ(m_responder->BoxTexts(), (std::vector<std::string> { "请先选中，然后操作！" }));

    // Cancelled.
    m_responder->Reset();
    Select({ "11" });
    m_responder->QueueBoxAnswer(IDCANCEL);
    m_page->SendCommand(IDC_BTN_DEL);
    EXPECT_TRUE(Posts("4").empty());
    // The list is refilled with the marker still selected.
    EXPECT_EQ(List().GetSelectedCount(), 1);
    EXPECT_TRUE(List().IsItemSelected(Row("11")));

    // While the question waits, a marker notice takes 13 away and refills
    // the list: the markers chosen are deleted.
    m_responder->Reset();
    Select({ "11", "2" });
    m_responder->SetBoxHook([this](const std::string& text) {
        if (text != "您确定要删除所选中的区域数据吗？")
            return;
        DeleteMarker("13");
        m_page->OnRefresh();
    });
    m_page->SendCommand(IDC_BTN_DEL);
    EXPECT_EQ(m_responder->BoxTexts(), (std::vector<std::string> { "您确定要删除所选中的区域数据吗？" }));
    EXPECT_EQ(Posts("3").size(), 2u);
    EXPECT_EQ(MarkerIds(), (std::vector<std::string> { "1", "12" }));
    EXPECT_EQ(Column(List(), 0), (std::vector<std::string> { "12", "1" }));
}

// The map takes the page's width under the detail block and the import
// buttons, at least 300 pixels high on a page of 640 or more; the list gives
// up height for it, but never below a few rows nor above its skin height, and
// the block and the buttons follow the list.
TEST_F(MarkerPage, TheMapTakesTheFreeAreaUnderTheFormAndTheListGivesWay)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    m_pMain->OpenMarkerPage();
    QWidget* pBlock = m_page->GetDlgItem(IDC_EDT_ID); // the block's first row
    QWidget* pRadius = m_page->GetDlgItem(IDC_EDT_XLQY_XX_CHANG);
    QWidget* pImport = m_page->GetDlgItem(IDC_BTN_XLQU_XX_DAORU_1);
    ASSERT_TRUE(pBlock && pRadius && pImport);
    enum class MapHeight { Tall, Short, Either }; // at least 300 high or not
    struct Case {
        QSize page;
        MapHeight height;
    };
    for (const Case& c : { Case { { 1366, 668 }, MapHeight::Tall }, Case { { 998, 640 }, MapHeight::Tall },
             Case { { 1598, 898 }, MapHeight::Tall }, Case { { 998, 599 }, MapHeight::Either },
             Case { { 1920, 1400 }, MapHeight::Tall }, Case { { 978, 400 }, MapHeight::Short } }) {
        SCOPED_TRACE(testing::Message() << c.page.width() << "x" << c.page.height());
        m_page->MoveWindow(1, 100, c.page.width(), c.page.height());
        QCoreApplication::processEvents();
        ASSERT_EQ(m_page->size(), c.page);
        const QRect list = List().geometry();
        const QRect map = m_page->m_wndMap.geometry();
        EXPECT_EQ(list.topLeft(), QPoint(2, 66));
        EXPECT_EQ(list.width(), c.page.width() - 4);
        EXPECT_LE(list.height(), 474);
        EXPECT_GE(list.height(), List().header()->height() + 3 * 20);
        // The block keeps its distances from the list, as in the skin.
        EXPECT_EQ(pBlock->geometry(), QRect(78, list.bottom() + 1 + 10, 150, 26));
        EXPECT_EQ(pRadius->geometry(), QRect(718, list.bottom() + 1 + 42, 150, 26));
        EXPECT_EQ(pImport->geometry(), QRect(90, list.bottom() + 1 + 110, 80, 28));
        EXPECT_GT(map.top(), pImport->geometry().bottom());
        EXPECT_EQ(map.left(), 2);
        EXPECT_EQ(map.width(), c.page.width() - 4);
        EXPECT_EQ(map.bottom(), c.page.height() - 3);
        if (c.height == MapHeight::Tall) {
            EXPECT_GE(map.height(), CMarkerWnd::kMapMinHeight);
        }
        if (c.height == MapHeight::Short) {
            EXPECT_LT(map.height(), CMarkerWnd::kMapMinHeight);
        }
        // Only when the list is back at its skin height does the map grow
        // past its least height.
        if (map.height() > CMarkerWnd::kMapMinHeight) {
            EXPECT_EQ(list.height(), 474);
        }
    }
}

TEST_F(MarkerPage, TheMapAddressIsReadBesideTheExecutableWhateverTheCurrentFolder)
{
    ASSERT_TRUE(StartServer(sim::Fixture::SmallPlant()));
    WriteConfValue(m_folder + "/conf.ini", "login", "server1", "127.0.0.1");
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    std::ofstream(elsewhere.filePath("conf.ini").toStdString(), std::ios::binary)
        << "[login]\r\nserver1=10.9.9.9\r\nport1=1\r\n";
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.path().toStdString());
    const bool started = theApp.InitInstance();
    std::filesystem::current_path(before);
    ASSERT_TRUE(started);
    m_pMain = theApp.m_pMainWnd;

    const std::string url = "http://127.0.0.1:" + std::to_string(m_sim->HttpPort()) + "/Tarnel/jsp/map2.jsp";
    EXPECT_EQ(m_pMain->m_pMarkerWnd->m_strMapUrl, url);
    EXPECT_EQ(m_recorder->Texts(Kind::Navigate, &m_pMain->m_pMarkerWnd->m_wndMap), (std::vector<std::string> { url }));
}

// A locale whose numbers have a decimal comma, made for this test with
// localedef into a folder of its own.
class CommaLocale : public MarkerPage {
protected:
    void SetUp() override
    {
        MarkerPage::SetUp();
        m_strSaved = std::setlocale(LC_ALL, nullptr);
        ASSERT_TRUE(m_locales.isValid());
        const int rc = QProcess::execute(QStringLiteral("localedef"),
            { QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                m_locales.filePath(QStringLiteral("de_DE.UTF-8")) });
        ASSERT_EQ(rc, 0) << "localedef (package locales) could not make de_DE.UTF-8";
        setenv("LOCPATH", m_locales.path().toLocal8Bit().constData(), 1);
        setenv("LC_ALL", "de_DE.UTF-8", 1);
        // What the application object does when it is made.
        ASSERT_TRUE(std::setlocale(LC_ALL, ""));
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, m_strSaved.c_str());
        unsetenv("LC_ALL");
        unsetenv("LOCPATH");
        MarkerPage::TearDown();
    }

    static std::string F(double value)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%f", value);
        return text;
    }

    QTemporaryDir m_locales;
    std::string m_strSaved;
};

TEST_F(CommaLocale, NumbersAreWrittenTheCWayOnceTheClientHasStarted)
{
    ASSERT_EQ(F(0.5), "0,500000");
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(F(0.5), "0.500000");
    EXPECT_EQ(std::strtod("0.25", nullptr), 0.25);
    // The widgets speak Chinese: a calendar's day names, whatever the
    // machine's locale.
    const QLocale calendar = m_pMain->m_pContractWnd->GetDlgItem(IDC_DATETIME_GC_JBXX_GCSTIME)->locale();
    EXPECT_EQ(calendar.language(), QLocale::Chinese);
    EXPECT_EQ(calendar.dayName(1).toStdString(), "星期一");

    m_elements["lat"] = "中心点：104.041000,30.660000";
    Type(IDC_EDT_XLQY_XX_CHANG, "100");
    m_page->SendCommand(IDC_BTN_XLQU_XX_DAORU);
    EXPECT_TRUE(m_responder->Boxes().empty());
    EXPECT_EQ(FormCorners(), (markerrules::Corners { "104.039964", "30.660798", "104.042036", "30.659202" }));
    // The loaded corners too.
    Click("1");
    EXPECT_EQ(FormCorners(), (markerrules::Corners { "104.038000", "30.662000", "104.044000", "30.658000" }));
}

} // namespace
