// What a clerk types into the contract page and the task sheet outlives the
// change notices of another desk: a notice about another record leaves the
// form alone, a notice about the record being edited is told in a box, and
// "保存" sends what is on screen (checked in the request the simulated server
// received). The task query's result stays through the task notices, and the
// task tree keeps its branches in their order.

#include "common/loginsession.h"

#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/recordtrees.h"
#include "common/treeshape.h"
#include "kit/listctrl.h"
#include "kit/seams.h"
#include "kit/treectrl.h"
#include "records/contractwnd.h"
#include "records/tasksheetwnd.h"
#include "res/resource.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

using testtree::Shape;

// The forms and what is typed into them.
enum class Form { ContractAdd, ContractUpdate, TaskAdd, TaskUpdate };
// What the other desk does while the form is being typed.
enum class Change { OtherRecord, EditedChanged, EditedDeleted };

struct TypedCase {
    const char* name;
    Form form;
    Change change;
    const char* box; // the notice's box, or null for none
    const char* refusal; // the save's refusal, or null when the save goes through
};

void PrintTo(const TypedCase& c, std::ostream* os)
{
    *os << c.name;
}

// The contract edited by "修改" (no task uses it) and the task edited.
const char kEditedContract[] = "2026009";
const char kOtherContract[] = "2026001";
const char kEditedTask[] = "20261216002";
const char kOtherTask[] = "20261216001";

class TypedInput : public LoginSession {
protected:
    void SetUp() override
    {
        LoginSession::SetUp();
        m_responder->SetClock(QDateTime(QDate(2026, 12, 16), QTime(9, 30)).toSecsSinceEpoch());
        sim::Fixture f = sim::Fixture::SmallPlant();
        sim::Contract twin = f.contracts[0];
        twin.bianhao = kEditedContract;
        twin.ht_name = "滨江花园三期";
        f.contracts.push_back(twin);
        ASSERT_TRUE(LogIn(f));
        m_contracts = m_pMain->m_pContractWnd;
        m_sheet = m_pMain->m_pTaskSheet;
        m_sim->ClearRequests();
    }

    CTreeCtrl& ContractTree() { return *m_contracts->ContractTree(); }
    CTreeCtrl& TaskTree() { return *m_sheet->TaskTree(); }
    std::vector<std::string> Boxes() const { return m_responder->BoxTexts(); }
    std::vector<sim::Request> Requests(const std::string& obj, const std::string& dotype)
    {
        return m_sim->HttpRequests(obj, dotype);
    }

    // The page the form is on, and the texts typed into it by control.
    CUIWnd& Page(Form form) const
    {
        return form == Form::ContractAdd || form == Form::ContractUpdate ? static_cast<CUIWnd&>(*m_contracts)
                                                                         : static_cast<CUIWnd&>(*m_sheet);
    }

