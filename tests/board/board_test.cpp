// The dispatch board with fixture tasks: paging in each column mode and
// width, the plant filter, the jump-page refusals, the places of the vehicle
// icons on a card, the icon menus by state and the one-key receipt against
// the simulated server.
#include "app/clientapp.h"
#include "app/mainwnd.h"
#include "app/model/plantrecords.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/mysocket.h"
#include "app/net/session.h"
#include "app/support/logs.h"
#include "app/support/numbers.h"
#include "common/plantbuilder.h"
#include "dispatch/dispatchboardwnd.h"
#include "dispatch/mystatic.h"
#include "dispatch/reportdlg.h"
#include "dispatch/taskcardwnd.h"
#include "dispatch/waybilldlg.h"
#include "kit/combobox.h"
#include "kit/controlutil.h"
#include "kit/rangectrl.h"
#include "kit/testresponder.h"
#include "res/resource.h"
#include "sim/simserver.h"

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <QLabel>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

namespace {

// The plant's records, given to the windows that the tests here build alone.
PlantRecords plantRecords;

MarkerRecord* AddMarker(const std::string& id, const std::string& name, const std::string& flag)
{
    return PlantBuilder().Marker(id, name, flag).ScriptId();
}

TaskRecord* AddTask(const std::string& number, const std::string& plantId, const std::string& remark = "")
{
    return PlantBuilder()
        .Task(number)
        .Plant(plantId)
        .Remark(remark)
        .SiteName("滨江花园工地")
        .PourAt("三层楼板")
        .Grade("C30")
        .PourMethod("泵送")
        .Distance("12.5")
        .Volume("40")
        .Delivered("12")
        .Trips("3")
        .Project("滨江花园二期");
}

VehicleRecord* AddVehicle(
    const std::string& id, const std::string& nbId, const std::string& state, const std::string& rwdId = "")
{
    return PlantBuilder()
        .Vehicle(id)
        .Plate("浙A" + id)
        .Number(nbId)
        .State(state)
        .Task(rwdId)
        .Motion("运行")
        .Kind("罐车");
}

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::TestResponder::Get()->Reset();
        FreeAllRecords();
        g_strBoxName = "调度";
        board = new CDispatchBoardWnd;
        board->SetRecords(&plantRecords);
        ASSERT_TRUE(board->CreateTopLevel(""));
        board->resize(1200, 700);
        board->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        FreeAllRecords();
        delete board;
        QApplication::processEvents();
    }

    kit::TestResponder& responder() { return *kit::TestResponder::Get(); }

    TaskRecord* AddTaskWithCard(const std::string& number, const std::string& plantId, const std::string& remark = "")
    {
        TaskRecord* t = AddTask(number, plantId, remark);
        EXPECT_NE(CTaskCardWnd::CreateForTask(*t, board->Records(), board->m_wndCards.CardParent()), nullptr);
        return t;
    }

    // Makes the panel's client area this wide.
    void SetPanelClientWidth(int width)
    {
        const int extra = board->m_wndCards.width() - board->m_wndCards.viewport()->width();
        board->resize(width + extra, 700);
        QApplication::processEvents();
        ASSERT_EQ(board->m_wndCards.viewport()->width(), width);
    }

    std::vector<std::string> VisibleTasks() const
    {
        std::vector<std::string> shown;
        for (TaskRecord* t = g_pTaskHead; t; t = t->next)
            if (t->card && t->card->isVisible())
                shown.push_back(t->bianhao.str());
        return shown;
    }

    CDispatchBoardWnd* board = nullptr;
};

TEST_F(BoardTest, SevenTasksInOneColumnMakeTwoPages)
{
    for (int i = 1; i <= 7; ++i)
        AddTaskWithCard("T" + std::to_string(i), "");
    board->UpdatePageLabel();
    board->RelayoutCards();
    EXPECT_EQ(board->GetDlgItemText(IDC_STA_PAGE), "共7任务,第1/2页");
    EXPECT_EQ(VisibleTasks(), (std::vector<std::string> { "T1", "T2", "T3", "T4", "T5", "T6" }));
    EXPECT_FALSE(board->GetDlgItem(IDC_BTN_UP)->isEnabled());
    EXPECT_TRUE(board->GetDlgItem(IDC_BTN_NEXT)->isEnabled());

    board->OnNextPage();
    EXPECT_EQ(board->m_nPageNo, 2);
    EXPECT_EQ(VisibleTasks(), (std::vector<std::string> { "T7" }));
    TaskRecord* t7 = FindTask(g_pTaskHead, "T7");
    EXPECT_EQ(t7->card->geometry().top(), 3); // the top row
    EXPECT_TRUE(board->GetDlgItem(IDC_BTN_UP)->isEnabled());
    EXPECT_FALSE(board->GetDlgItem(IDC_BTN_NEXT)->isEnabled());

    board->OnNextPage(); // already the last page
    EXPECT_EQ(board->m_nPageNo, 2);
}

// Another desk's notice lays the cards out again where the dispatcher has
// scrolled to, the cards and the bar together; a new order or plant, a page
// and the board's own refresh start at the top.
TEST_F(BoardTest, ALayoutKeepsThePlaceAndTheBoardsOwnChangesGoToTheTop)
{
    for (int i = 1; i <= 6; ++i)
        AddTaskWithCard("T" + std::to_string(i), "");
    // A low board: the panel scrolls.
    board->resize(1200, 400);
    QApplication::processEvents();
    board->RelayoutCards();
    CScrollWndRWD& panel = board->m_wndCards;
    QScrollBar* bar = panel.verticalScrollBar();
    ASSERT_GE(bar->maximum(), 100);
    TaskRecord* first = FindTask(g_pTaskHead, "T1");
    ASSERT_EQ(first->card->y(), 3);

    bar->setValue(100);
    EXPECT_EQ(first->card->y(), -97);
    EXPECT_EQ(panel.m_nVPos, 100);
    // A pushed notice lays the cards out again: the place stays.
    panel.LayoutCards(-1);
    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(panel.m_nVPos, 100);
    EXPECT_EQ(first->card->y(), -97);
    // Scrolling on moves from there.
    bar->setValue(40);
    EXPECT_EQ(first->card->y(), -37);

    const struct {
        const char* what;
        std::function<void()> change;
    } kToTheTop[] = {
        { "sort", [&] { board->OnSortChange(); } },
        { "plant", [&] { board->OnPlantChange(); } },
        { "single column", [&] { board->OnSingleColumn(); } },
        { "relayout", [&] { board->RelayoutCards(); } },
    };
    for (const auto& c : kToTheTop) {
        SCOPED_TRACE(c.what);
        bar->setValue(100);
        c.change();
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(first->card->y(), 3);
        bar->setValue(40);
        EXPECT_EQ(first->card->y(), -37);
    }
}

