// The whole-task request carries every field to its own member.
#include "app/wholetaskrequest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

TEST(WholeTaskRequest, EveryFieldGoesToItsMember)
{
    // The table below holds pointers to the members of this object, so it must outlive the table,
    // and the loop that writes through the pointers must run before the request is built.
    WholeTaskFields f;
    // Each field gets its own name as value, so a field sent in the wrong
    // member shows up.
    std::vector<std::pair<std::string*, std::string>> fields = {
        { &f.ht_num, "hetong/ht_num" }, { &f.ht_name, "hetong/ht_name" }, { &f.gd_name, "hetong/gd_name" },
        { &f.type, "hetong/type" }, { &f.zhuangtai, "hetong/zhuangtai" }, { &f.kh_name, "hetong/kh_name" },
        { &f.linkman, "hetong/linkman" }, { &f.Tel, "hetong/Tel" }, { &f.mobile, "hetong/mobile" },
        { &f.bianhao, "information/bianhao" }, { &f.pb_num, "information/pb_num" },
        { &f.nb_num, "information/nb_num" }, { &f.proportion, "information/proportion" },
        { &f.q_time, "information/q_time" }, { &f.z_time, "information/z_time" },
        { &f.sg_site, "information/sg_site" }, { &f.changqu, "information/changqu" },
        { &f.jz_type, "information/jz_type" }, { &f.car_type, "information/car_type" },
        { &f.car_attribute, "information/car_attribute" }, { &f.plate, "information/plate" },
        { &f.caozuoyuan, "information/caozuoyuan" }, { &f.remark, "information/remark" },
        { &f.biaohao, "yongliao/biaohao" }, { &f.total, "yongliao/total" }, { &f.guliang, "yongliao/guliang" },
        { &f.distance, "yongliao/distance" }, { &f.slump, "yongliao/slump" }, { &f.kangshen, "yongliao/kangshen" },
        { &f.other, "yongliao/other" }, { &f.Complete, "yongliao/Complete" },
    };
    for (auto& [field, path] : fields)
        *field = path;

    // The "2" after the fields comes back as the header's dotype. The four values in braces are
    // the sender: creater, PID, userType and the key, which goes to the top of the request and not
    // into the body.
    const Json::Value root = BuildWholeTaskRequest(f, "2", { "demo", "p1", "2", "k9" });
    EXPECT_EQ(root["header"]["type"], "quorlen");
    EXPECT_EQ(root["header"]["obj"], "renwudanguanli");
    EXPECT_EQ(root["header"]["dotype"], "2");
    EXPECT_EQ(root["key"], "k9");

    // A const reference matters here: reading a missing member of a const Json::Value gives null,
    // while on a non-const one operator[] would add the member and spoil the count below.
    const Json::Value& body = root["body"];
    std::size_t members = 0;
    for (auto& [field, path] : fields) {
        // The path is cut at its slash, so "hetong/ht_num" is looked up as member ht_num of group
        // hetong.
        const std::string group = path.substr(0, path.find('/'));
        const std::string key = path.substr(path.find('/') + 1);
        // Checked first and fatally, because asString() throws on an object or an array and would
        // end the test without naming the path.
        ASSERT_TRUE(body[group][key].isString()) << path;
        EXPECT_EQ(body[group][key].asString(), path);
        (void)field;
    }
    for (const char* group : { "hetong", "information", "yongliao" })
        members += body[group].size();
    // Counting catches a member that no field accounts for: 9 in hetong, 14 + 3 in information and
    // 8 in yongliao make 34, which is the 31 fields and the 3 sender members.
    EXPECT_EQ(members, fields.size() + 3);  // information also names its sender

    // The sender is written twice, in the body itself and in its information group, and both
    // copies must agree.
    for (const Json::Value* place : { &body, &body["information"] }) {
        EXPECT_EQ((*place)["creater"], "demo");
        EXPECT_EQ((*place)["PID"], "p1");
        EXPECT_EQ((*place)["userType"], "2");
    }
}
