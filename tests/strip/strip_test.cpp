// The vehicle status strip in the main window: which vehicles each state
// group shows and where, the compact layout's three rows, the bitmaps, the
// page text and page buttons, and rebuilds started from a command of one of
// the strip's own icons, against the simulated server; rebuilds that give
// the icons already there to the new group's vehicles.
#include "app/clientapp.h"
#include "app/mainwnd.h"
#include "app/model/plantrecords.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/session.h"
#include "common/casename.h"
#include "common/plantbuilder.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/mystatic.h"
#include "dispatch/taskcardwnd.h"
#include "kit/browserrecorder.h"
#include "kit/controlutil.h"
#include "kit/listctrl.h"
#include "kit/testresponder.h"
#include "records/carmanagewnd.h"
#include "records/driversearchwnd.h"
#include "records/managetoolbarwnd.h"
#include "res/resource.h"
#include "sim/simserver.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The plant's records, given to the windows that the tests here build alone.
PlantRecords plantRecords;

// Every vehicle of these tests starts from these four values, and AddVehicle gives the rest the
// same value for all. Callers pass c_str() of local or temporary strings, so the pointers are good
// only until AddVehicle returns and must not be stored.
struct VehicleFacts {
    const char* id;
    const char* state;
    bool inPlant;
    // The plant name that the strip matches against zhuchangqu and changqu of conf.ini to choose
    // the group and the half. Empty for a vehicle that belongs to no plant.
    const char* mark;
};

// Derives the plate and the number from the id: "201" gives the plate "川A201" and the number "01".
// The id must not be empty, because substr(1) throws on an empty string. Tests go on to change the
// record through the returned pointer and leave its release to FreeAllRecords.
VehicleRecord* AddVehicle(const VehicleFacts& f)
{
    return PlantBuilder()
        .Vehicle(f.id)
        .Plate(std::string("川A") + f.id)
        .Number(std::string(f.id).substr(1))
        .State(f.state)
        .InPlant(f.inPlant)
        .Mark(f.mark)
        .Kind("搅拌车")
        .Motion("停止")
        .Speed("0")
        .RatedLoad("12");
}

// Gives each test a real main window with the dispatch page open, a running simulated server and
// its own folder for conf.ini. The record lists, the g_str settings and theApp.m_pMainWnd are
// process-wide, so SetUp fills them and TearDown clears them; otherwise one test would leak into
// the next.
class StripTest : public ::testing::Test {
protected:
    // The order matters: the server must run before its port can go into the URLs and before a
    // session can be opened, and the URLs, the key and conf.ini must be in place before the window
    // is built. When an ASSERT stops this method, the test body is skipped but TearDown still
    // runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        responder().Reset();
        responder().SetExeFolder(m_dir.path().toStdString());
        kit::BrowserRecorder::Install().Reset();
        // Vehicles or tasks left in the global lists would turn up as extra icons, cards and
        // counts.
        FreeAllRecords();
        ASSERT_TRUE(m_server.Start());
        const std::string base = "http://127.0.0.1:" + std::to_string(m_server.HttpPort());
        g_strClientUrl = base + "/Tarnel/ClientManagerAction.action";
        g_strScheduleUrl = base + "/Tarnel/vehiclescheduleAction.action";
        g_strBoxName = "调度";
        g_strKey = m_server.OpenSession();
        // The default for each test is no plant configured, under which idle vehicles in a plant
        // all go to the upper half. Tests that need the lower half write their own names.
        WriteConf("", "");

        m_pMain = std::make_unique<CMainWnd>();
        ASSERT_TRUE(m_pMain->CreateTopLevel("Quorlen_web"));
        // The size set next is meant for a window in its normal state. The tests of rows and icon
        // places depend on that size.
        m_pMain->setWindowState(Qt::WindowNoState);
        m_pMain->resize(1200, 800);
        m_pMain->show();
        theApp.m_pMainWnd = m_pMain.get();
        m_pMain->OpenDispatchPage();
        // Lets the pending show and layout events through, so that a test finds controls that are
        // visible and have their final places.
        QApplication::processEvents();
    }
    // Undoes SetUp from the end: the window is destroyed while the records and the server still
    // exist, and the application's pointer to it is cleared first so that nothing can reach it
    // while it goes. It also has to work with a null m_pMain, for a SetUp that stopped early.
    void TearDown() override
    {
        theApp.m_pMainWnd = nullptr;
        m_pMain.reset();
        QApplication::processEvents();
        FreeAllRecords();
        m_server.Stop();
        kit::BrowserRecorder::Uninstall();
        g_strKey.clear();
        g_strBoxName.clear();
        responder().Reset();
    }

    static kit::TestResponder& responder() { return *kit::TestResponder::Get(); }

    // Replaces the whole file on each call. The stream is a temporary, so the file is written and
    // closed by the end of the statement and a group built right after it finds both names. Binary
    // mode keeps the line ends exactly as given.
    void WriteConf(const std::string& mainPlant, const std::string& plant)
    {
        std::ofstream(m_dir.path().toStdString() + "/conf.ini", std::ios::binary)
            << "[login]\r\nzhuchangqu=" << mainPlant << "\r\nchangqu=" << plant << "\r\n";
    }

    CCarStateWnd& Strip() { return *m_pMain->m_pCarState; }
    CDispatchBoardWnd& Board() { return *m_pMain->m_pDispatchBoard; }

    // The vehicle ids of the icons in the upper and the lower half.
    std::set<std::string> IconsIn(bool lower)
    {
        // An icon is in the lower half when its top is at or below half the strip's height: at a
        // height of 153 the border is 76, so the first row at y 33 counts as upper. This serves
        // only tests with few vehicles, since the third row of a full compact strip, at y 93,
        // would count as lower.
        std::set<std::string> ids;
        for (CMyStatic* pIcon : Strip().Icons())
            if ((pIcon->y() >= Strip().height() / 2) == lower)
                ids.insert(pIcon->m_strVehicleId);
        return ids;
    }
    CMyStatic* IconOf(const std::string& vehicleId)
    {
        // Gives null when the group shown does not hold the vehicle. The pointer should not be
        // kept across a rebuild, which may hand the same icon to another vehicle or delete it.
        for (CMyStatic* pIcon : Strip().Icons())
            if (pIcon->m_strVehicleId == vehicleId)
                return pIcon;
        return nullptr;
    }
    // Sends a mouse press and release to the middle of the control, so the button's own checking
    // runs as well as its command. Tests that call a handler such as OnIdleInPlant directly skip
    // that part.
    void Click(int id) { QTest::mouseClick(Strip().GetDlgItem(id), Qt::LeftButton); }

    QTemporaryDir m_dir;
    sim::SimServer m_server;
    // Null until SetUp has built the window and again after TearDown, so teardown code in derived
    // fixtures has to check it.
    std::unique_ptr<CMainWnd> m_pMain;
};

// --- Membership ---