// The wheel and the page keys over the cards: a notch scrolls about three
// text lines of a card, Page Down a page of the panel, also when the key
// reaches the board from one of its controls; the cards move with the bar.
TEST_F(BoardTest, TheWheelScrollsThreeLinesANotchAndThePageKeysAPage)
{
    for (int i = 1; i <= 6; ++i)
        AddTaskWithCard("T" + std::to_string(i), "");
    board->resize(1200, 300);
    QApplication::processEvents();
    board->RelayoutCards();
    CScrollWndRWD& panel = board->m_wndCards;
    QScrollBar* bar = panel.verticalScrollBar();
    ASSERT_GE(bar->maximum(), 300);
    TaskRecord* first = FindTask(g_pTaskHead, "T1");

    const QPointF at(200, 100);
    QWheelEvent notch(at, panel.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(panel.viewport(), &notch);
    const int step = bar->value();
    EXPECT_GE(step, 50) << "a notch moves about three lines";
    EXPECT_LE(step, 90) << "a notch moves at most one row of cards";
    EXPECT_EQ(first->card->y(), 3 - step);

    // A notch back (a notch over a card reaches the panel as well: the
    // desktop test turns the wheel there).
    QWheelEvent back(at, panel.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(panel.viewport(), &back);
    EXPECT_EQ(bar->value(), 0);

    QTest::keyClick(&panel, Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), std::min(bar->maximum(), panel.viewport()->height()));
    QTest::keyClick(&panel, Qt::Key_PageUp);
    EXPECT_EQ(bar->value(), 0);
    // A page key that no control of the row takes.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(board, &down);
    EXPECT_EQ(bar->value(), std::min(bar->maximum(), panel.viewport()->height()));
    EXPECT_EQ(first->card->y(), 3 - bar->value());
}

// The horizontal bar covers the cards: two columns in a panel of 1020
// pixels stand out at the right; scrolled there, a layout keeps the bar and
// places the cards for it.
TEST_F(BoardTest, TheHorizontalBarCoversTheCardsAndALayoutKeepsIt)
{
    for (int i = 1; i <= 4; ++i)
        AddTaskWithCard("T" + std::to_string(i), "");
    SetPanelClientWidth(1020);
    board->CheckDlgButton(IDC_RAD_QL_S_XSSS_D, false);
    board->CheckDlgButton(IDC_RAD_QL_S_XSSS_ALL, true);
    board->OnDoubleColumn();
    ASSERT_TRUE(board->m_wndCards.m_bDoubleColumn);
    QScrollBar* bar = board->m_wndCards.horizontalScrollBar();
    CTaskCardWnd* second = FindTask(g_pTaskHead, "T2")->card.get();
    ASSERT_EQ(second->geometry(), QRect(507, 3, 616, 87));
    EXPECT_EQ(bar->maximum(), 1123 - 1020);

    bar->setValue(bar->maximum());
    EXPECT_EQ(second->geometry().right() + 1, 1020) << "the second column comes into view whole";
    board->m_wndCards.LayoutCards(-1);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(second->geometry().right() + 1, 1020);
    EXPECT_EQ(FindTask(g_pTaskHead, "T1")->card->x(), -bar->value());
    bar->setValue(0);
    EXPECT_EQ(second->x(), 507);

    // One column fits: no range, the cards at the left edge.
    bar->setValue(bar->maximum());
    board->OnSingleColumn();
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_EQ(FindTask(g_pTaskHead, "T1")->card->x(), 0);
}

TEST_F(BoardTest, NoTaskDisablesBothPageButtons)
{
    board->UpdatePageLabel();
    EXPECT_EQ(board->GetDlgItemText(IDC_STA_PAGE), "共0任务,第0/0页");
    EXPECT_EQ(board->m_nPageNo, 1);
    EXPECT_FALSE(board->GetDlgItem(IDC_BTN_UP)->isEnabled());
    EXPECT_FALSE(board->GetDlgItem(IDC_BTN_NEXT)->isEnabled());
    board->OnNextPage();
    board->OnPrevPage();
    EXPECT_EQ(board->m_nPageNo, 1);
}

TEST_F(BoardTest, TaskCountFollowsTheTasksThatHaveCards)
{
    AddTaskWithCard("T1", "");
    AddTask("T2", ""); // no card
    AddTaskWithCard("T3", "");
    board->UpdatePageLabel();
    EXPECT_EQ(board->GetDlgItemText(IDC_STA_PAGE), "共2任务,第1/1页");
    board->RelayoutCards();
    EXPECT_EQ(VisibleTasks(), (std::vector<std::string> { "T1", "T3" }));
}

TEST_F(BoardTest, DoubleColumnNeedsTwentyPixelsMoreThanAThousand)
{
    for (int i = 1; i <= 13; ++i)
        AddTaskWithCard("T" + std::to_string(i), "");
    SetPanelClientWidth(1019);
    board->CheckDlgButton(IDC_RAD_QL_S_XSSS_ALL, true);
    board->OnDoubleColumn();
    EXPECT_EQ(responder().BoxTexts().back(), "当前客户端的宽度不足以显示双列");
    EXPECT_FALSE(board->m_wndCards.m_bDoubleColumn);
    EXPECT_TRUE(board->IsDlgButtonChecked(IDC_RAD_QL_S_XSSS_D));
    EXPECT_FALSE(board->IsDlgButtonChecked(IDC_RAD_QL_S_XSSS_ALL));

    SetPanelClientWidth(1020);
    const std::size_t boxes = responder().Boxes().size();
    board->CheckDlgButton(IDC_RAD_QL_S_XSSS_ALL, true);
    board->OnDoubleColumn();
    EXPECT_EQ(responder().Boxes().size(), boxes);
    EXPECT_TRUE(board->m_wndCards.m_bDoubleColumn);
    EXPECT_EQ(board->GetDlgItemText(IDC_STA_PAGE), "共13任务,第1/2页");
    EXPECT_EQ(VisibleTasks().size(), 12u);
    const TaskRecord* t2 = FindTask(g_pTaskHead, "T2");
    EXPECT_EQ(t2->card->geometry(), QRect(1020 / 2 - 3, 3, 616, 87));

    // Narrowed while in double columns: one column at that very layout.
    SetPanelClientWidth(1019);
    EXPECT_FALSE(board->m_wndCards.m_bDoubleColumn);
    EXPECT_TRUE(board->IsDlgButtonChecked(IDC_RAD_QL_S_XSSS_D));
    EXPECT_EQ(VisibleTasks().size(), 6u);
}

TEST_F(BoardTest, SeveralColumnsNeedEighteenHundredPixelsAndThreeColumns)
{
    for (int i = 1; i <= 8; ++i)
        AddTaskWithCard("T" + std::to_string(i), "");
    SetPanelClientWidth(1799);
    board->CheckDlgButton(IDC_RAD_MORE, true);
    board->OnMultiColumn();
    EXPECT_EQ(responder().BoxTexts().back(), "当前客户端的宽度不足以显示多列");
    EXPECT_TRUE(board->IsDlgButtonChecked(IDC_RAD_QL_S_XSSS_D));
    EXPECT_FALSE(board->IsDlgButtonChecked(IDC_RAD_MORE));

    // Wide enough, but without a main window there is no column count of 3
    // or more: the several-column mode lays the cards out in one column.
    SetPanelClientWidth(1800);
    board->CheckDlgButton(IDC_RAD_QL_S_XSSS_D, false);
    board->CheckDlgButton(IDC_RAD_MORE, true);
    board->OnMultiColumn();
    EXPECT_EQ(board->GetDlgItemText(IDC_STA_PAGE), "共8任务,第1/2页");
    EXPECT_EQ(VisibleTasks().size(), 6u);
}

TEST_F(BoardTest, PlantFilterShowsOnePlantOnPagesThatCountEveryTask)
{
    AddMarker("11", "一号厂区", "0");
    AddMarker("12", "二号厂区", "0");
    for (int i = 1; i <= 6; ++i)
        AddTaskWithCard("A" + std::to_string(i), "11");
    AddTaskWithCard("B1", "12");
    AddTaskWithCard("A7", "11");
    auto* pPlant = board->GetDlgItemAs<CComboBox>(IDC_CMB_CHANGQU);
    pPlant->AddString("一号厂区");
    pPlant->AddString("二号厂区");
    pPlant->SetCurSel(2);
    board->OnPlantChange();
    EXPECT_EQ(board->m_wndCards.m_strPlantFilter, "二号厂区");
    EXPECT_TRUE(VisibleTasks().empty()); // page 1 holds only the first plant's tasks

    board->OnNextPage();
    EXPECT_EQ(VisibleTasks(), (std::vector<std::string> { "B1" }));
    EXPECT_EQ(FindTask(g_pTaskHead, "B1")->card->geometry().top(), 3); // moved up to the top row

    // Every plant again: from the first page.
    pPlant->SetCurSel(0);
    board->OnPlantChange();
    EXPECT_EQ(VisibleTasks(), (std::vector<std::string> { "A1", "A2", "A3", "A4", "A5", "A6" }));
    EXPECT_EQ(board->m_wndCards.m_strSummary, "已发车次：24，预计：320.0,交付:96.0,进度:30.0%");
}

// A plant chosen on a later page shows its tasks from the first page,
// whichever page the board was on and whichever plant is chosen.
TEST_F(BoardTest, PlantChosenOnALaterPageGoesToTheFirstPage)
{
    AddMarker("11", "一号厂区", "0");
    AddMarker("12", "二号厂区", "0");
    for (int i = 1; i <= 5; ++i)
        AddTaskWithCard("A" + std::to_string(i), "11");
    AddTaskWithCard("B1", "12");
    AddTaskWithCard("A6", "11");
    AddTaskWithCard("B2", "12");
    auto* pPlant = board->GetDlgItemAs<CComboBox>(IDC_CMB_CHANGQU);
    pPlant->AddString("一号厂区");
    pPlant->AddString("二号厂区");
    struct Case {
        int sel;
        std::vector<std::string> firstPage;
    };
    const Case cases[] = {
        { 1, { "A1", "A2", "A3", "A4", "A5" } },
        { 2, { "B1" } },
        { 0, { "A1", "A2", "A3", "A4", "A5", "B1" } },
    };
    for (const Case& c : cases) {
        board->UpdatePageLabel();
        board->OnNextPage();
        ASSERT_EQ(board->m_nPageNo, 2) << c.sel;
        pPlant->SetCurSel(c.sel);
        board->OnPlantChange();
        EXPECT_EQ(board->m_nPageNo, 1) << c.sel;
        EXPECT_EQ(board->GetDlgItemText(IDC_STA_PAGE), "共8任务,第1/2页") << c.sel;
        EXPECT_EQ(VisibleTasks(), c.firstPage) << c.sel;
    }
}

TEST_F(BoardTest, JumpPageRefusesPagesOutsideTheRange)
{
    for (int i = 1; i <= 13; ++i)
        AddTaskWithCard("T" + std::to_string(i), "");
    board->UpdatePageLabel();
    for (const char* typed : { "0", "-1", "4", "x" }) {
        board->SetDlgItemText(IDC_EDT_PAGENO, typed);
        board->OnJumpPage();
        EXPECT_EQ(responder().BoxTexts().back(), "你所输入的页码超出范围") << typed;
        EXPECT_EQ(board->m_nPageNo, 1) << typed;
    }
    board->SetDlgItemText(IDC_EDT_PAGENO, "3");
    board->OnJumpPage();
    EXPECT_EQ(board->m_nPageNo, 3);
    EXPECT_EQ(VisibleTasks(), (std::vector<std::string> { "T13" }));
}

TEST_F(BoardTest, WheelOverTheCombosChangesNothing)
{
    auto* pSort = board->GetDlgItemAs<CComboBox>(IDC_CMB_SORT);
    pSort->SetCurSel(1);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(pSort, &wheel);
    EXPECT_EQ(pSort->GetCurSel(), 1);
}

TEST_F(BoardTest, SevenWaitingTrucksTakeSixPlacesOnTheCard)
{
    TaskRecord* t = AddTaskWithCard("T1", "");
    CTaskCardWnd* card = t->card.get();
    for (int i = 0; i < 7; ++i) {
        VehicleRecord* v = AddVehicle(std::to_string(101 + i), std::to_string(1 + i), "执行中", "T1");
        CMyStatic* icon = card->AddVehicleIcon(*v);
        ASSERT_NE(icon, nullptr);
        icon->m_nPhase = 1;
        icon->m_nProgress = 0;
    }
    EXPECT_EQ(card->AddVehicleIcon(*FindVehicle("101")), nullptr); // one icon a vehicle
    board->RelayoutCards();
    ASSERT_EQ(card->m_vecIcons.size(), 7u);
    const QPoint places[6] = { { 3, 20 }, { 27, 20 }, { 3, 44 }, { 27, 44 }, { 3, 68 }, { 27, 68 } };
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(card->m_vecIcons[i]->isVisible()) << i;
        EXPECT_EQ(card->m_vecIcons[i]->geometry(), QRect(places[i], QSize(22, 22))) << i;
    }
    EXPECT_FALSE(card->m_vecIcons[6]->isVisible()); // the seventh stays where it was made
    EXPECT_EQ(card->m_vecIcons[6]->geometry(), QRect(110, 50, 22, 22));
    EXPECT_EQ(card->m_vecIcons[0]->DrawnText(), "1");

    // A vehicle set back to idle leaves the card at the next fill.
    FindVehicle("101")->state = "空闲";
    QPointer<CMyStatic> dropped = card->m_vecIcons[0].data();
    card->FillFromTask(t);
    EXPECT_EQ(card->m_vecIcons.size(), 6u);
    EXPECT_EQ(card->FindVehicleIcon("101"), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dropped.isNull(); }));
    EXPECT_TRUE(card->m_vecIcons[5]->isVisible()); // the former seventh found a place
}

