// The whole-task request carries every field to its own member.
#include "app/model/records.h"
#include "app/net/wholetaskrequest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

TEST(WholeTaskRequest, EveryFieldGoesToItsMember)
{
    WholeTaskFields f;
    // Each field gets its own name as value, so a field sent in the wrong
    // member shows up.
    std::vector<std::pair<std::string*, std::string>> fields = {
        { &f.ht_num, "hetong/ht_num" },
        { &f.ht_name, "hetong/ht_name" },
        { &f.gd_name, "hetong/gd_name" },
        { &f.type, "hetong/type" },
        { &f.zhuangtai, "hetong/zhuangtai" },
        { &f.kh_name, "hetong/kh_name" },
        { &f.linkman, "hetong/linkman" },
        { &f.Tel, "hetong/Tel" },
        { &f.mobile, "hetong/mobile" },
        { &f.bianhao, "information/bianhao" },
        { &f.pb_num, "information/pb_num" },
        { &f.nb_num, "information/nb_num" },
        { &f.proportion, "information/proportion" },
        { &f.q_time, "information/q_time" },
        { &f.z_time, "information/z_time" },
        { &f.sg_site, "information/sg_site" },
        { &f.changqu, "information/changqu" },
        { &f.jz_type, "information/jz_type" },
        { &f.car_type, "information/car_type" },
        { &f.car_attribute, "information/car_attribute" },
        { &f.plate, "information/plate" },
        { &f.caozuoyuan, "information/caozuoyuan" },
        { &f.remark, "information/remark" },
        { &f.biaohao, "yongliao/biaohao" },
        { &f.total, "yongliao/total" },
        { &f.guliang, "yongliao/guliang" },
        { &f.distance, "yongliao/distance" },
        { &f.slump, "yongliao/slump" },
        { &f.kangshen, "yongliao/kangshen" },
        { &f.other, "yongliao/other" },
        { &f.Complete, "yongliao/Complete" },
    };
    // The pointers lead into f itself, so this loop fills the fields, and it has to run before the
    // request is built from f.
    for (auto& [field, path] : fields)
        *field = path;

    const Json::Value root = BuildWholeTaskRequest(f, "2", { "demo", "p1", "2", "k9" });
    EXPECT_EQ(root["header"]["type"], "quorlen");
    EXPECT_EQ(root["header"]["obj"], "renwudanguanli");
    EXPECT_EQ(root["header"]["dotype"], "2");
    EXPECT_EQ(root["key"], "k9");

    const Json::Value& body = root["body"];
    // Counts what the three groups really hold, since the loop over the known paths cannot notice
    // a member it does not ask for.
    std::size_t members = 0;
    for (auto& [field, path] : fields) {
        // "hetong/ht_num" splits at the slash into the group "hetong" and the key "ht_num".
        const std::string group = path.substr(0, path.find('/'));
        const std::string key = path.substr(path.find('/') + 1);
        // body is const, so asking for a missing member yields a null value and adds nothing; the
        // count below stays true. The null is not a string, and the test stops here with the path.
        ASSERT_TRUE(body[group][key].isString()) << path;
        EXPECT_EQ(body[group][key].asString(), path);
        (void)field;
    }
    for (const char* group : { "hetong", "information", "yongliao" })
        members += body[group].size();
    // The 31 fields and the sender's creater, PID and userType make 34; a member too many in one
    // of the groups breaks the sum.
    EXPECT_EQ(members, fields.size() + 3); // information also names its sender

    // The sender is written twice, once in the body itself and once in its "information" group,
    // and both places must agree.
    for (const Json::Value* place : { &body, &body["information"] }) {
        EXPECT_EQ((*place)["creater"], "demo");
        EXPECT_EQ((*place)["PID"], "p1");
        EXPECT_EQ((*place)["userType"], "2");
    }
}

TEST(WholeTaskRequest, FromTheRecordsOfATask)
{
    // The task and the contract carry different project names, and the record's distance differs
    // from the route length passed in, so the checks can tell which source won.
    TaskRecord task;
    task.bianhao = "T9";
    task.ht_num = "H1";
    task.ht_name = "任务自己的工程";
    task.changqu = "3";
    task.distance = "0";
    task.Complete = "16";
    task.q_time = "2024-05-01 08:00:00";
    ContractRecord contract;
    contract.ht_name = "合同的工程";
    contract.gd_id = "7";
    contract.type = "交易合同";
    contract.state = "执行";
    CustomerRecord customer;
    customer.information.name = "华建";
    customer.linkman.name = "王";
    customer.linkman.Tel = "1";
    customer.linkman.mobile = "2";
    MarkerRecord plant;
    plant.id = "3";

    // With a contract given, its project name wins over the task's own, and its state goes to
    // zhuangtai.
    WholeTaskFields f = WholeTaskFromRecords(task, &contract, &customer, plant, "12.5");
    EXPECT_EQ(f.ht_name, "合同的工程");
    EXPECT_EQ(f.gd_name, "7"); // the site marker's id
    EXPECT_EQ(f.type, "交易合同");
    EXPECT_EQ(f.zhuangtai, "执行");
    EXPECT_EQ(f.kh_name, "华建");
    EXPECT_EQ(f.linkman, "王");
    EXPECT_EQ(f.mobile, "2");
    EXPECT_EQ(f.changqu, "3");
    EXPECT_EQ(f.distance, "12.5"); // the new route length, not the record's
    EXPECT_EQ(f.Complete, "16");
    EXPECT_EQ(f.q_time, "2024-05-01 08:00:00");

    task.remark = "ERP";
    // Without a contract the project name can only come from the task, and it does so here because
    // the remark is "ERP". The fields that come from the contract or the customer stay empty.
    f = WholeTaskFromRecords(task, nullptr, nullptr, plant, "12.5");
    EXPECT_EQ(f.ht_name, "任务自己的工程");
    EXPECT_EQ(f.remark, "ERP");
    for (const std::string* empty : { &f.gd_name, &f.type, &f.zhuangtai, &f.kh_name, &f.linkman, &f.Tel, &f.mobile })
        EXPECT_EQ(*empty, "");

    task.remark = "";
    // With neither a contract nor the "ERP" remark the name is empty, though the task still has
    // one; a customer alone does not bring it back.
    EXPECT_EQ(WholeTaskFromRecords(task, nullptr, &customer, plant, "1").ht_name, "");
}