const VehicleFacts kPlantVehicles[] = {
    { "201", "空闲", true, "三厂" }, // idle in some other plant
    { "202", "空闲", false, "" }, // idle on the road
    { "203", "执行中", false, "" }, // out on a task
    { "204", "维修中", true, "总厂" }, // under repair
    { "205", "空闲", true, "二厂" }, // idle at this station's plant
    { "206", "空闲", true, "总厂" }, // idle at the main plant
};

// One group under one setting of conf.ini, with the ids expected in each half. In the table the
// separator is expected in just those rows that have vehicles in the lower half.
struct MembershipCase {
    const char* name;
    const char* mainPlant;
    const char* plant;
    int radio;
    std::set<std::string> upper;
    std::set<std::string> lower;
    bool separator;
};

// GoogleTest finds this by the type's namespace and calls it to print the parameter. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const MembershipCase& c, std::ostream* os)
{
    *os << c.name;
}

class StripMembership : public StripTest, public ::testing::WithParamInterface<MembershipCase> { };

TEST_P(StripMembership, GroupShowsItsVehiclesInTheirHalves)
{
    const MembershipCase& c = GetParam();
    // Has to come before the click: the strip was built in SetUp under empty plant names, and the
    // group built by the click is the one that must follow the new names.
    WriteConf(c.mainPlant, c.plant);
    for (const VehicleFacts& f : kPlantVehicles)
        AddVehicle(f);
    // Another group first, so that the radio's click changes the group.
    Strip().OnOutOnTask();
    Click(c.radio);
    // Checks all four radios, so that the chosen one is on and the other three are off.
    for (int radio : { IDC_RAD_QUORLEN_CAR_ZT_ZCKX, IDC_RAD_QUORLEN_CAR_ZT_LCKX, IDC_RAD_QUORLEN_CAR_ZT_GPS,
             IDC_RAD_QUORLEN_CAR_ZT_LCKC })
        EXPECT_EQ(Strip().IsDlgButtonChecked(radio), radio == c.radio) << radio;
    EXPECT_EQ(IconsIn(false), c.upper);
    EXPECT_EQ(IconsIn(true), c.lower);
    // isVisible is true only while all parents are shown too, which is one reason why the fixture
    // shows the window and opens the dispatch page.
    EXPECT_EQ(Strip().GetDlgItem(IDC_WL_LINE_CARSORT)->isVisible(), c.separator);
    // The counts are over every vehicle, whatever the group.
    EXPECT_EQ(Strip().GetDlgItemText(IDC_STA_QUORLEN_CAR_ZT_KX_1), "4");
    // Of the six vehicles 201, 202, 205 and 206 are idle, which makes the 4 above, and 203 alone
    // is out on a task. 204 is under repair and counts in neither.
    EXPECT_EQ(Strip().GetDlgItemText(IDC_STA_QUORLEN_CAR_ZT_CC_1), "1");
}

// With a plant configured, "in plant" means in one of the configured plants. Under "总厂" and "二厂",
// 206 goes to the upper half and 205 to the lower, while 201 stands in "三厂" and so is listed as
// idle outside beside 202, although its inPlant is true. With only changqu set, 206 moves outside
// as well.
const MembershipCase kMembershipCases[] = {
    { "NoPlantsIdleInPlant", "", "", IDC_RAD_QUORLEN_CAR_ZT_ZCKX, { "201", "205", "206" }, {}, false },
    { "NoPlantsIdleOutside", "", "", IDC_RAD_QUORLEN_CAR_ZT_LCKC, { "202" }, {}, false },
    { "OnlyChangquIdleInPlant", "", "二厂", IDC_RAD_QUORLEN_CAR_ZT_ZCKX, {}, { "205" }, true },
    { "OnlyChangquIdleOutside", "", "二厂", IDC_RAD_QUORLEN_CAR_ZT_LCKC, { "201", "202", "206" }, {}, false },
    { "BothIdleInPlant", "总厂", "二厂", IDC_RAD_QUORLEN_CAR_ZT_ZCKX, { "206" }, { "205" }, true },
    { "BothIdleOutside", "总厂", "二厂", IDC_RAD_QUORLEN_CAR_ZT_LCKC, { "201", "202" }, {}, false },
    { "OutOnTask", "总厂", "二厂", IDC_RAD_QUORLEN_CAR_ZT_LCKX, { "203" }, {}, false },
    { "UnderRepair", "", "", IDC_RAD_QUORLEN_CAR_ZT_GPS, { "204" }, {}, false },
};

// The generated names become part of the test names, so each name in the table must be unique and
// made of letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(Strip, StripMembership, ::testing::ValuesIn(kMembershipCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StripTest, IconsCarryTheVehicleAndItsTooltip)
{
    VehicleRecord* v = AddVehicle({ "203", "执行中", false, "" });
    v->gpstime = "2026-12-16 08:00:00";
    v->states = "ACC点火";
    v->posinfo = "二环路";
    v->projectName = "滨江花园二期";
    // The fields above are set first because the icon takes its texts when the group is built,
    // which happens under this click.
    Click(IDC_RAD_QUORLEN_CAR_ZT_LCKX);
    CMyStatic* pIcon = IconOf("203");
    ASSERT_NE(pIcon, nullptr);
    // The icon shows the number, not the id: AddVehicle cut "203" down to "03".
    EXPECT_EQ(pIcon->DrawnText(), "03");
    EXPECT_EQ(pIcon->m_strState, "执行中");
    EXPECT_EQ(pIcon->m_strNbId, "03");
    EXPECT_EQ(pIcon->m_nForward, 1);
    EXPECT_EQ(pIcon->size(), QSize(22, 22));
    // The first place of the upper half. The test of a busy icon expects a replacement icon at the
    // same point.
    EXPECT_EQ(QPoint(pIcon->x(), pIcon->y()), QPoint(5, 33));
    EXPECT_TRUE(pIcon->toolTip().contains(QStringLiteral("任务:滨江花园二期")));
    EXPECT_TRUE(pIcon->toolTip().contains(QStringLiteral("GPS时间:2026-12-16 08:00:00")));
}

// --- Bitmaps ---

struct BitmapCase {
    const char* name;
    // Must be the radio of the group that the state below belongs to; otherwise the strip has no
    // icon for the vehicle and the test stops at IconOf.
    int radio;
    const char* state;
    const char* carType;
    const char* states;
    const char* motion;
    const char* speed;
    // The resource number of the picture expected on the icon.
    int bitmap;
};

void PrintTo(const BitmapCase& c, std::ostream* os)
{
    *os << c.name;
}

class StripBitmaps : public StripTest, public ::testing::WithParamInterface<BitmapCase> { };

TEST_P(StripBitmaps, IconTakesTheBitmapOfItsKindStateAndSpeed)
{
    const BitmapCase& c = GetParam();
    VehicleRecord* v = AddVehicle({ "201", c.state, true, "" });
    // Replaces the kind, motion and speed that AddVehicle set, before the click builds the icon
    // from them.
    v->carType = c.carType;
    v->states = c.states;
    v->motionState = c.motion;
    v->veo = c.speed;
    Click(c.radio);
    CMyStatic* pIcon = IconOf("201");
    ASSERT_NE(pIcon, nullptr);
    // Compared as images because QPixmap has no comparison of its own, while QImage compares the
    // pixels.
    EXPECT_EQ(pIcon->GetBitmap().toImage(), kit::LoadBitmap(c.bitmap).toImage());
}