TEST_F(BoardTest, CardTextsOfATask)
{
    AddMarker("11", "一号厂区", "0");
    AddMarker("31", "滨江花园工地", "1");
    TaskRecord* t = AddTaskWithCard("T1", "11");
    t->guliang = "0";
    t->distance = "0.05";
    board->RelayoutCards();
    CTaskCardWnd* card = t->card.get();
    EXPECT_EQ(card->GetDlgItemText(IDC_STA_QUORLEN_JD_N), "100.0%");
    EXPECT_EQ(card->GetDlgItemAs<CProgressCtrl>(IDC_PRG_QUORLEN_JINDU)->GetPos(), 100);
    EXPECT_EQ(card->GetDlgItemText(IDC_STA_QUORLEN_YJ_N), "0.05");
    EXPECT_EQ(card->GetDlgItemText(IDC_STA_INFO), "一号厂区    三层楼板  C30  泵送  --km");
    EXPECT_EQ(card->GetDlgItemText(IDC_STA_QUORLEN_END), "滨江花园工地");
}

// A site name that holds markup restyles no card: every text of the card is
// shown as it is written.
TEST_F(BoardTest, CardTextsShowMarkupAsText)
{
    AddMarker("11", "一号厂区", "0");
    const std::string site = "<span style=\"font-size:60px;color:red\">滨江</span>";
    AddMarker("31", site, "1");
    TaskRecord* t = AddTaskWithCard("T1", "11");
    t->gd_name = site;
    t->card->FillFromTask(t);
    CTaskCardWnd* card = t->card.get();
    EXPECT_EQ(card->GetDlgItemText(IDC_STA_QUORLEN_END), site);
    for (QLabel* label : card->findChildren<QLabel*>()) {
        if (label->text().contains(QStringLiteral("<span"))) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        }
    }
    auto* end = qobject_cast<QLabel*>(card->GetDlgItem(IDC_STA_QUORLEN_END));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->textFormat(), Qt::PlainText);
}

