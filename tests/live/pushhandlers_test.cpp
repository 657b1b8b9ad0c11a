// The pushed vehicle groups, vehicles and logout notice against the
// simulated server, over a real push connection.
#include "app/mainwnd.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/mysocket.h"
#include "app/net/session.h"
#include "kit/testresponder.h"
#include "kit/treectrl.h"
#include "records/carmanagewnd.h"
#include "sim/simserver.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Sends messages from the simulated server to the real push socket of a real main window. Handling
// is asynchronous: a test pushes, waits for an answer, a record or a box, and only then looks at
// the global lists and the tree.
class PushHandlers : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::TestResponder::Get()->Reset();
        kit::TestResponder::Get()->SetExeFolder(m_folder.path().toStdString());
        FreeAllRecords();
        sim::SimServer::Options options;
        options.pushOnReady = false;
        m_sim = std::make_unique<sim::SimServer>(sim::Fixture::SmallPlant(), options);
        ASSERT_TRUE(m_sim->Start());
        m_wnd = std::make_unique<CMainWnd>();
        ASSERT_TRUE(m_wnd->CreateTopLevel("Quorlen_web"));
        // The socket is built on the main window, so the window must exist first. The wait below
        // makes sure the server knows the connection before a test pushes over it.
        g_pPushSocket = NewPushSocket(*m_wnd);
        ASSERT_TRUE(g_pPushSocket->Connect("127.0.0.1", m_sim->PushPort()));
        ASSERT_TRUE(m_sim->WaitForPushConnection());
    }
    void TearDown() override
    {
        // The reverse of the set-up: the socket goes before the window it refers to, and the
        // records go after both.
        DeletePushSocket();
        m_wnd.reset();
        FreeAllRecords();
        m_sim->Stop();
    }

    CTreeCtrl& Tree() { return *m_wnd->m_pCarManage->Tree(); }

    // The texts of the tree, depth first, indented by level.
    std::vector<std::string> TreeTexts()
    {
        std::vector<std::string> out;
        // A std::function and not auto, because the lambda has to call itself by name.
        std::function<void(HTREEITEM, const std::string&)> walk = [&](HTREEITEM item, const std::string& indent) {
            // Goes through the siblings of one level and descends into each before moving on. A
            // null item, from an empty tree or a leaf, ends the loop at once.
            for (; item; item = Tree().GetNextSiblingItem(item)) {
                out.push_back(indent + Tree().GetItemText(item));
                walk(Tree().GetChildItem(item), indent + "  ");
            }
        };
        walk(Tree().GetRootItem(), "");
        return out;
    }

    // True only says that the message was sent. Its effect has to be waited for separately.
    bool Push(const std::string& cmd, const Json::Value& body) { return m_sim->Push(cmd, body); }

    static Json::Value Group(const std::string& id, const std::string& name, const std::string& relation)
    {
        Json::Value b;
        b["groupid"] = id;
        b["groupname"] = name;
        b["customer"] = "华建";
        // Names separated by commas, such as "华建,总部"; a single name is allowed too.
        b["relation"] = relation;
        return b;
    }
    static Json::Value Vehicle(const std::string& id, const std::string& code, const std::string& group)
    {
        Json::Value b;
        b["id"] = id;
        b["code"] = code;
        // An empty name stands for a vehicle without a group, which gets no tree item.
        b["groupname"] = group;
        b["sim"] = "139";
        b["terminalid"] = "T" + id;
        b["vhctype"] = "搅拌车";
        b["mobiletype"] = "M";
        return b;
    }

    static int GroupCount()
    {
        int n = 0;
        for (GroupRecord* g = g_pGroupHead; g; g = g->next)
            ++n;
        return n;
    }
    static int VehicleCount()
    {
        int n = 0;
        for (VehicleRecord* v = g_pVehicleHead; v; v = v->next)
            ++n;
        return n;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<sim::SimServer> m_sim;
    std::unique_ptr<CMainWnd> m_wnd;
};

} // namespace