// The speed limit for reversing is inclusive and keeps fractions: "10" still gives 197 while
// "10.5" gives 200, so reading the text as a whole number would choose wrongly. For a pump the
// motion "运行" is the same in both rows, and the task state separates 194 from 195. Motion that is
// not known gets 201.
const BitmapCase kBitmapCases[] = {
    { "PumpWithIgnitionOnTask", IDC_RAD_QUORLEN_CAR_ZT_LCKX, "执行中", "泵车", "ACC点火,定位", "运行", "0", 194 },
    { "PumpIdle", IDC_RAD_QUORLEN_CAR_ZT_ZCKX, "空闲", "泵车", "ACC点火", "运行", "0", 195 },
    { "MixerUnderRepair", IDC_RAD_QUORLEN_CAR_ZT_GPS, "维修中", "搅拌车", "", "运行", "0", 200 },
    { "ReversingAtTen", IDC_RAD_QUORLEN_CAR_ZT_LCKX, "执行中", "搅拌车", "", "反转", "10", 197 },
    { "ReversingAboveTen", IDC_RAD_QUORLEN_CAR_ZT_LCKX, "执行中", "搅拌车", "", "反转", "10.5", 200 },
    { "Idling", IDC_RAD_QUORLEN_CAR_ZT_ZCKX, "空闲", "搅拌车", "", "怠速", "0", 193 },
    { "UnknownMotion", IDC_RAD_QUORLEN_CAR_ZT_ZCKX, "空闲", "搅拌车", "", "未知", "0", 201 },
};

INSTANTIATE_TEST_SUITE_P(Strip, StripBitmaps, ::testing::ValuesIn(kBitmapCases),
    [](const auto& info) { return std::string(info.param.name); });

// --- Layouts ---

TEST_F(StripTest, CompactLayoutShowsThreeRowsAndTheExpandedOneTheRest)
{
    // Ids 300 to 419, all idle in the plant with no plant configured, so they all compete for the
    // same rows. The id is held in a local string because VehicleFacts keeps only a pointer to it.
    for (int i = 0; i < 120; ++i) {
        const std::string id = std::to_string(300 + i);
        AddVehicle({ id.c_str(), "空闲", true, "" });
    }
    // Tall enough for the board's six rows of cards above the whole strip.
    m_pMain->resize(1200, 900);
    QApplication::processEvents();
    Strip().OnIdleInPlant();
    ASSERT_TRUE(Board().isVisible());
    EXPECT_EQ(Strip().height(), 153);
    std::set<int> rows;
    for (CMyStatic* pIcon : Strip().Icons()) {
        rows.insert(pIcon->y());
        EXPECT_LE(pIcon->x() + pIcon->width(), Strip().width());
    }
    // Rows are 30 pixels apart and icons 22 high, which leaves 8 pixels between rows. Collecting
    // the y values in a set proves that no fourth row was started and that none of the three is
    // missing.
    EXPECT_EQ(rows, (std::set<int> { 33, 63, 93 }));
    // How many icons fit depends on the width of the strip, so the number is remembered here and
    // compared after the way back instead of being written down as a constant.
    const std::size_t compactCount = Strip().Icons().size();
    ASSERT_LT(compactCount, 120u) << "the strip must be too narrow for every icon in three rows";

    // "显示更多车辆": the board goes, the strip takes the page and every
    // icon is shown.
    Click(IDC_CHK_QUORLEN_UP_DOWN);
    EXPECT_EQ(Strip().m_bCompact, 0);
    EXPECT_FALSE(Board().isVisible());
    EXPECT_EQ(Strip().GetDlgItemText(IDC_CHK_QUORLEN_UP_DOWN), "");
    EXPECT_EQ(Strip().Icons().size(), 120u);
    // The last icon stands below the third compact row, so the added vehicles really went to new
    // rows.
    EXPECT_GT(Strip().Icons().back()->y(), 93);

    // With no caption left, the box itself is what takes the click.
    QWidget* pCheck = Strip().GetDlgItem(IDC_CHK_QUORLEN_UP_DOWN);
    // The point lies 7 pixels from the left edge, on the box. Click would aim at the middle of the
    // control, which is beside the box once the caption is empty.
    QTest::mouseClick(pCheck, Qt::LeftButton, {}, QPoint(7, pCheck->height() / 2));
    EXPECT_EQ(Strip().m_bCompact, 1);
    EXPECT_TRUE(Board().isVisible());
    EXPECT_EQ(Strip().GetDlgItemText(IDC_CHK_QUORLEN_UP_DOWN), "显示更多车辆");
    EXPECT_EQ(Strip().Icons().size(), compactCount);
}

// At 1366 by 768 the board's top row with its legend, six cards in one or
// two columns and the strip all stand whole in the window, none over
// another.
TEST_F(StripTest, TheBoardIsLaidOutWholeAt1366By768)
{
    // Adding 10 keeps the suffix at two digits, 11 to 22, so all numbers have the same length and
    // take the same room on their cards.
    for (int i = 1; i <= 12; ++i) {
        TaskRecord* t = PlantBuilder().Task("202612160" + std::to_string(10 + i)).Volume("400").Delivered("120");
        ASSERT_NE(CTaskCardWnd::CreateForTask(*t, Board().Records(), Board().m_wndCards.CardParent()), nullptr);
    }
    for (int i = 0; i < 60; ++i)
        AddVehicle({ std::to_string(300 + i).c_str(), "空闲", true, "" });
    m_pMain->resize(1366, 768);
    QApplication::processEvents();
    // Opened again after the resize, so that the page is laid out at the new size with the tasks
    // and vehicles added since SetUp.
    m_pMain->OpenDispatchPage();
    QApplication::processEvents();
    const QRect window = m_pMain->rect();
    // Gives the rectangle in the main window's coordinates, not the screen's. Board, cards and
    // strip have different parents, and their rectangles can be compared only in a common system.
    const auto globalRect = [&](const QWidget* w) { return QRect(w->mapTo(m_pMain.get(), QPoint(0, 0)), w->size()); };

    // The top row: every control shown stands inside the board, none over
    // another (the separator lines under the row excepted).
    std::vector<const QWidget*> top;
    for (const QObject* o : Board().children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        if (w && w->isVisible() && w != &Board().m_wndCards && w->height() > 2)
            top.push_back(w);
    }
    // Keeps the checks below from passing on a nearly empty list, as they would if the row's
    // controls were hidden or filtered out.
    ASSERT_GE(top.size(), 20u);
    for (std::size_t a = 0; a < top.size(); ++a) {
        EXPECT_TRUE(Board().rect().contains(top[a]->geometry())) << top[a]->objectName().toStdString();
        // Stopping at b < a compares each pair once and never a control with itself.
        for (std::size_t b = 0; b < a; ++b)
            EXPECT_FALSE(top[a]->geometry().intersects(top[b]->geometry()))
                << top[a]->objectName().toStdString() << " over " << top[b]->objectName().toStdString();
    }

    // Six whole cards above the strip, in one column and in two; the units
    // of the volumes on their cards.
    const QRect strip = globalRect(&Strip());
    EXPECT_TRUE(window.contains(strip));
    // One column comes first because it is the state the board starts in; the second pass switches
    // the radios and then calls the handler itself.
    for (const bool bDouble : { false, true }) {
        if (bDouble) {
            Board().CheckDlgButton(IDC_RAD_QL_S_XSSS_D, false);
            Board().CheckDlgButton(IDC_RAD_QL_S_XSSS_ALL, true);
            Board().OnDoubleColumn();
        }
        // Measured anew in each pass, since switching the columns may change the panel.
        const QRect panel = globalRect(Board().m_wndCards.viewport());
        int shown = 0;
        for (TaskRecord* t = g_pTaskHead; t; t = t->next) {
            // With twelve tasks and one column the second page's cards exist but are hidden, and a
            // hidden card has no place to check.
            if (!t->card->isVisible())
                continue;
            ++shown;
            const QRect card = globalRect(t->card.get());
            EXPECT_TRUE(panel.contains(card)) << t->bianhao.str() << (bDouble ? " double" : " single");
            // The bottom of a QRect is its last row of pixels, so "less than" allows a card that
            // ends directly above the strip.
            EXPECT_LT(card.bottom(), strip.top()) << t->bianhao.str();
            for (int id : { IDC_STA_QUORLEN_GL_U, IDC_STA_QUORLEN_JF_U, IDC_STA_QUORLEN_JD_N })
                EXPECT_TRUE(t->card->rect().contains(t->card->GetDlgItem(id)->geometry())) << id;
        }
        // Six cards to a column: one column shows 6 of the 12 and two show all 12. The count also
        // proves that the loop above had cards to check.
        EXPECT_EQ(shown, bDouble ? 12 : 6);
    }

    // The strip's icons stand whole inside it.
    ASSERT_FALSE(Strip().Icons().empty());
    for (CMyStatic* pIcon : Strip().Icons())
        EXPECT_TRUE(Strip().rect().contains(pIcon->geometry())) << pIcon->m_strVehicleId;
}