    void PickContract(const std::string& numberText)
    {
        m_responder->QueueModal([numberText](CUIWnd& wnd) {
            auto* list = wnd.GetDlgItemAs<CListCtrl>(IDC_LSTCTRL_RWD_GCHT_TABLE);
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->GetItemCount(); ++i)
                if (list->GetItemText(i, 0) == numberText)
                    list->SetSelectionMark(i);
            wnd.SendCommand(IDC_BTN_RWD_GCHT_SELECT);
        });
        m_sheet->SendCommand(IDC_BTN_RWD_GCHTXX_MC_XZ);
    }

    // Opens the form in edit mode and types into it; the texts typed by
    // control id.
    std::map<int, std::string> Type(Form form)
    {
        std::map<int, std::string> typed;
        switch (form) {
        case Form::ContractAdd:
            m_contracts->SendCommand(IDC_BTN_GONGCHENG_SUB_ADD);
            typed = { { IDC_EDT_GC_JBXX_GXHTMC, "城西物流园" }, { IDC_CMB_GX_JBXX_GDMC, "高新大厦工地" },
                { IDC_EDT_GX_JBXX_FZR, "吴昊" }, { IDC_EDT_GX_JBXX_BZ, "夜间施工" } };
            break;
        case Form::ContractUpdate:
            ContractTree().SelectItem(recordtrees::FindContractItem(ContractTree(), kEditedContract));
            m_contracts->SendCommand(IDC_BTN_GONGCHENG_SUB_UPDATE);
            EXPECT_EQ(m_contracts->GetDlgItemText(IDC_EDT_GC_HTXX_GCHTH), std::string("HT") + kEditedContract);
            typed = { { IDC_EDT_GC_JBXX_GXHTMC, "滨江花园四期" }, { IDC_EDT_GX_JBXX_FZR, "吴昊" },
                { IDC_EDT_GX_JBXX_BZ, "夜间施工" } };
            break;
        case Form::TaskAdd:
            m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_ADD);
            PickContract("HT2026002");
            typed = { { IDC_EDT_RWD_JBXX_JHQYSJ_H, "8" }, { IDC_EDT_RWD_JBXX_JHJSSJ_H, "17" },
                { IDC_CMB_RWD_JBXX_CQ, "一号厂区" }, { IDC_CMB_RWD_JBXX_JZFS, "泵送" },
                { IDC_EDT_GC_JBXX_HT, "地下室底板" }, { IDC_EDT_RWD_YLXX_BH, "C30" }, { IDC_EDT_RWD_YLXX_RWYJFL, "60" },
                { IDC_EDT_RWD_YLXX_ZFL, "600" }, { IDC_EDT_RWD_JBXX_BZ, "夜间浇筑" } };
            break;
        case Form::TaskUpdate:
            TaskTree().SelectItem(recordtrees::FindTaskItem(TaskTree(), kEditedTask));
            m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_UPDATE);
            EXPECT_EQ(m_sheet->GetDlgItemText(IDC_EDT_RWD_JBXX_RWDD), kEditedTask);
            typed = { { IDC_EDT_GC_JBXX_HT, "地下室顶板" }, { IDC_EDT_RWD_YLXX_RWYJFL, "240" },
                { IDC_EDT_RWD_JBXX_BZ, "夜间浇筑" } };
            break;
        }
        for (const auto& [id, text] : typed)
            Page(form).SetDlgItemText(id, text);
        return typed;
    }

    // The other desk's change, pushed as its notice, and handled by the
    // client.
    void OtherDesk(Form form, Change change)
    {
        const bool bContract = form == Form::ContractAdd || form == Form::ContractUpdate;
        const std::string number = change == Change::OtherRecord ? (bContract ? kOtherContract : kOtherTask)
                                                                 : (bContract ? kEditedContract : kEditedTask);
        if (change == Change::EditedDeleted) {
            m_sim->EditFixture([&](sim::Fixture& f) {
                if (bContract)
                    f.contracts.erase(std::find_if(f.contracts.begin(), f.contracts.end(),
                        [&](const sim::Contract& c) { return c.bianhao == number; }));
                else
                    f.tasks.erase(std::find_if(
                        f.tasks.begin(), f.tasks.end(), [&](const sim::Task& t) { return t.bianhao == number; }));
            });
            ASSERT_TRUE(m_sim->PushChangeNotice(bContract ? "contract" : "taskConcrete", "del", number));
            ASSERT_TRUE(m_sim->WaitUntil(
                [&] { return bContract ? !FindContract(number) : !FindTask(g_pTaskHead, number); }, 5000ms));
            return;
        }
        if (bContract) {
            m_sim->EditFixture([&](sim::Fixture& f) {
                for (sim::Contract& k : f.contracts)
                    if (k.bianhao == number)
                        k.remark = "另一调度台修改";
            });
            ASSERT_TRUE(m_sim->PushChangeNotice("contract", "update", number));
            ASSERT_TRUE(m_sim->WaitUntil(
                [&] { return FindContract(number) && FindContract(number)->remark == "另一调度台修改"; }, 5000ms));
        } else {
            ASSERT_EQ(m_sim->OtherDeskChangesTask(number), number);
            ASSERT_TRUE(m_sim->WaitUntil(
                [&] {
                    const TaskRecord* t = FindTask(g_pTaskHead, number);
                    return t && t->remark.str().rfind("另一调度台修改", 0) == 0;
                },
                5000ms));
        }
    }

    // The posted calls of the notice (its box) have run.
    void SettleEvents()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    CContractWnd* m_contracts = nullptr;
    CTaskSheetWnd* m_sheet = nullptr;
};