TEST_F(PushHandlers, GroupsGoUnderTheirParentOnceAndAreAnswered)
{
    Tree().DeleteAllItems();
    // Clearing the tree made the kept root handle invalid, so it is replaced before groups are
    // filed under it.
    m_wnd->m_pCarManage->m_hRootItem = Tree().InsertItem("demo", 4, 4);

    ASSERT_TRUE(Push("1009", Group("g1", "一车队", "华建,总部")));
    ASSERT_TRUE(Push("1009", Group("g2", "二车队", "华建")));
    ASSERT_TRUE(Push("1009", Group("g1", "一车队", "华建,总部"))); // again
    ASSERT_TRUE(m_sim->WaitUntil([] { return g_pGroupHead && g_pGroupHead->next; }));
    // The repeated group is answered as well, so three answers mean that all three messages have
    // been handled and the count of 2 is final.
    ASSERT_TRUE(m_sim->WaitUntil([this] { return m_sim->PushMessages("1010").size() == 3; }));

    EXPECT_EQ(GroupCount(), 2);
    EXPECT_EQ(FindGroup("一车队")->groupid, "g1");
    EXPECT_EQ(FindGroup("一车队")->customer, "华建");
    EXPECT_EQ(FindGroup("一车队")->relation, "华建,总部");
    // Both groups land under "华建", the first name of the relation. "总部" gets no item of its own.
    EXPECT_EQ(TreeTexts(), (std::vector<std::string> { "demo", "  华建", "    一车队", "    二车队" }));
    const auto acks = m_sim->PushMessages("1010");
    EXPECT_EQ(acks[0].json["body"]["groupid"], "g1");
    EXPECT_EQ(acks[1].json["body"]["groupid"], "g2");
}

TEST_F(PushHandlers, GroupsBeforeTheLoginRootStillFileOnce)
{
    // No root item kept yet: the groups do not pile up at the top level.
    Tree().DeleteAllItems();
    m_wnd->m_pCarManage->m_hRootItem = nullptr;
    ASSERT_TRUE(Push("1009", Group("g1", "一车队", "华建")));
    ASSERT_TRUE(Push("1009", Group("g1", "一车队", "华建")));
    ASSERT_TRUE(m_sim->WaitUntil([this] { return m_sim->PushMessages("1010").size() == 2; }));
    // Without a root "华建" itself becomes the top item, and the second message finds it there
    // instead of adding another.
    EXPECT_EQ(TreeTexts(), (std::vector<std::string> { "华建", "  一车队" }));
}

TEST_F(PushHandlers, VehiclesByIdElsePlateElseNew)
{
    Tree().DeleteAllItems();
    m_wnd->m_pCarManage->m_hRootItem = Tree().InsertItem("demo", 4, 4);
    // The group comes first so that the vehicles have an item to go under.
    ASSERT_TRUE(Push("1009", Group("g1", "一车队", "华建")));

    ASSERT_TRUE(Push("1011", Vehicle("101", "川A10001", "一车队")));
    ASSERT_TRUE(Push("1011", Vehicle("102", "川A10002", ""))); // no group: no tree item
    ASSERT_TRUE(Push("1011", Vehicle("x7", "川A10003", "一车队"))); // not an id: skipped
    ASSERT_TRUE(Push("1011", Vehicle("103", "", "一车队"))); // no plate: skipped
    ASSERT_TRUE(Push("1011", Vehicle("201", "川A10001", "一车队"))); // known plate, new id
    ASSERT_TRUE(Push("1011", Vehicle("102", "川A10009", "一车队"))); // known id, new plate
    // One connection delivers in order, so once the last message has taken effect the earlier
    // ones, the skipped ones included, are done too.
    ASSERT_TRUE(m_sim->WaitUntil([] {
        const VehicleRecord* v = FindVehicle("102");
        return v && v->code == "川A10009";
    }));

    // Six messages leave two records: two were skipped and two changed a record that existed.
    EXPECT_EQ(VehicleCount(), 2);
    const VehicleRecord* first = FindVehicleByPlate("川A10001");
    ASSERT_TRUE(first);
    // The record found by its plate took the new id, which is why the old id 101 is no longer
    // found further down.
    EXPECT_EQ(first->id, "201");
    EXPECT_EQ(first->state, "空闲");
    EXPECT_EQ(first->plantMarkerId, -1);
    EXPECT_EQ(first->terminalid, "T201");
    EXPECT_EQ(first->groupname, "一车队");
    EXPECT_EQ(first->sim, "139");
    EXPECT_EQ(first->vhctype, "搅拌车");
    EXPECT_EQ(first->mobiletype, "M");
    EXPECT_EQ(FindVehicle("101"), nullptr);
    // 102 had no item at first and got one when its second message named a group. The brackets are
    // empty because these messages carry no vehicle number.
    EXPECT_EQ(TreeTexts(),
        (std::vector<std::string> { "demo", "  华建", "    一车队", "      川A10001()", "      川A10009()" }));
}

TEST_F(PushHandlers, LogoutNoticeClosesTheSocket)
{
    ASSERT_TRUE(Push("1001", Json::Value(Json::objectValue)));
    ASSERT_TRUE(m_sim->WaitUntil([] { return !kit::TestResponder::Get()->Boxes().empty(); }));
    EXPECT_EQ(kit::TestResponder::Get()->BoxTexts(), (std::vector<std::string> { "注销成功" }));
    // Either outcome will do: the socket object already deleted, or still there but no longer
    // connected.
    EXPECT_TRUE(
        m_sim->WaitUntil([] { return !g_pPushSocket || g_pPushSocket->state() != QAbstractSocket::ConnectedState; }));
}