// A card filled again shows what changed since the fill before: the task's
// texts, the vehicle's tooltip, a size that moves the labels.
TEST_F(BoardTest, AFillAgainShowsWhatChanged)
{
    AddMarker("11", "一号厂区", "0");
    TaskRecord* t = AddTaskWithCard("T1", "11");
    VehicleRecord* v = AddVehicle("101", "1", "执行中", "T1");
    CTaskCardWnd* card = t->card.get();
    CMyStatic* icon = card->AddVehicleIcon(*v);
    ASSERT_NE(icon, nullptr);
    icon->m_nPhase = 1;
    icon->m_nProgress = 0;
    v->gpstime = "2026-12-16 08:00:00";
    card->FillFromTask(t);
    EXPECT_TRUE(icon->toolTip().contains(QStringLiteral("GPS时间:2026-12-16 08:00:00")));
    const int endRight = card->GetDlgItem(IDC_STA_QUORLEN_END)->geometry().right();

    t->biaohao = "C40";
    t->Complete = "30";
    v->gpstime = "2026-12-16 08:00:30";
    v->states = "ACC熄火";
    card->resize(card->width() + 40, card->height());
    card->FillFromTask(t);
    EXPECT_EQ(card->GetDlgItemText(IDC_STA_QUORLEN_BH_N), "C40");
    EXPECT_EQ(card->GetDlgItemText(IDC_STA_QUORLEN_JF_N), "30");
    EXPECT_TRUE(icon->toolTip().contains(QStringLiteral("GPS时间:2026-12-16 08:00:30")));
    EXPECT_TRUE(icon->toolTip().contains(QStringLiteral("车辆状态:ACC熄火")));
    EXPECT_EQ(card->GetDlgItem(IDC_STA_QUORLEN_END)->geometry().right(), endRight + 40);

    // A tooltip cleared from outside is set again by the next fill.
    icon->setToolTip(QString());
    card->FillFromTask(t);
    EXPECT_TRUE(icon->toolTip().contains(QStringLiteral("车辆状态:ACC熄火")));
}

// The text of the last trace line a card icon's fill wrote ("TEST..."), ""
// when there is none.
std::string LastIconTrace()
{
    FlushLogs();
    std::ifstream in(TraceLogPath(), std::ios::binary);
    std::string line;
    std::string last;
    while (std::getline(in, line)) {
        const std::size_t at = line.find("  TEST");
        if (at != std::string::npos)
            last = line.substr(at + 2);
    }
    if (!last.empty() && last.back() == '\r')
        last.pop_back();
    return last;
}

