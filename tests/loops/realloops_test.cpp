// The commands of the board's menus with their real nested loops, against
// the simulated server. Each popup menu, message box and modal window runs
// its own loop, as for a dispatcher, and is answered from inside it with
// real mouse and key events. While one of them is open, the server pushes
// what removes or rebuilds the icon or card it was opened from (the truck's
// state change, the task's delete notice), or the client reloads or logs
// out; then the loop is answered. The client lives on and does what is left.
#include "common/loopanswers.h"
#include "common/smallplantsession.h"

#include "app/clientapp.h"
#include "app/loginwnd.h"
#include "app/mainwnd.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/confini.h"
#include "app/net/session.h"
#include "dispatch/carstatewnd.h"
#include "dispatch/mystatic.h"
#include "dispatch/taskcardwnd.h"
#include "kit/clock.h"
#include "kit/controlutil.h"
#include "kit/listctrl.h"
#include "kit/seams.h"
#include "kit/testresponder.h"
#include "res/resource.h"
#include "sim/simserver.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// An idle truck at the plant, on no card, and a task of the small plant with
// no truck on its way: it can be dispatched to and receipted.
const char kTruck[] = "103";
const char kTask[] = "20261216002";
// A task with a truck on it.
const char kBusyTask[] = "20261216001";
const char kBusyTruck[] = "101";
// What the server says of a request it refuses; the box of a refusal shows it.
const char kRefusal[] = "车辆正在使用";

// Where the command is opened from.
enum class Owner {
    StripIcon, // the idle truck's icon in the vehicle strip
    CardPlant, // the plant picture of the task's card
    CardIcon, // the busy truck's icon on its task's card
};

// What happens while a loop is open.
enum class Change {
    OwnerLeaves, // the icon's truck changes state and leaves the strip or the card
    TaskDeleted, // the card's task is deleted by a change notice
    TaskDone, // the server's own notice of the command just taken (receipt, dispatch) is handled
    Reload, // the full reload of the records
    Logout, // the dispatcher logs out (the logout waits for the loops)
    LinkLost, // the server closes the push connection (the new login waits for the loops)
};

// How a loop is answered.
enum class Answer {
    Close, // a box's Escape, a window's close
    Ok, // a box's first button
    DispatchTask, // the vehicle dispatch window: kTask, 9 m³, "派车"
    Confirm, // the receipt window's "确认"
};

struct LoopCase {
    const char* name;
    Owner owner;
    const char* item; // the menu item chosen
    std::size_t changeIn; // 0 the menu, 1 the first loop the command opens, ...
    Change change;
    std::vector<Answer> answers; // for the loops the command opens, in order; then Close
    std::vector<std::string> loops; // the loops that ran: "menu", a box's text, a window's class
    const char* request = nullptr; // a request the command sent ("obj/dotype"), if it still does
    const char* refused = nullptr; // a request the server refuses with kRefusal ("obj/dotype")
};

void PrintTo(const LoopCase& c, std::ostream* os)
{
    *os << c.name;
}

class RealLoops : public ::testing::TestWithParam<LoopCase>, protected SmallPlantSession {
protected:
    void SetUp() override { StartSmallPlant(); }
    void TearDown() override { StopSmallPlant(); }

    bool LogIn()
    {
        if (!LogInToSmallPlant()) {
            ADD_FAILURE() << "no login; boxes: " << ::testing::PrintToString(responder().BoxTexts());
            return false;
        }
        EXPECT_TRUE(m_sim->WaitUntil([] { return CardOf(kTask) && CardOf(kBusyTask); }, 10000ms));
        EXPECT_TRUE(m_sim->WaitUntil([] { return CardOf(kBusyTask)->FindVehicleIcon(kBusyTruck); }, 10000ms));
        return !::testing::Test::HasFailure();
    }

    // A right-click at a place of a widget, through its window as the
    // window system delivers it.
    static void RightClick(QWidget* widget, const QPoint& pos)
    {
        QWidget* top = widget->window();
        QWindow* window = top->windowHandle();
        ASSERT_NE(window, nullptr);
        const QPoint at = widget->mapTo(top, pos);
        QTest::mousePress(window, Qt::RightButton, {}, at);
        QTest::mouseRelease(window, Qt::RightButton, {}, at);
    }