// --- Pages ---

TEST_F(StripTest, NoTasksWritesPageZeroOfZero)
{
    Strip().UpdatePageText();
    EXPECT_EQ(Strip().GetDlgItemText(IDC_STA_SHOWPAGE), "共0任务,第0/0页");
    EXPECT_FALSE(Strip().GetDlgItem(IDC_BTN_PREVIOUSPAGE)->isEnabled());
    EXPECT_FALSE(Strip().GetDlgItem(IDC_BTN_NEXTPAGE)->isEnabled());
}

// Each case starts on page 2 of 2. A refused entry must bring up the message box and leave page 2
// in place; an accepted one goes to the page without a box.
struct GoPageCase {
    const char* typed;
    bool refused;
    int page;
};

void PrintTo(const GoPageCase& c, std::ostream* os)
{
    *os << '"' << c.typed << '"';
}

class StripPages : public StripTest, public ::testing::WithParamInterface<GoPageCase> {
protected:
    // Twelve tasks with cards: two pages of six in one column.
    void AddTwelveTasks()
    {
        for (int i = 1; i <= 12; ++i) {
            TaskRecord* t = PlantBuilder().Task("202612160" + std::to_string(10 + i)).Volume("40").Delivered("0");
            // An ASSERT in a helper leaves only the helper. A test whose cards are missing goes on
            // and then fails at its page texts.
            ASSERT_NE(CTaskCardWnd::CreateForTask(*t, Board().Records(), Board().m_wndCards.CardParent()), nullptr);
        }
    }
};

TEST_P(StripPages, NextGoesToTheLastPageAndTheTypedPageIsChecked)
{
    const GoPageCase& c = GetParam();
    AddTwelveTasks();
    Strip().UpdatePageText();
    EXPECT_EQ(Strip().GetDlgItemText(IDC_STA_SHOWPAGE), "共12任务,第1/2页");
    EXPECT_FALSE(Strip().GetDlgItem(IDC_BTN_PREVIOUSPAGE)->isEnabled());
    EXPECT_TRUE(Strip().GetDlgItem(IDC_BTN_NEXTPAGE)->isEnabled());

    // Page 2 is the last, so this one step turns both buttons round: back becomes possible and
    // forward does not.
    Click(IDC_BTN_NEXTPAGE);
    EXPECT_EQ(Board().m_nPageNo, 2);
    EXPECT_EQ(Strip().GetDlgItemText(IDC_STA_SHOWPAGE), "共12任务,第2/2页");
    EXPECT_EQ(Board().GetDlgItemText(IDC_STA_PAGE), "共12任务,第2/2页") << "the board's own text follows";
    EXPECT_TRUE(Strip().GetDlgItem(IDC_BTN_PREVIOUSPAGE)->isEnabled());
    EXPECT_FALSE(Strip().GetDlgItem(IDC_BTN_NEXTPAGE)->isEnabled());

    Strip().SetDlgItemText(IDC_EDT_TOPAGE, c.typed);
    Click(IDC_BTN_RETRUN);
    // The box text is compared as a whole list, so a second box would fail the test too.
    if (c.refused)
        EXPECT_EQ(responder().BoxTexts(), (std::vector<std::string> { "你所输入的页码超出范围" }));
    else
        EXPECT_TRUE(responder().Boxes().empty());
    EXPECT_EQ(Board().m_nPageNo, c.page);
    EXPECT_EQ(Strip().GetDlgItemText(IDC_STA_SHOWPAGE), "共12任务,第" + std::to_string(c.page) + "/2页");
}

// With two pages "3" is the first number too high and "0" the first too low, while "abc" is no
// number at all. "2" is the page already shown and must be accepted without a box.
const GoPageCase kGoPageCases[] = {
    { "3", true, 2 },
    { "0", true, 2 },
    { "abc", true, 2 },
    { "1", false, 1 },
    { "2", false, 2 },
};

INSTANTIATE_TEST_SUITE_P(
    Strip, StripPages, ::testing::ValuesIn(kGoPageCases), [](const ::testing::TestParamInfo<GoPageCase>& info) {
        // A name built from the typed text alone could clash with another, so the index of the
        // case goes into it too.
        return casename::Numbered(info.index, casename::Words(info.param.typed));
    });

// --- Rebuilds from an icon's own command ---

struct OwnCommandCase {
    const char* name;
    // Also decides which group the test opens first, because the vehicle must be in the strip to
    // be clicked.
    const char* stateBefore;
    const char* menuItem;
    // The group that the strip must show when the command is done, which may differ from the one
    // it was started in.
    int radioAfter;
    const char* stateAfter;
};

void PrintTo(const OwnCommandCase& c, std::ostream* os)
{
    *os << c.name;
}

class StripOwnCommand : public StripTest, public ::testing::WithParamInterface<OwnCommandCase> { };