// A card icon filled again and again shows its vehicle and the card's project
// as they are at each fill, whether the fills between changed them or not and
// whatever was done to its tip or bitmap from outside; every fill writes the
// icon's trace line.
TEST_F(BoardTest, ACardIconShowsItsVehicleAtEveryFill)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    responder().SetExeFolder(dir.path().toStdString());
    responder().SetClock(1797465600); // a fixed clock: one trace file for the whole test
    AddMarker("11", "一号厂区", "0");
    TaskRecord* t = AddTaskWithCard("T1", "11", "ERP");
    VehicleRecord* v = AddVehicle("101", "7", "执行中", "T1");
    v->gpstime = "2026-12-16 08:00:00";
    v->states = "ACC熄火";
    v->posinfo = "滨江路12号";
    v->finishtime = "2026-12-16 07:40:00";
    CTaskCardWnd* card = t->card.get();
    CMyStatic* icon = card->AddVehicleIcon(*v);
    ASSERT_NE(icon, nullptr);
    icon->m_nPhase = 1;
    icon->m_nProgress = 0;
    for (int bitmap : { 173, 174, 175, 176, 177, 179, 180 })
        ASSERT_FALSE(kit::CachedBitmap(bitmap).isNull()) << bitmap;

    using Change = std::function<void(TaskRecord&, VehicleRecord&, CMyStatic&)>;
    const Change nothing = [](TaskRecord&, VehicleRecord&, CMyStatic&) {};
    const struct {
        const char* what;
        Change change;
        int bitmap; // the bitmap the icon shows after the fill
    } fills[] = {
        { "the first fill", nothing, 179 },
        { "nothing changed", nothing, 179 },
        { "a new fix",
            [](TaskRecord&, VehicleRecord& v, CMyStatic&) {
                v.gpstime = "2026-12-16 08:00:30";
                v.posinfo = "滨江路<江南大道>&12号";
            },
            179 },
        { "other state words", [](TaskRecord&, VehicleRecord& v, CMyStatic&) { v.states = "ACC点火,GPS定位"; }, 179 },
        { "another plate", [](TaskRecord&, VehicleRecord& v, CMyStatic&) { v.code = "浙A1010"; }, 179 },
        { "another project", [](TaskRecord& t, VehicleRecord&, CMyStatic&) { t.ht_name = "滨江花园三期"; }, 179 },
        { "stopped", [](TaskRecord&, VehicleRecord& v, CMyStatic&) { v.motionState = "停止"; }, 176 },
        { "idling", [](TaskRecord&, VehicleRecord& v, CMyStatic&) { v.motionState = "怠速"; }, 173 },
        { "reversing fast",
            [](TaskRecord&, VehicleRecord& v, CMyStatic&) {
                v.motionState = "反转";
                v.veo = "25";
            },
            180 },
        { "reversing slowly", [](TaskRecord&, VehicleRecord& v, CMyStatic&) { v.veo = "5"; }, 177 },
        { "a pump with its ignition on", [](TaskRecord&, VehicleRecord& v, CMyStatic&) { v.carType = "泵车"; }, 174 },
        { "its ignition off", [](TaskRecord&, VehicleRecord& v, CMyStatic&) { v.states = "ACC熄火"; }, 175 },
        { "the tip cleared from outside",
            [](TaskRecord&, VehicleRecord&, CMyStatic& icon) { icon.setToolTip(QString()); }, 175 },
        { "the bitmap set from outside",
            [](TaskRecord&, VehicleRecord&, CMyStatic& icon) { icon.SetBitmap(QPixmap()); }, 175 },
        { "the trip moves on",
            [](TaskRecord&, VehicleRecord& v, CMyStatic& icon) {
                icon.m_nProgress = -1;
                icon.m_nPhase = 2;
                v.finishtime = "2026-12-16 09:10:00";
                v.nb_ID = "17";
            },
            175 },
        { "a truck on the road again",
            [](TaskRecord&, VehicleRecord& v, CMyStatic&) {
                v.carType = "罐车";
                v.motionState = "运行";
            },
            179 },
        { "nothing changed again", nothing, 179 },
    };
    for (const auto& fill : fills) {
        fill.change(*t, *v, *icon);
        card->FillFromTask(t);
        const std::string project = card->GetDlgItemText(IDC_STA_QUORLEN_GC_N);
        QWidget expected;
        kit::SetToolTip(&expected,
            "车牌号码:" + v->code + "\r\nGPS时间:" + v->gpstime + "\r\n车辆状态:" + v->states
                + "\r\nGPS位置:" + v->posinfo + "\r\n任务:" + project,
            200);
        EXPECT_EQ(icon->toolTip().toStdString(), expected.toolTip().toStdString()) << fill.what;
        EXPECT_EQ(icon->GetBitmap().cacheKey(), kit::CachedBitmap(fill.bitmap).cacheKey()) << fill.what;
        EXPECT_EQ(LastIconTrace(),
            "TEST" + v->code + "," + v->finishtime + "," + v->nb_ID + "," + std::to_string(icon->m_nProgress) + ","
                + std::to_string(icon->m_nPhase) + ",T1")
            << fill.what;
    }
    EXPECT_NE(card->GetDlgItemText(IDC_STA_QUORLEN_GC_N).find("滨江花园三期"), std::string::npos);
}

// A right-click on a card opens the menu of what lies under the cursor:
// first a visible vehicle icon (also one standing over a picture), then the
// plant picture, the site picture and the work area; elsewhere none. The
// plant and site menus choose the picture, the work area keeps the choice,
// and each menu's items run their commands.
TEST_F(BoardTest, CardMenusFollowWhatLiesUnderTheCursor)
{
    TaskRecord* t = AddTaskWithCard("T1", "");
    CTaskCardWnd* card = t->card.get();
    CMyStatic* waiting = card->AddVehicleIcon(*AddVehicle("101", "1", "执行中", "T1"));
    waiting->m_nPhase = 1;
    waiting->m_nProgress = 0;
    CMyStatic* atSite = card->AddVehicleIcon(*AddVehicle("102", "2", "执行中", "T1"));
    atSite->m_nPhase = 1;
    atSite->m_nProgress = 100;
    CMyStatic* done = card->AddVehicleIcon(*AddVehicle("103", "3", "执行中", "T1"));
    done->m_nPhase = 0;
    board->RelayoutCards();
    ASSERT_TRUE(card->isVisible());

    const QRect plant = card->GetDlgItem(IDC_WL_PIC_QUORLEN_START)->geometry();
    const QRect site = card->GetDlgItem(IDC_WL_PIC_QUORLEN_END)->geometry();
    const QRect work = card->GetDlgItem(IDC_WL_PIC_WORK)->geometry();
    ASSERT_TRUE(waiting->isVisible());
    ASSERT_TRUE(atSite->isVisible());
    const QRect iconOverSite = atSite->geometry() & site;
    ASSERT_FALSE(iconOverSite.isEmpty()) << "the first place at the site lies over the site picture";
    ASSERT_FALSE(atSite->geometry().contains(site.center()));
    // A finished vehicle's icon is hidden; where it stands the picture answers.
    done->move(plant.center() - QPoint(11, 11));
    ASSERT_FALSE(done->isVisible());
    const QPoint empty(plant.right() + 20, 4); // the summary line above the bar
    ASSERT_FALSE(plant.contains(empty) || site.contains(empty) || work.contains(empty));

    const std::vector<std::string> vehicleMenu
        = { "回车", "取消出车", "查看位置", "运输状况", "车辆管理器", "车辆报告", "删除车辆" };
    const std::vector<std::string> taskMenu
        = { "厂区位置", "派车", "任务管理器", "任务查看", "任务报告", "回单", "派车结果" };
    const std::vector<std::string> siteMenu = { "工地位置", "卸料查看" };
    const std::vector<std::string> workMenu = { "运输单管理" };
    const struct {
        const char* what;
        QPoint at;
        std::vector<std::string> items;
        std::vector<int> ids;
        int selected; // the card's selected id afterwards
    } cases[] = {
        { "a waiting vehicle", waiting->geometry().center(), vehicleMenu, { 600, 601, 602, 603, 604, 605, 630 }, 101 },
        { "a vehicle over the site picture", iconOverSite.center(), vehicleMenu, { 600, 601, 602, 603, 604, 605, 630 },
            102 },
        { "the plant picture under a hidden icon", plant.center(), taskMenu, { 606, 607, 608, 609, 610, 611, 612 },
            IDC_WL_PIC_QUORLEN_START },
        { "the site picture", site.center(), siteMenu, { 613, 614 }, IDC_WL_PIC_QUORLEN_END },
        { "the work area", work.center(), workMenu, { 615 }, IDC_WL_PIC_QUORLEN_END },
        { "between them", empty, {}, {}, IDC_WL_PIC_QUORLEN_END },
    };
    for (const auto& c : cases) {
        const std::size_t menus = responder().Menus().size();
        card->OnRButtonDown(c.at);
        if (c.items.empty()) {
            EXPECT_EQ(responder().Menus().size(), menus) << c.what;
        } else {
            ASSERT_EQ(responder().Menus().size(), menus + 1) << c.what;
            EXPECT_EQ(responder().Menus().back().items, c.items) << c.what;
            EXPECT_EQ(responder().Menus().back().ids, c.ids) << c.what;
        }
        EXPECT_EQ(card->m_nSelectedId, c.selected) << c.what;
    }

    // Each menu runs its own commands: the plant and the site that no marker
    // carries, the report of the vehicle under the cursor, the waybills.
    responder().QueueMenuChoice("厂区位置");
    card->OnRButtonDown(plant.center());
    responder().QueueMenuChoice("工地位置");
    card->OnRButtonDown(site.center());
    EXPECT_EQ(
        responder().BoxTexts(), (std::vector<std::string> { "未在标注表中找到该厂区！", "未在标注表中找到该工地！" }));
    std::vector<std::string> opened;
    const auto record = [&opened](CUIWnd& wnd) {
        opened.push_back(dynamic_cast<CReportDlg*>(&wnd) ? "report"
                : dynamic_cast<CWaybillDlg*>(&wnd)       ? "waybills"
                                                         : "?");
        wnd.EndDialog(IDCANCEL);
    };
    responder().QueueModal(record);
    responder().QueueMenuChoice("车辆报告");
    card->OnRButtonDown(atSite->geometry().center());
    EXPECT_EQ(card->m_nSelectedId, 102);
    responder().QueueModal(record);
    responder().QueueMenuChoice("运输单管理");
    card->OnRButtonDown(work.center());
    EXPECT_EQ(opened, (std::vector<std::string> { "report", "waybills" }));
}