class TypedInputCases : public TypedInput, public ::testing::WithParamInterface<TypedCase> { };

TEST_P(TypedInputCases, TheFormKeepsWhatWasTypedAndSavesIt)
{
    const TypedCase& c = GetParam();
    const std::map<int, std::string> typed = Type(c.form);
    ASSERT_FALSE(HasFailure());
    const std::size_t nBoxes = Boxes().size();
    OtherDesk(c.form, c.change);
    SettleEvents();
    for (const auto& [id, text] : typed)
        EXPECT_EQ(Page(c.form).GetDlgItemText(id), text) << "control " << id;
    const std::vector<std::string> boxes = Boxes();
    std::vector<std::string> told(boxes.begin() + static_cast<std::ptrdiff_t>(nBoxes), boxes.end());
    EXPECT_EQ(told, c.box ? std::vector<std::string> { c.box } : std::vector<std::string> {});

    // "保存" sends what is on screen.
    const bool bContract = c.form == Form::ContractAdd || c.form == Form::ContractUpdate;
    const bool bAdd = c.form == Form::ContractAdd || c.form == Form::TaskAdd;
    const std::string obj = bContract ? "hetongguanli" : "renwudanguanli";
    const std::string dotype = bAdd ? "1" : "2";
    Page(c.form).SendCommand(bContract ? IDC_BTN_GONGCHENG_SUB_SAVE : IDC_BTN_WORKORDER_SUB_SAVE);
    const std::vector<sim::Request> sent = Requests(obj, dotype);
    ASSERT_EQ(sent.size(), 1u) << testing::PrintToString(Boxes());
    const Json::Value& body = sent[0].json["body"];
    if (bContract) {
        const Json::Value& info = body["information"];
        EXPECT_EQ(info["ht_name"].asString(), typed.at(IDC_EDT_GC_JBXX_GXHTMC));
        EXPECT_EQ(info["fuzeren"].asString(), "吴昊");
        EXPECT_EQ(info["remark"].asString(), "夜间施工");
        if (!bAdd) {
            EXPECT_EQ(body["hetonghao"]["bianhao"].asString(), kEditedContract);
        }
    } else {
        EXPECT_EQ(body["information"]["remark"].asString(), "夜间浇筑");
        EXPECT_EQ(body["information"]["sg_site"].asString(), typed.at(IDC_EDT_GC_JBXX_HT));
        EXPECT_EQ(body["yongliao"]["guliang"].asString(), typed.at(IDC_EDT_RWD_YLXX_RWYJFL));
        if (!bAdd) {
            EXPECT_EQ(body["information"]["bianhao"].asString(), kEditedTask);
        }
    }
    const int saveButton = bContract ? IDC_BTN_GONGCHENG_SUB_SAVE : IDC_BTN_WORKORDER_SUB_SAVE;
    if (c.refusal) {
        // The server's refusal, and the form still in edit mode.
        EXPECT_EQ(Boxes().back(), c.refusal);
        EXPECT_TRUE(Page(c.form).GetDlgItem(saveButton)->isEnabled());
    } else {
        EXPECT_FALSE(Page(c.form).GetDlgItem(saveButton)->isEnabled()) << testing::PrintToString(Boxes());
    }
}