    // The loop's name for the record.
    static std::string NameOf(QWidget& loop)
    {
        if (qobject_cast<QMenu*>(&loop))
            return "menu";
        if (auto* box = qobject_cast<QMessageBox*>(&loop))
            return kit::ToUtf8(box->text());
        return loop.metaObject()->className();
    }

    void Apply(Change change)
    {
        switch (change) {
        case Change::OwnerLeaves: {
            const std::string truck = GetParam().owner == Owner::CardIcon ? kBusyTruck : kTruck;
            QPointer<QWidget> owner = m_owner;
            m_sim->EditFixture([&](sim::Fixture& f) {
                for (sim::Vehicle& v : f.vehicles)
                    if (v.id == truck) {
                        v.state = "维修中";
                        v.rwdID.clear();
                    }
                f.notes.erase(std::remove_if(f.notes.begin(), f.notes.end(),
                                  [&](const sim::TransportNote& n) { return n.vhcID == truck; }),
                    f.notes.end());
            });
            ASSERT_TRUE(m_sim->PushStateChange(truck));
            EXPECT_TRUE(m_sim->WaitUntil([&] { return !owner || owner->isHidden(); }, 10000ms))
                << "the icon left while the loop ran";
            break;
        }
        case Change::TaskDeleted: {
            const std::string task = m_task;
            m_sim->EditFixture([&](sim::Fixture& f) {
                f.tasks.erase(std::remove_if(f.tasks.begin(), f.tasks.end(),
                                  [&](const sim::Task& t) { return t.bianhao == task; }),
                    f.tasks.end());
            });
            ASSERT_TRUE(m_sim->PushChangeNotice("taskConcrete", "del", task));
            EXPECT_TRUE(m_sim->WaitUntil([&] { return !FindTask(g_pTaskHead, task); }, 10000ms));
            break;
        }
        case Change::TaskDone:
            // The notice the server sent while the command's request ran.
            EXPECT_TRUE(m_sim->WaitUntil([&] { return !m_owner || m_owner->isHidden(); }, 10000ms))
                << "the owner was removed while the loop ran";
            break;
        case Change::Reload:
            Main()->ReloadAllData();
            break;
        case Change::Logout:
            Main()->OnLogout();
            break;
        case Change::LinkLost:
            m_sim->ClosePushConnections();
            // Seen inside the loop; the logout waits for it to end.
            EXPECT_TRUE(m_sim->WaitUntil([] { return Main()->HasTimer(CMainWnd::kReloginTimer); }, 10000ms));
            EXPECT_FALSE(g_strKey.empty()) << "logged out under an open loop";
            break;
        }
    }