struct MenuCase {
    const char* state;
    std::vector<std::string> items;
};

TEST_F(BoardTest, IconMenusFollowTheVehicleState)
{
    const MenuCase cases[] = {
        { "空闲", { "派单", "排序", "设置为维修状态", "查看车辆位置", "车辆报告", "删除车辆" } },
        { "维修中", { "设置为正常状态", "查看车辆位置", "车辆报告", "删除车辆" } },
        { "执行中", { "查看车辆位置", "回车", "取消出车", "车辆报告", "删除车辆" } },
        { "离线", { "查看车辆位置", "车辆报告", "删除车辆" } },
    };
    VehicleRecord* v = AddVehicle("101", "7", "");
    CMyStatic icon;
    icon.SetRecords(&plantRecords);
    icon.Create(board, QRect(5, 5, 22, 22), 5001);
    icon.m_strVehicleId = "101";
    for (const MenuCase& c : cases) {
        v->state = c.state;
        icon.OnRButtonDown(QPoint(3, 3));
        ASSERT_FALSE(responder().Menus().empty());
        EXPECT_EQ(responder().Menus().back().items, c.items) << c.state;
    }
    // A vehicle that is gone opens no menu.
    const std::size_t menus = responder().Menus().size();
    icon.m_strVehicleId = "999";
    icon.OnRButtonDown(QPoint(3, 3));
    EXPECT_EQ(responder().Menus().size(), menus);
}

TEST_F(BoardTest, ReturnFromAnIconOnNoCardSaysSo)
{
    AddVehicle("101", "7", "执行中");
    CMyStatic icon;
    icon.SetRecords(&plantRecords);
    icon.Create(board, QRect(5, 5, 22, 22), 5001);
    icon.m_strVehicleId = "101";
    responder().QueueMenuChoice("回车");
    icon.OnRButtonDown(QPoint(3, 3));
    EXPECT_EQ(responder().BoxTexts().back(), "该车未找到所属任务，不能完成回车操作");
}

TEST_F(BoardTest, DispatchOfAVehicleWithoutInternalNumberAsksAndStops)
{
    AddVehicle("101", "", "空闲");
    CMyStatic icon;
    icon.SetRecords(&plantRecords);
    icon.Create(board, QRect(5, 5, 22, 22), 5001);
    icon.m_strVehicleId = "101";
    responder().QueueBoxAnswer(IDNO);
    icon.OnDispatch();
    ASSERT_EQ(responder().Boxes().size(), 1u);
    EXPECT_EQ(responder().Boxes()[0].text, "不是内部车辆，是否添加内部编号");
    EXPECT_EQ(responder().ModalCount(), 0);
}

class ReceiptTest : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        ASSERT_TRUE(server.Start());
        g_strScheduleUrl
            = "http://127.0.0.1:" + std::to_string(server.HttpPort()) + "/Tarnel/vehiclescheduleAction.action";
        g_strKey = server.OpenSession();
        g_strCreater = "dispatcher";
        g_strUserType = "1";
        g_strPID = "3";
    }
    void TearDown() override
    {
        server.Stop();
        BoardTest::TearDown();
    }
    sim::SimServer server;
};

TEST_F(ReceiptTest, OneKeyReceiptSendsOnlyForFinishedErpTasks)
{
    AddVehicle("101", "1", "执行中", "A");
    AddVehicle("102", "2", "执行中", "B");
    TaskRecord* a = AddTaskWithCard("A", "", "ERP"); // only finished icons
    TaskRecord* b = AddTaskWithCard("B", "", "ERP"); // a vehicle on its way first
    AddTaskWithCard("C", ""); // not a plant-ERP task
    AddTaskWithCard("D", "", "ERP"); // no icon at all
    CMyStatic* done = a->card->AddVehicleIcon(*FindVehicle("101"));
    done->m_nPhase = 0;
    CMyStatic* onWay = b->card->AddVehicleIcon(*FindVehicle("102"));
    onWay->m_nPhase = 1;
    b->card->AddVehicleIcon(*AddVehicle("103", "3", "执行中", "B"))->m_nPhase = 0;

    board->OnOneKeyReceipt();

    const std::vector<sim::Request> sent = server.HttpRequests("task_concrte", "2");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].json["body"]["rwd_ID"].asString(), "A");
    EXPECT_EQ(sent[1].json["body"]["rwd_ID"].asString(), "D");
    EXPECT_EQ(sent[0].json["key"].asString(), g_strKey);
    EXPECT_EQ(sent[0].json["body"]["creater"].asString(), "dispatcher");
    EXPECT_EQ(sent[0].json["body"]["PID"].asString(), "3");
    EXPECT_EQ(sent[0].path, "/Tarnel/vehiclescheduleAction.action");
    EXPECT_TRUE(a->card->m_vecIcons.empty());
    EXPECT_EQ(b->card->m_vecIcons.size(), 2u); // nothing removed behind the vehicle on its way
    EXPECT_TRUE(responder().Boxes().empty()); // the outcome is not shown
}