TEST_P(StripOwnCommand, RebuildFromTheIconsMenuLeavesTheIconToTheEventLoop)
{
    const OwnCommandCase& c = GetParam();
    // 102 is a vehicle of the simulated plant, so its requests succeed.
    VehicleRecord* v = AddVehicle({ "102", c.stateBefore, true, "" });
    v->nb_ID = "02";
    if (std::string(c.stateBefore) == "维修中")
        Strip().OnUnderRepair();
    else
        Strip().OnIdleInPlant();
    // A QPointer turns null when the icon is deleted, so the test can tell "hidden" from "gone"
    // without touching freed memory.
    QPointer<CMyStatic> pIcon = IconOf("102");
    ASSERT_TRUE(pIcon);

    // Queued before the click because the menu opens inside it and takes its answer there;
    // mouseClick returns only when the whole command has run.
    responder().QueueMenuChoice(c.menuItem);
    QTest::mouseClick(pIcon.data(), Qt::RightButton, {}, QPoint(11, 11));
    // The command ran under the icon's own mouse handler: the icon is out of
    // sight but still there until the event loop deletes it.
    ASSERT_FALSE(pIcon.isNull());
    EXPECT_FALSE(pIcon->isVisible());

    ASSERT_EQ(responder().Menus().size(), 1u);
    EXPECT_EQ(responder().Menus()[0].chosen, c.menuItem);
    EXPECT_EQ(FindVehicle("102")->state, c.stateAfter);
    EXPECT_TRUE(Strip().IsDlgButtonChecked(c.radioAfter));
    // Waiting runs the event loop, which carries out the deferred deletion. The loop is given up
    // to two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pIcon.isNull(); }, 2000)) << "the old icon is deleted later";
    CMyStatic* pNew = IconOf("102");
    ASSERT_NE(pNew, nullptr) << "the rebuilt group shows the vehicle again";
    EXPECT_TRUE(pNew->isVisible());
}

// Setting repair takes the strip to the repair group, and setting normal takes it to the idle
// group in the plant, where 102 stands. Sorting changes neither state nor group but still rebuilds
// the strip, so its icon is replaced as well.
const OwnCommandCase kOwnCommandCases[] = {
    { "SetRepair", "空闲", "设置为维修状态", IDC_RAD_QUORLEN_CAR_ZT_GPS, "维修中" },
    { "SetNormal", "维修中", "设置为正常状态", IDC_RAD_QUORLEN_CAR_ZT_ZCKX, "空闲" },
    { "SortTime", "空闲", "排序", IDC_RAD_QUORLEN_CAR_ZT_ZCKX, "空闲" },
};