INSTANTIATE_TEST_SUITE_P(Notices, TypedInputCases,
    ::testing::Values(
        TypedCase { "ContractAddOtherContractChanged", Form::ContractAdd, Change::OtherRecord, nullptr, nullptr },
        TypedCase { "ContractUpdateOtherContractChanged", Form::ContractUpdate, Change::OtherRecord, nullptr, nullptr },
        TypedCase { "ContractUpdateItselfChanged", Form::ContractUpdate, Change::EditedChanged,
            "合同HT2026009已被其他用户修改", nullptr },
        TypedCase { "ContractUpdateItselfDeleted", Form::ContractUpdate, Change::EditedDeleted,
            "合同HT2026009已被其他用户删除", "错误信息:合同不存在" },
        TypedCase { "TaskAddOtherTaskChanged", Form::TaskAdd, Change::OtherRecord, nullptr, nullptr },
        TypedCase { "TaskUpdateOtherTaskChanged", Form::TaskUpdate, Change::OtherRecord, nullptr, nullptr },
        TypedCase { "TaskUpdateItselfChanged", Form::TaskUpdate, Change::EditedChanged,
            "任务单RWD20261216002已被其他用户修改", nullptr },
        TypedCase { "TaskUpdateItselfDeleted", Form::TaskUpdate, Change::EditedDeleted,
            "任务单RWD20261216002已被其他用户删除", "错误信息:任务单不存在" }),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

// The box about the task being edited runs its own loop, as for a clerk;
// another desk's notice handled inside it leaves the form alone too, and the
// save after it sends what was typed.
TEST_F(TypedInput, TheEditedTasksBoxInItsRealLoop)
{
    const std::map<int, std::string> typed = Type(Form::TaskUpdate);
    m_responder->SetRealLoops(true);
    bool bRan = false;
    m_responder->QueueLoopDriver([&](QWidget& loop) {
        bRan = true;
        auto* box = qobject_cast<QMessageBox*>(&loop);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), "任务单RWD20261216002已被其他用户修改");
        // Another desk changes another task while the box is open.
        OtherDesk(Form::TaskUpdate, Change::OtherRecord);
        for (const auto& [id, text] : typed)
            EXPECT_EQ(m_sheet->GetDlgItemText(id), text) << "control " << id;
        QTest::keyClick(box, Qt::Key_Return);
    });
    OtherDesk(Form::TaskUpdate, Change::EditedChanged);
    ASSERT_TRUE(m_sim->WaitUntil([&] { return bRan; }, 5000ms));
    SettleEvents();
    m_responder->SetRealLoops(false);
    EXPECT_EQ(Boxes(), std::vector<std::string> { "任务单RWD20261216002已被其他用户修改" });
    for (const auto& [id, text] : typed)
        EXPECT_EQ(m_sheet->GetDlgItemText(id), text) << "control " << id;
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_SAVE);
    const std::vector<sim::Request> sent = Requests("renwudanguanli", "2");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json["body"]["information"]["remark"].asString(), "夜间浇筑");
    EXPECT_EQ(sent[0].json["body"]["yongliao"]["guliang"].asString(), "240");
}

// This desk's own save comes back as a notice to every desk, this one too:
// editing the same task again at once is not told as another desk's change.
TEST_F(TypedInput, TheEchoOfTheOwnSaveIsNotTold)
{
    Type(Form::TaskUpdate);
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_SAVE);
    ASSERT_EQ(Requests("renwudanguanli", "2").size(), 1u);
    const std::map<int, std::string> typed = Type(Form::TaskUpdate);
    // The echo is handled (its record fetched) while the form is edited
    // again.
    ASSERT_TRUE(m_sim->WaitUntil([&] { return !Requests("renwudanguanli", "5").empty(); }, 5000ms));
    SettleEvents();
    EXPECT_EQ(Boxes(), std::vector<std::string> {});
    // A real change by another desk afterwards is told.
    OtherDesk(Form::TaskUpdate, Change::EditedChanged);
    SettleEvents();
    EXPECT_EQ(Boxes(), std::vector<std::string> { "任务单RWD20261216002已被其他用户修改" });
    for (const auto& [id, text] : typed)
        EXPECT_EQ(m_sheet->GetDlgItemText(id), text) << "control " << id;
}