// The main window with a card of a task that nobody sees (the board is not
// shown) and position reports over the push connection.
class HiddenCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        kit::TestResponder::Get()->Reset();
        kit::TestResponder::Get()->SetExeFolder(m_folder.path().toStdString());
        FreeAllRecords();
        sim::SimServer::Options options;
        options.pushOnReady = false;
        m_sim = std::make_unique<sim::SimServer>(sim::Fixture::SmallPlant(), options);
        ASSERT_TRUE(m_sim->Start());
        g_strBoxName = "调度";
        m_wnd = std::make_unique<CMainWnd>();
        ASSERT_TRUE(m_wnd->CreateTopLevel("Quorlen_web"));
        theApp.m_pMainWnd = m_wnd.get();
        g_pPushSocket = NewPushSocket(*m_wnd);
        ASSERT_TRUE(g_pPushSocket->Connect("127.0.0.1", m_sim->PushPort()));
        ASSERT_TRUE(m_sim->WaitForPushConnection());
    }
    void TearDown() override
    {
        DeletePushSocket();
        theApp.m_pMainWnd = nullptr;
        m_wnd.reset();
        QApplication::processEvents();
        FreeAllRecords();
        m_sim->Stop();
        kit::TestResponder::Get()->Reset();
    }

    // A report of vehicle 101 away from every marker, pushed and handled.
    bool Report(const std::string& gpstime, const std::string& posinfo)
    {
        Json::Value body;
        body["id"] = "101";
        body["code"] = "浙A101";
        body["gpstime"] = gpstime;
        body["recvtime"] = gpstime + ".5";
        body["lat"] = "30.050000";
        body["lng"] = "120.050000";
        body["states"] = "ACC熄火";
        body["dir"] = "90";
        body["posinfo"] = posinfo;
        body["veo"] = "30";
        body["av"] = "1";
        return m_sim->Push("1007", body) && m_sim->WaitUntil([&] {
            const VehicleRecord* v = FindVehicle("101");
            return v && v->gpstime == gpstime;
        });
    }

    QTemporaryDir m_folder;
    std::unique_ptr<sim::SimServer> m_sim;
    std::unique_ptr<CMainWnd> m_wnd;
};

// A card that nobody sees is filled when it is looked at: a read of its
// icon's tip or place, or of its texts, right after a report gives what the
// report brought; showing the board shows the card as it is now.
TEST_F(HiddenCardTest, AHiddenCardIsFilledWhenItIsReadOrShown)
{
    AddMarker("11", "一号厂区", "0");
    TaskRecord* t = AddTask("T1", "11");
    ASSERT_NE(CTaskCardWnd::CreateForTask(*t, m_wnd->m_pDispatchBoard->Records()), nullptr);
    CTaskCardWnd* card = t->card.get();
    VehicleRecord* v = AddVehicle("101", "7", "执行中", "T1");
    CMyStatic* icon = card->AddVehicleIcon(*v);
    ASSERT_NE(icon, nullptr);
    icon->m_nPhase = 1;
    icon->m_nProgress = 0;
    ASSERT_FALSE(card->isVisible());

    // The tip read right after the report.
    ASSERT_TRUE(Report("2026-12-16 08:00:30", "滨江路12号"));
    EXPECT_TRUE(card->HasPendingFill());
    const std::string tip = icon->Tip();
    EXPECT_NE(tip.find("GPS时间:2026-12-16 08:00:30"), std::string::npos) << tip;
    EXPECT_NE(tip.find("车辆状态:ACC熄火"), std::string::npos) << tip;
    EXPECT_NE(tip.find("GPS位置:滨江路12号"), std::string::npos) << tip;
    EXPECT_FALSE(card->HasPendingFill());
    QWidget expected;
    kit::SetToolTip(&expected, tip, 200);
    EXPECT_EQ(icon->toolTip().toStdString(), expected.toolTip().toStdString());

    // The place and the texts read after a fill that waits: the truck half
    // way, the delivered volume up.
    EXPECT_EQ(icon->Place(), QRect(3, 20, 22, 22)); // waiting at the plant
    icon->m_nProgress = 50;
    t->Complete = "20";
    ASSERT_TRUE(Report("2026-12-16 08:00:40", "滨江路14号"));
    EXPECT_TRUE(card->HasPendingFill());
    EXPECT_EQ(card->GetDlgItemText(IDC_STA_QUORLEN_JF_N), "20");
    EXPECT_EQ(card->GetDlgItemText(IDC_STA_QUORLEN_JD_N), "50.0%");
    const QRect bar = card->GetDlgItem(IDC_PRG_QUORLEN_JINDU)->geometry();
    EXPECT_EQ(icon->Place().topLeft(), QPoint(bar.left() + bar.width() / 2, bar.bottom() + 1 - 34)); // above the bar

    // Another report, then the board shown: the card as the report left it.
    t->Complete = "30";
    ASSERT_TRUE(Report("2026-12-16 08:01:00", "江南大道8号"));
    EXPECT_TRUE(card->HasPendingFill());
    m_wnd->resize(1400, 900);
    m_wnd->show();
    m_wnd->OpenDispatchPage();
    QApplication::processEvents();
    ASSERT_TRUE(card->isVisible());
    EXPECT_FALSE(card->HasPendingFill());
    EXPECT_TRUE(icon->isVisible());
    EXPECT_TRUE(icon->toolTip().contains(QStringLiteral("GPS时间:2026-12-16 08:01:00")));
    EXPECT_TRUE(icon->toolTip().contains(QStringLiteral("GPS位置:江南大道8号")));
    EXPECT_EQ(card->CUIWnd::GetDlgItemText(IDC_STA_QUORLEN_JF_N), "30");
    EXPECT_EQ(card->CUIWnd::GetDlgItemText(IDC_STA_QUORLEN_JD_N), "75.0%");
    EXPECT_FALSE(card->grab().isNull());
}