INSTANTIATE_TEST_SUITE_P(Strip, StripOwnCommand, ::testing::ValuesIn(kOwnCommandCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StripTest, DispatchOfAVehicleWithoutInternalNumberOpensTheVehiclePageOnYes)
{
    AddVehicle({ "109", "空闲", true, "" })->nb_ID = "";
    // An icon of its own, outside the strip, so no rebuild can take it away while its command
    // runs. It finds its vehicle by the id in the records it is given.
    CMyStatic icon;
    icon.SetRecords(&plantRecords);
    icon.m_strVehicleId = "109";
    CManageToolbarWnd& toolbar = *m_pMain->m_pManageToolbar;
    // The driver page was the last chosen.
    toolbar.SendCommand(IDC_RAD_SEC_MENU_JIASHIYUAN);
    // Has to be queued before OnDispatch, which asks its question and acts on the answer within
    // the call.
    responder().QueueBoxAnswer(IDYES);
    icon.OnDispatch();
    EXPECT_EQ(responder().BoxTexts(), std::vector<std::string> { "不是内部车辆，是否添加内部编号" });
    // The question takes the place of the dispatch window: even after a yes no window opens, and
    // the user is led to the vehicle page instead.
    EXPECT_EQ(responder().ModalCount(), 0);
    EXPECT_EQ(m_pMain->CurPage(), 0);
    EXPECT_TRUE(m_pMain->IsDlgButtonChecked(IDC_RAD_MENU_USER));
    EXPECT_FALSE(m_pMain->IsDlgButtonChecked(IDC_RAD_MENU_QUORLEN));
    // The toolbar must have gone back to vehicles by itself, since the driver page was chosen
    // above.
    EXPECT_TRUE(toolbar.m_bVehicleKind);
    EXPECT_FALSE(toolbar.m_bCustomerKind);
    EXPECT_TRUE(toolbar.IsDlgButtonChecked(IDC_RAD_SEC_MENU_CAR));
    EXPECT_FALSE(toolbar.IsDlgButtonChecked(IDC_RAD_SEC_MENU_JIASHIYUAN));
    EXPECT_FALSE(toolbar.GetDlgItem(IDC_BTN_SUB_ADD)->isEnabled());
    EXPECT_TRUE(m_pMain->m_pCarManage->isVisible());
    EXPECT_FALSE(m_pMain->m_pDriverSearch->isVisible());
}

TEST_F(StripTest, DoubleClickOnACardsTruckShowsItsPositionOnce)
{
    VehicleRecord* v = AddVehicle({ "103", "执行中", false, "" });
    // The same value as the task's bianhao below, which ties the vehicle to the task.
    v->rwdID = "20261216001";
    TaskRecord* t = AppendTask();
    t->bianhao = "20261216001";
    CTaskCardWnd* card = CTaskCardWnd::CreateForTask(*t, Board().Records(), Board().m_wndCards.CardParent());
    ASSERT_NE(card, nullptr);
    CMyStatic* icon = card->AddVehicleIcon(*v);
    ASSERT_NE(icon, nullptr);
    icon->m_nPhase = 1;
    icon->m_nProgress = 50;
    // Lays the cards out after the icon got its phase and progress. The two checks that follow
    // make sure the click will land on something visible.
    Board().RelayoutCards();
    ASSERT_TRUE(card->isVisible());
    ASSERT_TRUE(icon->isVisible());
    // Drops the scripts recorded so far, so that the count below covers the double click alone.
    kit::BrowserRecorder::Get()->Reset();
    // What of the double click reaches the card itself.
    struct DoubleClicks : QObject {
        int n = 0;
        // Only counts and returns false, so every event goes on to the card as if the filter were
        // not there.
        bool eventFilter(QObject*, QEvent* event) override
        {
            n += event->type() == QEvent::MouseButtonDblClick;
            return false;
        }
    } reachingCard;
    card->installEventFilter(&reachingCard);

    // A simulated double click also contains ordinary presses and releases, so exactly one
    // centerMap call shows that those presses do not move the map too.
    QTest::mouseDClick(icon, Qt::LeftButton, {}, QPoint(11, 11));
    card->removeEventFilter(&reachingCard);
    // Qt passes a mouse event that a widget does not accept on to its parent. A count of zero
    // means the icon kept the double click and the card did not act on it as well.
    EXPECT_EQ(reachingCard.n, 0);
    std::vector<std::string> calls;
    for (const std::string& s : kit::BrowserRecorder::Get()->Texts(kit::BrowserRecorder::Kind::Script))
        if (s.find("centerMap") != std::string::npos)
            calls.push_back(s);
    ASSERT_EQ(calls.size(), 1u) << testing::PrintToString(calls);
    EXPECT_NE(calls[0].find("\"103\""), std::string::npos) << calls[0];
    EXPECT_EQ(m_pMain->CurPage(), 5);
}

TEST_F(StripTest, StateReplyThatCannotBeReadIsToldApartFromARefusal)
{
    // The first message covers a refusal, text that is not JSON, and replies whose result can be
    // read but is not success: the number 7 reads as the text "7", and null has no result. The
    // second covers JSON of a shape that makes reading fail, such as a list at the top or an
    // object as the result, and a msg that is a list even beside "success".
    struct Case {
        const char* name;
        sim::HttpReply reply;
        const char* box;
    };
    const Case cases[] = {
        { "refused", sim::HttpReply::Refusal("车辆忙"), "设置状态失败1" },
        { "no JSON", sim::HttpReply::Status(200, "<html>"), "设置状态失败1" },
        { "null", sim::HttpReply::Status(200, "null"), "设置状态失败1" },
        { "result a number", sim::HttpReply::Status(200, R"({"result":7})"), "设置状态失败1" },
        // Reading the result fails.
        { "an array", sim::HttpReply::Status(200, R"(["success"])"), "设置状态失败2" },
        { "a text", sim::HttpReply::Status(200, R"("success")"), "设置状态失败2" },
        { "result an object", sim::HttpReply::Status(200, R"({"result":{"a":1}})"), "设置状态失败2" },
        { "msg an array", sim::HttpReply::Status(200, R"({"result":"success","msg":[]})"), "设置状态失败2" },
    };
    // 102 is a vehicle of the simulated plant.
    AddVehicle({ "102", "空闲", false, "" });
    CMyStatic icon;
    icon.SetRecords(&plantRecords);
    icon.m_strVehicleId = "102";
    for (const Case& c : cases) {
        for (bool bRepair : { true, false }) {
            // Clears the boxes of the round before, as the comparison below expects exactly one.
            responder().Reset();
            m_server.ScriptHttp("SetState", "1", c.reply);
            // Sets the opposite of what the command asks for. If the command changed the state in
            // spite of the failed reply, the check at the end of the round would see it.
            FindVehicle("102")->state = bRepair ? "空闲" : "维修中";
            if (bRepair)
                icon.OnSetRepair();
            else
                icon.OnSetNormal();
            EXPECT_EQ(responder().BoxTexts(), std::vector<std::string> { c.box }) << c.name << bRepair;
            EXPECT_EQ(FindVehicle("102")->state, bRepair ? "空闲" : "维修中") << c.name;
        }
    }
}

// --- Rebuilds over the icons already there ---

// Everything an icon of the strip shows and keeps, one line per icon.
std::vector<std::string> Describe(const std::vector<CMyStatic*>& icons)
{
    std::vector<std::string> lines;
    for (const CMyStatic* pIcon : icons) {
        // The cacheKey is equal only for pixmaps that share their data, so two equal lines mean
        // that both icons carry the same loaded bitmap, not just a similar one. isHidden reads the
        // icon's own flag and does not depend on its parents.
        std::ostringstream os;
        os << pIcon->m_nId << " control " << kit::ControlId(pIcon) << " vehicle " << pIcon->m_strVehicleId << ' '
           << pIcon->m_strState << " nb " << pIcon->m_strNbId << " text " << pIcon->DrawnText() << " at " << pIcon->x()
           << ',' << pIcon->y() << ' ' << pIcon->width() << 'x' << pIcon->height() << " forward " << pIcon->m_nForward
           << " bitmap " << pIcon->GetBitmap().cacheKey() << (pIcon->isHidden() ? " hidden" : " shown") << " tip "
           << pIcon->toolTip().toStdString();
        lines.push_back(os.str());
    }
    return lines;
}

void ShowGroup(CCarStateWnd& strip, int nGroup)
{
    // The numbers are those of the group columns in RebuildCase. Any other number leaves the strip
    // as it is.
    switch (nGroup) {
    case 1:
        strip.OnIdleInPlant();
        break;
    case 2:
        strip.OnOutOnTask();
        break;
    case 3:
        strip.OnUnderRepair();
        break;
    case 4:
        strip.OnIdleOutside();
        break;
    default:
        break;
    }
}

void AddQueuedVehicles()
{
    for (int i = 0; i < 120; ++i) {
        const std::string id = std::to_string(300 + i);
        // Even steps go to "二厂" and odd ones to "总厂", so under the names that StripRebuild writes
        // each half gets 60 more vehicles. Vehicle 300 is the first of the lower half.
        AddVehicle({ id.c_str(), "空闲", true, i % 2 ? "总厂" : "二厂" });
    }
}

// The strip is built for groupBefore, change alters the records without telling the strip, and
// then groupAfter is built over the icons that are there. The functions are plain pointers, so a
// lambda used here cannot capture anything.
struct RebuildCase {
    const char* name;
    void (*addBefore)(); // more vehicles besides kPlantVehicles, or null
    int groupBefore;
    void (*change)();
    int groupAfter;
};

void PrintTo(const RebuildCase& c, std::ostream* os)
{
    *os << c.name;
}

class StripRebuild : public StripTest, public ::testing::WithParamInterface<RebuildCase> { };

// Compares two ways to the same picture: a rebuild that takes over existing icons, and a build
// after those icons were deleted. Any text, place, tip or bitmap left from an icon's former
// vehicle shows as a difference between the two.
TEST_P(StripRebuild, RebuildOverTheOldIconsEqualsABuildFromScratch)
{
    const RebuildCase& c = GetParam();
    WriteConf("总厂", "二厂");
    for (const VehicleFacts& f : kPlantVehicles)
        AddVehicle(f);
    if (c.addBefore)
        c.addBefore();
    ShowGroup(Strip(), c.groupBefore);
    std::vector<QPointer<CMyStatic>> before;
    for (CMyStatic* pIcon : Strip().Icons())
        before.emplace_back(pIcon);
    // Without an icon beforehand there would be nothing to take over and the test would prove
    // nothing.
    ASSERT_FALSE(before.empty());

    c.change();
    ShowGroup(Strip(), c.groupAfter);
    const std::vector<CMyStatic*> rebuilt = Strip().Icons();
    // Written down now, because these icons are deleted further below.
    const std::vector<std::string> linesRebuilt = Describe(rebuilt);
    // The icons already there went to the new group's vehicles; the rest
    // are out of sight.
    std::size_t nKept = 0;
    for (const QPointer<CMyStatic>& pOld : before) {
        // An icon that the rebuild has no use for may be hidden but must not be deleted within the
        // rebuild, so none of the pointers is null yet.
        ASSERT_TRUE(pOld);
        if (std::find(rebuilt.begin(), rebuilt.end(), pOld.data()) != rebuilt.end())
            ++nKept;
        else
            EXPECT_TRUE(pOld->isHidden());
    }
    // As many icons are kept as both groups can use. Going from two vehicles to four keeps 2, and
    // going from full rows to the single vehicle under repair keeps 1.
    EXPECT_EQ(nKept, std::min(before.size(), rebuilt.size()));
    std::set<CMyStatic*> shown;
    for (CMyStatic* pIcon : Strip().findChildren<CMyStatic*>(Qt::FindDirectChildrenOnly))
        if (!pIcon->isHidden())
            shown.insert(pIcon);
    // Looks at the strip's real child windows, not at its own list, so an icon dropped from the
    // list but left on screen is found.
    EXPECT_EQ(shown, std::set<CMyStatic*>(rebuilt.begin(), rebuilt.end()));

    // The same group again with no icon left to take over.
    for (CMyStatic* pIcon : rebuilt)
        delete pIcon;
    // Deleting an icon must also take it out of the strip's list; a pointer left there would be
    // used by the next build.
    ASSERT_TRUE(Strip().Icons().empty());
    ShowGroup(Strip(), c.groupAfter);
    EXPECT_EQ(linesRebuilt, Describe(Strip().Icons()));
    // Icon ids run without gaps from 5001 in the order of the list and start again there with each
    // build.
    for (std::size_t i = 0; i < rebuilt.size(); ++i)
        EXPECT_EQ(Strip().Icons()[i]->m_nId, 5001 + static_cast<int>(i));
}

// Each row strains another part of the takeover. In StateChanged 203 leaves and 201 and 202 come,
// so one icon is reused and one is new. VehicleRemoved empties the upper half, where 206 stood
// alone. GroupSwitched gives the icons of 205 and 206 to 201 and 202.
const RebuildCase kRebuildCases[] = {
    { "VehiclesAdded", nullptr, 1,
        [] {
            AddVehicle({ "207", "空闲", true, "二厂" });
            AddVehicle({ "208", "空闲", true, "总厂" });
        },
        1 },
    { "VehicleRemoved", nullptr, 1, [] { RemoveVehicle("206"); }, 1 },
    { "StateChanged", nullptr, 2,
        [] {
            FindVehicle("201")->state = "执行中";
            FindVehicle("202")->state = "执行中";
            FindVehicle("203")->state = "空闲";
        },
        2 },
    { "TipChanged", nullptr, 2,
        [] {
            // The same vehicle keeps the same place here and only its tip differs, so a rebuild
            // that passed over icons with an unchanged vehicle would fail.
            FindVehicle("203")->posinfo = "二环路";
            FindVehicle("203")->gpstime = "2026-12-16 08:00:00";
        },
        2 },
    { "BitmapChanged", nullptr, 1, [] { FindVehicle("205")->carType = "泵车"; }, 1 },
    { "GroupSwitched", nullptr, 1, [] {}, 4 },
    { "FullRowsOneRemoved", AddQueuedVehicles, 1, [] { RemoveVehicle("300"); }, 1 },
    { "FullRowsToOneVehicle", AddQueuedVehicles, 1, [] {}, 3 },
    { "OneVehicleToFullRows", nullptr, 3, AddQueuedVehicles, 1 },
};

INSTANTIATE_TEST_SUITE_P(Strip, StripRebuild, ::testing::ValuesIn(kRebuildCases),
    [](const auto& info) { return std::string(info.param.name); });

// --- The dispatch windows opened from the strip and the cards ---

class StripDispatch : public StripTest {
protected:
    void SetUp() override
    {
        // Comes first because it empties the records and builds the window whose driver list is
        // filled below.
        StripTest::SetUp();
        // The simulated plant's idle vehicle 102 and its driver row.
        VehicleRecord* v = AddVehicle({ "102", "空闲", true, "" });
        v->nb_ID = "02";
        // The row's id "JS2" reaches the server as driverID "2", and the last value ties the
        // driver to vehicle 102. The tests of sent dispatches rely on both.
        PlantBuilder::Driver(m_pMain->m_pDriverSearch->m_vecDrivers, "JS2", "李强", "川A102(02)", "102");
    }
    void TearDown() override
    {
        // The rows hang on the driver window's list, so they have to be freed before the base
        // class destroys that window. The check is for a SetUp that ended before the window was
        // built.
        if (m_pMain)
            FreeDriverRows(m_pMain->m_pDriverSearch->m_vecDrivers);
        StripTest::TearDown();
    }
    TaskRecord* AddTask(const std::string& number)
    {
        // Makes the record only. A test that needs the task's card creates it itself, and the
        // number may be empty.
        return PlantBuilder().Task(number).Volume("300").Delivered("24").Grade("C30");
    }
    // "派单" from the strip icon of 102; the handler drives the window.
    void DispatchFromTheStrip(const std::function<void(CUIWnd&)>& drive)
    {
        Strip().OnIdleInPlant();
        CMyStatic* pIcon = IconOf("102");
        ASSERT_NE(pIcon, nullptr);
        // Menu choice and window handler are both queued before the press, because the press opens
        // the menu, runs the dispatch window to its end and only then returns.
        responder().QueueMenuChoice("派单");
        responder().QueueModal(drive);
        // The dispatch that the menu starts may replace the icon; the release
        // goes only to an icon that is still there.
        QPointer<CMyStatic> guard(pIcon);
        QTest::mousePress(pIcon, Qt::RightButton, {}, QPoint(11, 11));
        if (guard)
            QTest::mouseRelease(pIcon, Qt::RightButton, {}, QPoint(11, 11));
    }
    static void Finish(CUIWnd& wnd)
    {
        QTest::mouseClick(wnd.GetDlgItem(IDC_BTN_QUORLEN_PAICHE_BUTTON), Qt::LeftButton);
    }
    // Both dispatch windows use this control id, but for different rows: the window opened from a
    // vehicle lists tasks, and the one opened from a task lists vehicles.
    static CListCtrl* Table(CUIWnd& wnd) { return wnd.GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_QUORLEN_CAR_TABLE); }
};