    void Answer(::Answer answer, QWidget& loop)
    {
        switch (answer) {
        case ::Answer::Close:
            // A box by Escape; a window as the window manager closes it
            // (some take no Escape).
            if (qobject_cast<QMessageBox*>(&loop))
                QTest::keyClick(&loop, Qt::Key_Escape);
            else
                loop.close();
            break;
        case ::Answer::Ok: {
            auto* box = qobject_cast<QMessageBox*>(&loop);
            ASSERT_NE(box, nullptr) << NameOf(loop);
            ASSERT_FALSE(box->buttons().isEmpty());
            QAbstractButton* first = box->buttons().front();
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::AcceptRole || box->buttonRole(b) == QMessageBox::YesRole)
                    first = b;
            QTest::mouseClick(first, Qt::LeftButton);
            break;
        }
        case ::Answer::DispatchTask: {
            auto* wnd = qobject_cast<CUIWnd*>(&loop);
            ASSERT_NE(wnd, nullptr) << NameOf(loop);
            auto* pTasks = wnd->GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_QUORLEN_CAR_TABLE);
            ASSERT_NE(pTasks, nullptr);
            for (int i = 0; i < pTasks->GetItemCount(); ++i)
                if (pTasks->GetItemText(i, 0) == std::string("RWD") + kTask)
                    QTest::mouseClick(pTasks->viewport(), Qt::LeftButton, {}, pTasks->GetSubItemRect(i, 1).center());
            wnd->SetDlgItemText(IDC_EDT_fangliang, "9");
            QTest::mouseClick(wnd->GetDlgItem(IDC_BTN_QUORLEN_PAICHE_BUTTON), Qt::LeftButton);
            break;
        }
        case ::Answer::Confirm: {
            auto* wnd = qobject_cast<CUIWnd*>(&loop);
            ASSERT_NE(wnd, nullptr) << NameOf(loop);
            QTest::mouseClick(wnd->GetDlgItem(IDC_BTN_2), Qt::LeftButton);
            break;
        }
        }
    }

    // A driver for each loop that may open: it records the loop, plays the
    // case's change in its loop, and answers.
    void QueueDrivers()
    {
        for (std::size_t i = 0; i < 8; ++i) {
            responder().QueueLoopDriver([this](QWidget& loop) {
                const LoopCase& c = GetParam();
                const std::size_t index = m_loops.size();
                m_loops.push_back(NameOf(loop));
                QPointer<QWidget> guard(&loop);
                if (index == c.changeIn) {
                    Apply(c.change);
                    // The loop goes on a moment: what the change queued is done.
                    QCoreApplication::processEvents();
                }
                ASSERT_TRUE(guard) << "the loop's widget went with its owner";
                // A window that shows the task closes itself when the task goes.
                if (!guard->isVisible()) {
                    m_loops.back() += " closed itself";
                    return;
                }
                if (index == 0) {
                    auto* menu = qobject_cast<QMenu*>(guard.data());
                    ASSERT_NE(menu, nullptr) << "the command opens with its menu";
                    if (testloops::ClickMenuItem(*menu, c.item))
                        return;
                    ADD_FAILURE() << "the menu has no " << c.item;
                    kit::EndLoop(*menu);
                    return;
                }
                Answer(index - 1 < c.answers.size() ? c.answers[index - 1] : ::Answer::Close, *guard);
                // A loop the case did not expect is closed all the same.
                if (guard && guard->isVisible() && HasFatalFailure())
                    kit::EndLoop(*guard);
            });
        }
    }

    QPointer<QWidget> m_owner; // the icon or card the command was opened from
    std::string m_task; // the task of the card
    std::vector<std::string> m_loops;
};

TEST_P(RealLoops, TheClientLivesOnWhenTheOwnerGoesInALoop)
{
    const LoopCase& c = GetParam();
    ASSERT_TRUE(LogIn());
    Main()->OpenDispatchPage();
    m_sim->ClearRequests();

    QWidget* pAt = nullptr;
    QPoint at;
    switch (c.owner) {
    case Owner::StripIcon:
        pAt = StripIconOf(kTruck);
        ASSERT_NE(pAt, nullptr) << "the idle truck is in the strip";
        at = QPoint(11, 11);
        m_owner = pAt;
        m_task = kTask;
        break;
    case Owner::CardPlant:
        pAt = CardOf(kTask);
        ASSERT_TRUE(pAt->isVisible());
        at = CardOf(kTask)->GetDlgItem(IDC_WL_PIC_QUORLEN_START)->geometry().center();
        m_owner = pAt;
        m_task = kTask;
        break;
    case Owner::CardIcon:
        pAt = CardOf(kBusyTask)->FindVehicleIcon(kBusyTruck);
        ASSERT_NE(pAt, nullptr);
        ASSERT_TRUE(pAt->isVisible());
        at = QPoint(11, 11);
        m_owner = c.change == Change::TaskDeleted ? static_cast<QWidget*>(CardOf(kBusyTask)) : pAt;
        m_task = kBusyTask;
        break;
    }

    if (c.refused) {
        const std::string refused = c.refused;
        const std::size_t slash = refused.find('/');
        m_sim->ScriptHttp(refused.substr(0, slash), refused.substr(slash + 1), sim::HttpReply::Refusal(kRefusal));
    }
    responder().SetRealLoops(true);
    QueueDrivers();
    RightClick(pAt, at);
    // Every loop has ended; the deferred work is done and the loop that is
    // left is the test's own.
    ASSERT_TRUE(m_sim->WaitUntil([] { return kit::ModalDepth() == 0; }, 10000ms));
    QTest::qWait(0);
    EXPECT_EQ(m_loops, c.loops);
    if (c.request) {
        const std::string request = c.request;
        const std::size_t slash = request.find('/');
        EXPECT_TRUE(m_sim->WaitForHttp(request.substr(0, slash), request.substr(slash + 1)).has_value()) << c.request;
    }
    responder().SetRealLoops(false);
    if (c.change == Change::LinkLost) {
        // Once the loops have ended, the client is on its way to a new login.
        EXPECT_TRUE(m_sim->WaitUntil([] { return g_strKey.empty() && !g_pTaskHead; }, 10000ms));
        EXPECT_TRUE(Main()->HasTimer(CMainWnd::kReloginTimer));
        EXPECT_TRUE(Main()->State().bReconnect);
    }

    // The client is still whole: the board and the strip are drawn again,
    // and a logout and a login go through.
    if (c.change != Change::Logout) {
        Main()->m_pCarState->RefreshIcons();
        Main()->OnLogout();
    }
    QTest::qWait(0);
    EXPECT_EQ(g_pTaskHead, nullptr) << "logged out";
    m_sim->ClearRequests();
    Main()->m_pLoginWnd->SendCommand(IDC_BTN_LOGIN_SUBMIT);
    EXPECT_TRUE(m_sim->WaitUntil([] { return g_pTaskHead && g_pTaskHead->card; }, 10000ms)) << "logged in again";
}