// Each way of reading a hidden card's state brings it up to date first: the
// kit's reads through the window base, the progress bar's position, the
// icon's tip and place; a card the panel shows is presented once, with one
// trace line for its truck.
TEST_F(HiddenCardTest, EveryReadOfAHiddenCardGoesThroughItsFill)
{
    AddMarker("11", "一号厂区", "0");
    m_wnd->resize(1400, 900);
    m_wnd->show();
    m_wnd->OpenDispatchPage();
    QApplication::processEvents();
    // Seven tasks: the seventh card is on page 2, hidden.
    TaskRecord* t = nullptr;
    for (int i = 1; i <= 7; ++i) {
        t = AddTask("T" + std::to_string(i), "11");
        ASSERT_NE(CTaskCardWnd::CreateForTask(*t, m_wnd->m_pDispatchBoard->Records()), nullptr);
    }
    CDispatchBoardWnd* board = m_wnd->m_pDispatchBoard;
    board->RelayoutCards();
    CTaskCardWnd* card = t->card.get();
    ASSERT_FALSE(card->isVisible());
    VehicleRecord* v = AddVehicle("101", "7", "执行中", "T7");
    CMyStatic* icon = card->AddVehicleIcon(*v);
    icon->m_nPhase = 1;
    icon->m_nProgress = 50;

    struct Read {
        const char* way;
        std::function<void()> read;
    };
    CUIWnd* window = card;
    const Read reads[] = {
        { "text", [&] { EXPECT_EQ(window->GetDlgItemText(IDC_STA_QUORLEN_JF_N), t->Complete.str()); } },
        { "number", [&] { EXPECT_EQ(window->GetDlgItemInt(IDC_STA_QUORLEN_YFCC_N), 3); } },
        { "progress",
            [&] {
                auto* bar = window->GetDlgItemAs<CProgressCtrl>(IDC_PRG_QUORLEN_JINDU);
                ASSERT_NE(bar, nullptr);
                EXPECT_EQ(bar->GetPos(), ReadLeadingInt(t->Complete.str()) * 100 / 40);
            } },
        { "tip", [&] { EXPECT_NE(icon->Tip().find("GPS位置:" + v->posinfo.str()), std::string::npos); } },
        { "place",
            [&] {
                EXPECT_EQ(icon->Place().top(), card->GetDlgItem(IDC_PRG_QUORLEN_JINDU)->geometry().bottom() + 1 - 34);
            } },
    };
    int n = 0;
    for (const Read& r : reads) {
        t->Complete = std::to_string(10 + 2 * n);
        ASSERT_TRUE(Report("2026-12-16 08:0" + std::to_string(n) + ":00", "滨江路" + std::to_string(n) + "号"));
        ASSERT_TRUE(card->HasPendingFill()) << r.way;
        r.read();
        EXPECT_FALSE(card->HasPendingFill()) << r.way;
        ++n;
    }

    // Pending again, then shown by the page move: one fill, one trace line.
    ASSERT_TRUE(Report("2026-12-16 08:09:00", "江南大道8号"));
    ASSERT_TRUE(card->HasPendingFill());
    const auto traceLines = [] {
        FlushLogs();
        std::ifstream in(TraceLogPath(), std::ios::binary);
        int count = 0;
        for (std::string line; std::getline(in, line);)
            count += line.find("TEST浙A101,") != std::string::npos;
        return count;
    };
    const int before = traceLines();
    board->OnNextPage();
    ASSERT_TRUE(card->isVisible());
    EXPECT_FALSE(card->HasPendingFill());
    EXPECT_EQ(traceLines(), before + 1);
}

// The board as drawn: every vehicle icon shows, at its place on its card,
// the truck bitmap of its kind and motion (the top rows, above the
// internal number written over it).
// The internal number reads on every truck's colour: around its digits
// the grabbed pixels are the light plate and the dark figures, and three
// digits fit inside the icon.
TEST_F(BoardTest, AnIconsNumberReadsOnEveryColour)
{
    for (int bitmap = 173; bitmap <= 201; ++bitmap) {
        if (bitmap > 181 && bitmap < 193)
            continue;
        CMyStatic icon;
        icon.SetRecords(&plantRecords);
        icon.Create(board, QRect(0, 0, 22, 22), 1);
        icon.SetBitmap(kit::CachedBitmap(bitmap));
        icon.SetText("004");
        const QImage shot = icon.grab().toImage();
        int light = 0;
        int dark = 0;
        int total = 0;
        int darkLeft = 22;
        int darkRight = -1;
        for (int y = 7; y <= 14; ++y) {
            for (int x = 0; x < 22; ++x) {
                const int lum = qGray(shot.pixel(x, y));
                if (x >= 4 && x <= 17) {
                    ++total;
                    light += lum > 190;
                    dark += lum < 90;
                }
                // The figures are darker than anything of the truck's colour
                // left around the plate.
                if (lum < 60 && x > 0 && x < 21) {
                    darkLeft = std::min(darkLeft, x);
                    darkRight = std::max(darkRight, x);
                }
            }
        }
        EXPECT_GE(light * 5, total) << "the plate behind the number, bitmap " << bitmap;
        EXPECT_GE(dark * 10, total) << "the figures, bitmap " << bitmap;
        EXPECT_GE(darkLeft, 1) << bitmap;
        EXPECT_LE(darkRight, 20) << bitmap;
    }
}

TEST_F(BoardTest, DrawnBoardShowsEachTruckInItsColourAtItsPlace)
{
    AddMarker("11", "一号厂区", "0");
    AddMarker("31", "滨江花园工地", "1");
    const struct {
        const char* motion;
        int bitmap;
    } motions[] = { { "运行", 179 }, { "停止", 176 }, { "怠速", 173 }, { "卸过料", 178 }, { "异常", 180 },
        { "反转", 177 }, { "未知", 181 } };
    std::vector<std::pair<CMyStatic*, int>> shown; // icon, its bitmap
    for (int i = 1; i <= 3; ++i) {
        TaskRecord* t = AddTaskWithCard("2024" + std::to_string(i), "11");
        for (int k = 0; k < 5; ++k) {
            const std::string id = std::to_string(100 * i + k);
            VehicleRecord* v = AddVehicle(id, std::to_string(10 * i + k), "执行中", t->bianhao);
            const auto& motion = motions[(i + k) % 7];
            v->motionState = motion.motion;
            int bitmap = motion.bitmap;
            if (k == 4) {
                v->carType = "泵车";
                bitmap = 175;
            }
            CMyStatic* icon = t->card->AddVehicleIcon(*v);
            icon->m_nPhase = k % 2 ? 2 : 1;
            icon->m_nProgress = k == 0 ? 0 : k == 4 ? 100 : 20 * k;
            shown.emplace_back(icon, bitmap);
        }
    }
    board->UpdatePageLabel();
    board->RelayoutCards();
    QApplication::processEvents();
    const QImage shot = board->grab().toImage();

    for (const auto& [icon, bitmap] : shown) {
        ASSERT_TRUE(icon->isVisible()) << icon->m_strVehicleId;
        const QImage truck = kit::CachedBitmap(bitmap).toImage();
        ASSERT_FALSE(truck.isNull()) << bitmap;
        const QPoint at = icon->mapTo(board, QPoint(0, 0));
        int differing = 0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 22; ++x)
                differing += shot.pixelColor(at + QPoint(x, y)) != truck.pixelColor(x, y);
        EXPECT_EQ(differing, 0) << icon->m_strVehicleId << " should show bitmap " << bitmap;
    }
    // Two icons of different colours differ on the board too.
    const QPoint first = shown[0].first->mapTo(board, QPoint(0, 0));
    const QPoint second = shown[1].first->mapTo(board, QPoint(0, 0));
    ASSERT_NE(shown[0].second, shown[1].second);
    EXPECT_NE(shot.copy(QRect(first, QSize(22, 3))), shot.copy(QRect(second, QSize(22, 3))));
}

} // namespace