TEST_F(StripDispatch, VehicleWindowOpensWithTheVehicleAndSendsTheChosenTask)
{
    AddTask("20261216001");
    DispatchFromTheStrip([](CUIWnd& wnd) {
        EXPECT_EQ(wnd.GetDlgItemText(IDC_EDT_QUORLEN_PAIDAN_CHEPAI), "川A102");
        EXPECT_EQ(wnd.GetDlgItemText(IDC_EDT_QUORLEN_PANDAN_BIANHAO), "02");
        // The volume offered at first is the vehicle's rated load, which AddVehicle sets to 12.
        EXPECT_EQ(wnd.GetDlgItemText(IDC_EDT_QUORLEN_PAIDAN_FANGLIANG), "12");
        CListCtrl* tasks = Table(wnd);
        ASSERT_EQ(tasks->GetItemCount(), 1);
        QTest::mouseClick(tasks->viewport(), Qt::LeftButton, {}, tasks->GetSubItemRect(0, 1).center());
        // Differs from the 12 offered, so the 9 in the request shows that the typed volume is sent
        // and not the rated load.
        wnd.SetDlgItemText(IDC_EDT_fangliang, "9");
        Finish(wnd);
    });
    EXPECT_EQ(responder().ModalCount(), 2) << "the dispatch window, then the task's dispatch results";
    const auto dispatches = m_server.HttpRequests("yunshuguanli", "1");
    // Stops here if nothing was sent, since the lines below read the first request.
    ASSERT_EQ(dispatches.size(), 1u);
    const Json::Value& body = dispatches[0].json["body"];
    EXPECT_EQ(body["rwdID"].asString(), "20261216001");
    EXPECT_EQ(body["carID"].asString(), "102");
    EXPECT_EQ(body["fangliang"].asString(), "9");
    EXPECT_EQ(body["driverID"].asString(), "2") << "the driver row of the vehicle, without its JS";
    EXPECT_EQ(responder().BoxTexts(), (std::vector<std::string> { "派车成功" }));
    EXPECT_TRUE(Strip().IsDlgButtonChecked(IDC_RAD_QUORLEN_CAR_ZT_ZCKX));
}

