// The pages reach the main window only through the host and the links it
// sets: without them a page does nothing, and the board's links belong to
// the window that set them.
#include "app/loginwnd.h"
#include "app/model/plantrecords.h"
#include "app/model/records.h"
#include "app/net/mysocket.h"
#include "app/pagehost.h"
#include "app/pagesettings.h"
#include "dispatch/boardlinks.h"
#include "kit/testresponder.h"
#include "records/managetoolbarwnd.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>

#include <fstream>

#include <string>
#include <vector>

namespace {

TEST(PageHostTest, CallsThatAreNotSetDoNothingAndAnswerNothing)
{
    const PageHost host;
    host.ShowPage(0, 1);
    host.OpenRecordsPage();
    host.OpenMarkerPage();
    host.OpenMonitorPage();
    host.CheckMenuButton(IDC_RAD_MENU_USER, true);
    host.NoteOwnSave("client", "1");
    host.ReloadAllData();
    host.SetFormMode(2);
    host.SetTaskCount(3);
    host.AddTaskCount(1);
    host.AlarmsSeen();
    host.InfosSeen();
    host.ResetRecvBuffer();
    host.LoginSucceeded();
    host.Logout();
    host.LogoutQuietly();
    EXPECT_FALSE(host.EditSelectedRecord());
    EXPECT_FALSE(host.DeleteSelectedRecord());
    EXPECT_EQ(host.FormatVehicleLabel("1"), "");
    EXPECT_EQ(host.FormMode(), 0);
    EXPECT_FALSE(host.Reconnecting());
    EXPECT_EQ(host.NewPushSocket(), nullptr);
    std::string failure = "unchanged";
    EXPECT_FALSE(host.LoadAllData(&failure));
    EXPECT_EQ(failure, "unchanged");
}

// The board's links: the calls reach the host and the settings of the
// window that set them, and only that window takes them back.
TEST(PageHostTest, BoardLinksStayWithTheWindowThatSetThemLast)
{
    FreeAllRecords();
    std::vector<int> counts;
    PageHost older;
    PageHost newer;
    newer.setTaskCount = [&counts](int n) { counts.push_back(n); };
    PageSettings settings;
    settings.nRows = 4;
    settings.nColumns = 5;
    settings.nShowTask = 1;

    BoardLinks links;
    links.pHost = &newer;
    links.pSettings = &settings;
    SetBoardLinks(links);
    const int nLayoutWithoutWindow = 2;

    SetPrintLayout(3);
    EXPECT_EQ(settings.nPrintLayout, 3);
    EXPECT_EQ(PrintLayout(), 3);
    EXPECT_EQ(BoardSettings().nRows, 4);
    EXPECT_EQ(BoardSettings().nColumns, 5);
    EXPECT_EQ(BoardSettings().nShowTask, 1);
    EXPECT_EQ(SyncTaskCount(PlantRecords::Empty()), 0);
    EXPECT_EQ(counts, std::vector<int> { 0 });

    // An older window that goes leaves the newer one's links.
    ClearBoardLinks(&older);
    EXPECT_EQ(PrintLayout(), 3);
    SyncTaskCount(PlantRecords::Empty());
    EXPECT_EQ(counts, (std::vector<int> { 0, 0 }));

    // Without links the calls find nothing and the layout is kept apart.
    ClearBoardLinks(&newer);
    EXPECT_EQ(BoardSettings().nRows, 0);
    SyncTaskCount(PlantRecords::Empty());
    EXPECT_EQ(counts, (std::vector<int> { 0, 0 }));
    SetPrintLayout(nLayoutWithoutWindow);
    EXPECT_EQ(PrintLayout(), nLayoutWithoutWindow);
    EXPECT_EQ(settings.nPrintLayout, 3);
    EXPECT_EQ(BoardPage(), nullptr);
    EXPECT_EQ(BoardCardPanel(), nullptr);
    SetPrintLayout(0);
}

// A records toolbar that no window has given a host: its buttons do nothing.
TEST(PageHostTest, ToolbarWithoutItsHostDoesNothing)
{
    kit::TestResponder* responder = kit::TestResponder::Get();
    responder->Reset();
    QWidget holder;
    CManageToolbarWnd toolbar;
    ASSERT_TRUE(toolbar.Create(&holder, 100, true));
    for (int button : { IDC_BTN_SUB_ADD, IDC_BTN_SUB_UPDATE, IDC_BTN_SUB_DELE, IDC_BTN_SUB_SEARCH })
        toolbar.SendCommand(button);
    EXPECT_TRUE(responder->Boxes().empty());

    // With a host, the same buttons reach it.
    std::vector<int> modes;
    PageHost host;
    host.setFormMode = [&modes](int n) { modes.push_back(n); };
    toolbar.SetPageHost(&host);
    toolbar.SendCommand(IDC_BTN_SUB_ADD);
    toolbar.SendCommand(IDC_BTN_SUB_SEARCH);
    EXPECT_EQ(modes, (std::vector<int> { 1, 4 }));
    responder->Reset();
}

// A login page that no window has given a host tries no connection: its
// button comes back and no push socket is made.
TEST(PageHostTest, LoginWithoutItsHostDoesNothing)
{
    kit::TestResponder* responder = kit::TestResponder::Get();
    responder->Reset();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    responder->SetExeFolder(dir.path().toStdString());
    std::ofstream(dir.filePath("conf.ini").toStdString(), std::ios::binary)
        << "[login]\r\nuser=demo\r\npass=demo\r\nserver=127.0.0.1\r\nport=1\r\nport1=1\r\n";
    QWidget holder;
    CLoginWnd login;
    ASSERT_TRUE(login.Create(&holder, 301, true));
    login.SendCommand(IDC_BTN_LOGIN_SUBMIT);
    EXPECT_TRUE(g_pPushSocket.isNull());
    EXPECT_TRUE(login.GetDlgItem(IDC_BTN_LOGIN_SUBMIT)->isEnabled());
    EXPECT_TRUE(responder->Boxes().empty());
    responder->Reset();
}

} // namespace