// A query's result stays through the task notices, its rows brought up to
// date from the query's own criteria, until "刷新" leaves it.
TEST_F(TypedInput, TheQueryResultStaysThroughTaskNotices)
{
    m_responder->QueueModal([](CUIWnd& wnd) {
        wnd.SetDlgItemText(IDC_CMB_RWD_CX_KHMC, "华阳");
        wnd.SendCommand(IDC_BTN_RWD_CX_SUBMIT);
    });
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_CHAXUN);
    ASSERT_EQ(Shape(TaskTree(), TaskTree().GetRootItem()), "查询结果,华阳建设[高新大厦主体[RWD20261216002]]");

    struct Step {
        const char* what;
        std::function<void()> act;
        const char* shape;
    } steps[] = {
        { "another customer's task changes", [&] { OtherDesk(Form::TaskUpdate, Change::OtherRecord); },
            "查询结果,华阳建设[高新大厦主体[RWD20261216002]]" },
        { "a task of the queried customer is added",
            [&] {
                const std::string added = m_sim->OtherDeskAddsTask();
                ASSERT_FALSE(added.empty());
                ASSERT_TRUE(m_sim->WaitUntil([&] { return FindTask(g_pTaskHead, added) != nullptr; }, 5000ms));
            },
            nullptr }, // checked below: matching or not, the result stays a result
        { "the queried task is deleted", [&] { OtherDesk(Form::TaskUpdate, Change::EditedDeleted); }, nullptr },
    };
    for (const Step& step : steps) {
        step.act();
        const std::string shape = Shape(TaskTree(), TaskTree().GetRootItem());
        EXPECT_EQ(shape.rfind("查询结果", 0), 0u) << step.what << ": " << shape;
        if (step.shape) {
            EXPECT_EQ(shape, step.shape) << step.what;
        }
        // Only the queried customer's tasks.
        EXPECT_EQ(shape.find("城建一公司"), std::string::npos) << step.what << ": " << shape;
        EXPECT_EQ(shape.find("锦程置业"), std::string::npos) << step.what << ": " << shape;
    }
    EXPECT_EQ(recordtrees::FindTaskItem(TaskTree(), kEditedTask), nullptr);

    // "刷新" leaves the result for the whole tree.
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_REFRESH);
    const std::string shape = Shape(TaskTree(), TaskTree().GetRootItem());
    EXPECT_EQ(shape.find("查询结果"), std::string::npos) << shape;
    EXPECT_NE(recordtrees::FindTaskItem(TaskTree(), kOtherTask), nullptr);

    // So does a new load, which files every task into the emptied tree.
    m_responder->QueueModal([](CUIWnd& wnd) {
        wnd.SetDlgItemText(IDC_CMB_RWD_CX_KHMC, "华阳");
        wnd.SendCommand(IDC_BTN_RWD_CX_SUBMIT);
    });
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_CHAXUN);
    ASSERT_TRUE(m_sheet->InQueryView());
    m_pMain->EmptyLoadedRecords();
    EXPECT_FALSE(m_sheet->InQueryView());
    EXPECT_EQ(Shape(TaskTree(), TaskTree().GetRootItem()), "");
}

// The branches keep their order through notices that sort the task list
// anew and through saves; a new branch comes last.
TEST_F(TypedInput, TheTaskTreeKeepsItsBranchOrder)
{
    const auto topOrder = [&] {
        std::vector<std::string> tops;
        for (HTREEITEM item = TaskTree().GetRootItem(); item; item = TaskTree().GetNextSiblingItem(item))
            tops.push_back(TaskTree().GetItemText(item));
        return tops;
    };
    const std::vector<std::string> before = topOrder();
    ASSERT_EQ(before.size(), 3u);
    // The list in the reverse order, as another sort would leave it.
    std::vector<TaskRecord*> tasks;
    for (TaskRecord* t = g_pTaskHead; t; t = t->next)
        tasks.push_back(t);
    std::reverse(tasks.begin(), tasks.end());
    for (std::size_t i = 0; i < tasks.size(); ++i)
        tasks[i]->next = i + 1 < tasks.size() ? tasks[i + 1] : nullptr;
    g_pTaskHead = tasks.front();
    g_pTaskTail = tasks.back();

    // A notice, a save, a task added by another desk (which sorts the list).
    OtherDesk(Form::TaskUpdate, Change::OtherRecord);
    EXPECT_EQ(topOrder(), before);
    Type(Form::TaskUpdate);
    m_sheet->SendCommand(IDC_BTN_WORKORDER_SUB_SAVE);
    ASSERT_EQ(Requests("renwudanguanli", "2").size(), 1u);
    m_pMain->RefillTaskTree();
    EXPECT_EQ(topOrder(), before);
    const std::string added = m_sim->OtherDeskAddsTask();
    ASSERT_TRUE(m_sim->WaitUntil([&] { return FindTask(g_pTaskHead, added) != nullptr; }, 5000ms));
    EXPECT_EQ(topOrder(), before);
    // The tasks under a contract keep theirs too; the new one is last.
    HTREEITEM item = recordtrees::FindTaskItem(TaskTree(), added);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(TaskTree().GetNextSiblingItem(item), nullptr);
}

} // namespace