struct NoTaskCase {
    const char* name;
    // True puts one task with an empty number in the list, false leaves the list empty.
    bool taskWithoutNumber;
};

void PrintTo(const NoTaskCase& c, std::ostream* os)
{
    *os << c.name;
}

class StripDispatchNoTask : public StripDispatch, public ::testing::WithParamInterface<NoTaskCase> { };

TEST_P(StripDispatchNoTask, FinishWithoutAPickedTaskSendsNothing)
{
    // A task whose number is empty is still no task to send to.
    if (GetParam().taskWithoutNumber)
        AddTask("");
    DispatchFromTheStrip([](CUIWnd& wnd) { Finish(wnd); });
    // Only the dispatch window itself. After a dispatch that was sent, a second window with the
    // results would follow.
    EXPECT_EQ(responder().ModalCount(), 1);
    EXPECT_TRUE(m_server.HttpRequests("yunshuguanli").empty());
    EXPECT_TRUE(responder().Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Strip, StripDispatchNoTask,
    ::testing::Values(NoTaskCase { "NoTasks", false }, NoTaskCase { "TaskWithoutNumber", true }),
    [](const auto& info) { return std::string(info.param.name); });

struct BusyIconCase {
    const char* name;
    const char* stateDuring; // 102's state when the strip is rebuilt under its command
};

void PrintTo(const BusyIconCase& c, std::ostream* os)
{
    *os << c.name;
}

class StripBusyIcon : public StripDispatch, public ::testing::WithParamInterface<BusyIconCase> { };

TEST_P(StripBusyIcon, IconWhoseCommandRunsKeepsItsVehicleThroughARebuild)
{
    AddVehicle({ "103", "空闲", true, "" });
    QPointer<CMyStatic> pBusy;
    // The checks inside the handler count for nothing if it never ran or found no icon. This flag,
    // tested afterwards, makes sure they were reached.
    bool bDriven = false;
    DispatchFromTheStrip([&](CUIWnd& wnd) {
        // The dispatch window of 102's icon is open when the strip's refresh
        // comes.
        pBusy = IconOf("102");
        if (pBusy) {
            EXPECT_TRUE(pBusy->IsBusy());
            FindVehicle("102")->state = GetParam().stateDuring;
            // The rebuild comes while the icon's menu command is still on the stack. Handing the
            // icon to another vehicle now would make the open window's command act on the wrong
            // one.
            Strip().RefreshIcons();
            EXPECT_EQ(pBusy->m_strVehicleId, "102");
            EXPECT_TRUE(pBusy->isHidden());
            const std::vector<CMyStatic*> icons = Strip().Icons();
            EXPECT_EQ(std::find(icons.begin(), icons.end(), pBusy.data()), icons.end());
            // A new icon at the first place, for whichever vehicle is first now.
            EXPECT_EQ(icons.size(), FindVehicle("102")->state == "空闲" ? 2u : 1u);
            if (!icons.empty()) {
                EXPECT_TRUE(icons[0]->isVisible());
                EXPECT_EQ(icons[0]->m_nId, 5001);
                EXPECT_EQ(QPoint(icons[0]->x(), icons[0]->y()), QPoint(5, 33));
                EXPECT_EQ(icons[0]->m_strVehicleId, FindVehicle("102")->state == "空闲" ? "102" : "103");
            }
            // Puts 102 back to idle before the window is finished, so that both cases end in the
            // same way.
            FindVehicle("102")->state = "空闲";
            bDriven = true;
        }
        // Outside the condition, so the window is finished even if the icon was not found. No task
        // is picked, and so nothing is sent.
        Finish(wnd);
    });
    ASSERT_TRUE(bDriven);
    EXPECT_TRUE(m_server.HttpRequests("yunshuguanli").empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pBusy.isNull(); }, 2000)) << "the busy icon is deleted later";

    // A menu closed with nothing chosen leaves its icon free again.
    CMyStatic* pIcon = IconOf("103");
    ASSERT_NE(pIcon, nullptr);
    // No menu choice is queued for this click, which stands for a menu closed without choosing.
    QTest::mouseClick(pIcon, Qt::RightButton, {}, QPoint(11, 11));
    EXPECT_FALSE(pIcon->IsBusy());
}

INSTANTIATE_TEST_SUITE_P(Strip, StripBusyIcon,
    ::testing::Values(
        BusyIconCase { "VehicleStaysInTheGroup", "空闲" }, BusyIconCase { "VehicleLeavesTheGroup", "执行中" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StripDispatch, TaskWindowFromTheCardSendsWithTheDriverSearchRows)
{
    // No vehicle is named here: the window has to find 102 and its driver by itself, from the
    // records and the driver rows of SetUp.
    TaskRecord* t = AddTask("20261216001");
    CTaskCardWnd* pCard = CTaskCardWnd::CreateForTask(*t, Board().Records(), Board().m_wndCards.CardParent());
    ASSERT_NE(pCard, nullptr);
    responder().QueueModal([](CUIWnd& wnd) {
        EXPECT_EQ(wnd.GetDlgItemText(IDC_EDT_RWD_PAICHE_RWDH), "20261216001");
        CListCtrl* table = Table(wnd);
        ASSERT_EQ(table->GetItemCount(), 1);
        EXPECT_EQ(table->GetItemText(0, 2), "李强");
        // In this window the row is chosen by its check box, while the window opened from a
        // vehicle takes a click on a cell.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->GetCheckBoxRect(0).center());
        Finish(wnd);
    });
    pCard->OnDispatchTask();
    EXPECT_EQ(responder().ModalCount(), 2) << "the dispatch window, then the task's dispatch results";
    EXPECT_TRUE(m_server.HttpRequests("driver").empty()) << "the driver is known from the driver search page";
    const auto dispatches = m_server.HttpRequests("yunshuguanli", "1");
    ASSERT_EQ(dispatches.size(), 1u);
    // Again the driver row's id without its "JS", so both ways into a dispatch send the driver in
    // the same form.
    EXPECT_EQ(dispatches[0].json["body"]["driverID"].asString(), "2");
    EXPECT_EQ(dispatches[0].json["body"]["carID"].asString(), "102");
}

} // namespace