const char kDispatched[] = "派车成功";
const char kReceipted[] = "回单成功";
const char kSorted[] = "排序成功！";

const LoopCase kCases[] = {
    // "派单" of the strip's idle truck: the menu, the vehicle dispatch window,
    // "派车成功" and the dispatch results.
    { "DispatchTruckLeavesInTheMenu", Owner::StripIcon, "派单", 0, Change::OwnerLeaves, { Answer::DispatchTask },
        { "menu", "CVehicleDispatchDlg", "车辆维修中，不能派车" }, nullptr },
    { "DispatchTruckLeavesInTheWindow", Owner::StripIcon, "派单", 1, Change::OwnerLeaves, { Answer::DispatchTask },
        { "menu", "CVehicleDispatchDlg", "车辆维修中，不能派车" }, nullptr },
    { "DispatchTruckLeavesAtSuccess", Owner::StripIcon, "派单", 2, Change::TaskDone,
        { Answer::DispatchTask, Answer::Ok, Answer::Close },
        { "menu", "CVehicleDispatchDlg", kDispatched, "CReceiptDlg" }, "yunshuguanli/1" },
    { "DispatchTaskDeletedInTheWindow", Owner::StripIcon, "派单", 1, Change::TaskDeleted, { Answer::DispatchTask },
        { "menu", "CVehicleDispatchDlg" }, nullptr },
    { "DispatchReloadInTheWindow", Owner::StripIcon, "派单", 1, Change::Reload,
        { Answer::DispatchTask, Answer::Ok, Answer::Close },
        { "menu", "CVehicleDispatchDlg", kDispatched, "CReceiptDlg" }, "yunshuguanli/1" },
    { "DispatchLogoutInTheWindow", Owner::StripIcon, "派单", 1, Change::Logout,
        { Answer::DispatchTask, Answer::Ok, Answer::Close },
        { "menu", "CVehicleDispatchDlg", kDispatched, "CReceiptDlg" }, "yunshuguanli/1" },
    { "DispatchLinkLostInTheWindow", Owner::StripIcon, "派单", 1, Change::LinkLost,
        { Answer::DispatchTask, Answer::Ok, Answer::Close },
        { "menu", "CVehicleDispatchDlg", kDispatched, "CReceiptDlg" }, "yunshuguanli/1" },
    // "排序" of the strip's idle truck.
    { "SortTruckLeavesInTheMenu", Owner::StripIcon, "排序", 0, Change::OwnerLeaves, { Answer::Ok }, { "menu", kSorted },
        "sorttime/1" },
    { "SortTruckLeavesAtSuccess", Owner::StripIcon, "排序", 1, Change::OwnerLeaves, { Answer::Ok }, { "menu", kSorted },
        "sorttime/1" },
    { "SortLogoutAtSuccess", Owner::StripIcon, "排序", 1, Change::Logout, { Answer::Ok }, { "menu", kSorted },
        "sorttime/1" },
    // "回单" of the card: the receipt window, "确认", "回单成功"; the receipt's
    // own delete notice removes the card while that box is open.
    { "ReceiptCardGoesAtSuccess", Owner::CardPlant, "回单", 2, Change::TaskDone, { Answer::Confirm, Answer::Ok },
        { "menu", "CReceiptDlg", kReceipted }, "task_concrte/2" },
    { "ReceiptTaskDeletedInTheMenu", Owner::CardPlant, "回单", 0, Change::TaskDeleted, {}, { "menu" }, nullptr },
    { "ReceiptTaskDeletedInTheWindow", Owner::CardPlant, "回单", 1, Change::TaskDeleted, { Answer::Confirm },
        { "menu", "CReceiptDlg", "任务单不存在" }, "task_concrte/2" },
    { "ReceiptReloadAtSuccess", Owner::CardPlant, "回单", 2, Change::Reload, { Answer::Confirm, Answer::Ok },
        { "menu", "CReceiptDlg", kReceipted }, "task_concrte/2" },
    { "ReceiptLogoutAtSuccess", Owner::CardPlant, "回单", 2, Change::Logout, { Answer::Confirm, Answer::Ok },
        { "menu", "CReceiptDlg", kReceipted }, "task_concrte/2" },
    { "ReceiptLinkLostAtSuccess", Owner::CardPlant, "回单", 2, Change::LinkLost, { Answer::Confirm, Answer::Ok },
        { "menu", "CReceiptDlg", kReceipted }, "task_concrte/2" },
    // The card's other windows.
    { "CardDispatchTaskDeletedInTheMenu", Owner::CardPlant, "派车", 0, Change::TaskDeleted, {}, { "menu" }, nullptr },
    { "CardDispatchTaskDeletedInTheWindow", Owner::CardPlant, "派车", 1, Change::TaskDeleted, {},
        { "menu", "CTaskDispatchDlg" }, nullptr },
    { "TaskViewTaskDeletedInTheWindow", Owner::CardPlant, "任务查看", 1, Change::TaskDeleted, {},
        { "menu", "CTask_situation closed itself" }, nullptr },
    { "TaskReportTaskDeletedInTheWindow", Owner::CardPlant, "任务报告", 1, Change::TaskDeleted, {},
        { "menu", "CReportDlg" }, nullptr },
    { "DispatchResultsReloadInTheWindow", Owner::CardPlant, "派车结果", 1, Change::Reload, {},
        { "menu", "CReceiptDlg" }, nullptr },
    // The truck's icon on its card.
    { "ReturnTruckLeavesAtSuccess", Owner::CardIcon, "回车", 1, Change::TaskDone, { Answer::Ok },
        { "menu", "回车完成！" }, "schedule/1" },
    { "ReturnTaskDeletedInTheMenu", Owner::CardIcon, "回车", 0, Change::TaskDeleted, { Answer::Ok },
        { "menu", "该车未找到所属任务，不能完成回车操作" }, nullptr },
    { "ReturnCardGoesAtSuccess", Owner::CardIcon, "回车", 1, Change::TaskDeleted, { Answer::Ok },
        { "menu", "回车完成！" }, "schedule/1" },
    { "CancelTripTruckLeavesAtSuccess", Owner::CardIcon, "取消出车", 1, Change::OwnerLeaves, { Answer::Ok },
        { "menu", "取消完成！" }, "schedule/2" },
    { "VehicleReportTaskDeletedInTheWindow", Owner::CardIcon, "车辆报告", 1, Change::TaskDeleted, {},
        { "menu", "CReportDlg" }, nullptr },
    // A refusal's box, with the server's msg or the command's own text.
    { "SortRefusedTruckLeavesAtTheBox", Owner::StripIcon, "排序", 1, Change::OwnerLeaves, { Answer::Ok },
        { "menu", kRefusal }, "sorttime/1", "sorttime/1" },
    { "SetRepairRefusedTruckLeavesAtTheBox", Owner::StripIcon, "设置为维修状态", 1, Change::OwnerLeaves, { Answer::Ok },
        { "menu", "设置状态失败1" }, "SetState/1", "SetState/1" },
    { "DeleteTruckRefusedLogoutAtTheBox", Owner::StripIcon, "删除车辆", 1, Change::Logout, { Answer::Ok },
        { "menu", kRefusal }, "vehicleDel/1", "vehicleDel/1" },
    { "ReturnRefusedTaskDeletedAtTheBox", Owner::CardIcon, "回车", 1, Change::TaskDeleted, { Answer::Ok },
        { "menu", kRefusal }, "schedule/1", "schedule/1" },
    { "CancelTripRefusedReloadAtTheBox", Owner::CardIcon, "取消出车", 1, Change::Reload, { Answer::Ok },
        { "menu", kRefusal }, "schedule/2", "schedule/2" },
};

INSTANTIATE_TEST_SUITE_P(Commands, RealLoops, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

} // namespace
