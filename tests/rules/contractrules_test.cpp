// The contract page's and task sheet's rules over small record lists.
#include "app/model/recordfields.h"
#include "app/model/records.h"
#include "app/net/session.h"
#include "app/support/jsonutil.h"
#include "common/plantbuilder.h"
#include "rules/contractrules.h"
#include "rules/taskrules.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The rules under test look things up in global record lists instead of taking them as arguments.
// The fixture therefore fills these lists anew for each test, and the expected texts and counts
// below depend on exactly these records.
class RulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Records left over from another test in the same program would shift the list heads and
        // the site count, so the lists are emptied before filling as well as afterwards.
        FreeAllRecords();
        // The centres of this plant and of site 11 differ by 0.030 degrees of latitude, about 3.3
        // km, and 0.0385 of longitude, about 3.7 km here. That makes roughly 5 km, the distance
        // that RouteLengthSuggestion expects.
        plant.Plant("1", "一号厂区").Corners("30.661", "104.040", "30.659", "104.043");
        plant.Site("11", "滨江花园工地").Corners("30.691", "104.079", "30.689", "104.081");
        plant.Site("12", "滨江东路工地").Corners("30.651", "104.049", "30.649", "104.051");
        plant.Site("13", "高新大厦工地").Corners("30.631", "104.059", "30.629", "104.061");
        // A site a few metres beside the plant.
        plant.Site("14", "厂边工地").Corners("30.6611", "104.0401", "30.6591", "104.0431");
        plant.Customer("1001", "城建一公司").Linkman("陈刚");
        // The order matters: tests reach this contract as g_pContractHead and the following one as
        // its next.
        plant.Contract("2026001").Project("滨江花园二期").Site("11").Customer("1001");
        // Neither site 99 nor customer 4040 exists. This contract stands for one whose references
        // have gone stale.
        plant.Contract("2026002").Project("高新大厦主体").Site("99").Customer("4040");
    }
    void TearDown() override { FreeAllRecords(); }

    PlantBuilder plant;

    // A form that passes every check of a task save.
    static taskrules::TaskForm GoodTask()
    {
        taskrules::TaskForm f;
        f.ht_name = "滨江花园二期";
        f.startHour = "08";
        f.endHour = "18";
        f.sg_site = "二层楼板";
        f.plant = "一号厂区";
        f.jz_type = "泵送";
        f.biaohao = "C30";
        f.guliang = "120";
        // Both dates are equal, so a test can make the range valid or invalid by changing the
        // hours alone.
        f.startDate = "2026-12-16";
        f.endDate = "2026-12-16";
        return f;
    }
};

// Each of the first rows cures one fault of the row before and keeps the later ones, so the
// message shows which check comes first. 滨江 begins two site names but is refused, as the whole
// name is needed. The last row crosses a month, where comparing days alone would see 31 after 1.
TEST_F(RulesTest, ContractSaveChecksInOrder)
{
    struct Case {
        const char* name;
        const char* site;
        const char* start;
        const char* end;
        const char* message; // empty: accepted
    } cases[] = {
        { "", "", "2026-12-17", "2026-12-16", "“合同工程名称”不能为空！" },
        { "二期", "", "2026-12-17", "2026-12-16", "“工地名称”不能为空！" },
        { "二期", "滨江", "2026-12-17", "2026-12-16", "未找到指定的区域名称，建议重新登录！" },
        { "二期", "滨江花园工地", "2026-12-17", "2026-12-16", "日期范围不当，请确认！" },
        { "二期", "滨江花园工地", "2026-12-16", "2026-12-16", "" },
        { "二期", "滨江花园工地", "2026-01-31", "2026-02-01", "" },
    };
    for (const Case& c : cases) {
        contractrules::ContractForm f;
        f.ht_name = c.name;
        f.site = c.site;
        f.q_time = c.start;
        f.z_time = c.end;
        std::string gdId;
        EXPECT_EQ(contractrules::SaveRefusal(f, gdId), c.message) << c.name << "/" << c.site << "/" << c.start;
        // The site's id is handed out only with an acceptance. It stays empty even in the row
        // refused for its dates, although the site was found there.
        EXPECT_EQ(gdId, *c.message ? "" : "11");
    }
}

TEST_F(RulesTest, ContractSaveBodiesCarryTheirDotypeAndNumber)
{
    // The requests take the user and the key from these globals. SetUp does not reset them, so the
    // test clears them at its end; the checks in between are all EXPECT, which lets a failing run
    // get that far.
    g_strCreater = "demo";
    g_strPID = "1";
    g_strUserType = "1";
    g_strKey = "SK1";
    contractrules::ContractForm f;
    f.ht_name = "二期";
    f.customerName = "城建一公司";
    // The contract number comes from the argument, as the form's own number is left empty here.
    // The same holds for the site's id and the customer's number.
    const Json::Value add = contractrules::SaveRequest(f, 1, "HT-typed", "11", "1001");
    // The JSON type is asked for separately because the value alone would not tell it: asInt also
    // converts other kinds of number.
    EXPECT_TRUE(add["header"]["dotype"].isInt());
    EXPECT_EQ(add["header"]["dotype"].asInt(), 1);
    EXPECT_EQ(add["body"]["hetonghao"]["bianhao"].asString(), "HT-typed");
    EXPECT_EQ(add["body"]["hetonghao"]["creater"].asString(), "demo");
    EXPECT_EQ(add["body"]["information"]["gd_id"].asString(), "11");
    EXPECT_EQ(add["body"]["kehu"]["kh_num"].asString(), "1001");
    EXPECT_EQ(add["body"]["kehu"]["name"].asString(), "城建一公司");
    EXPECT_EQ(add["body"]["userType"].asString(), "1");
    EXPECT_EQ(add["key"].asString(), "SK1");
    const Json::Value update = contractrules::SaveRequest(f, 2, "2026001", "11", "1001");
    EXPECT_EQ(update["header"]["dotype"].asInt(), 2);
    EXPECT_EQ(contractrules::CheckRequest("2026001")["header"]["dotype"].asString(), "4");
    EXPECT_TRUE(contractrules::DeleteRequest("2026001")["header"]["dotype"].isInt());
    EXPECT_EQ(contractrules::DeleteRequest("2026001")["body"]["number"].asString(), "2026001");
    g_strCreater.clear();
    g_strPID.clear();
    g_strUserType.clear();
    g_strKey.clear();
}

// The save's request to the byte: each member's key, JSON type and value.
TEST_F(RulesTest, ContractSaveRequestKeepsItsBytes)
{
    g_strCreater = "demo";
    // The PID members of the expected text hold the value of g_strCreater, not this one.
    g_strPID = "1";
    g_strUserType = "2";
    g_strKey = "SK1";
    contractrules::ContractForm f;
    // This number differs from the one passed to SaveRequest. The expected text has 2026001
    // without the prefix, so the argument is what gets sent.
    f.number = "HT2026001";
    f.nb_num = "NB001";
    f.ht_name = "滨江花园二期";
    f.site = "滨江花园工地";
    f.type = "交易合同";
    f.fuzeren = "王强";
    f.Tel = "028-1";
    f.mobile = "138";
    f.state = "执行";
    f.jingbanren = "李娜";
    f.remark = "夜间施工";
    // The text must not turn up in the request. The site's name is not sent either; its id takes
    // its place.
    f.file = "not sent";
    f.customerName = "城建一公司";
    f.customerType = "VIP";
    f.huidan = "是";
    f.jiesuan = "月结";
    f.linkman = "陈刚";
    f.linkTel = "028-2";
    f.linkMobile = "139";
    f.q_time = "2026-01-01";
    f.z_time = "2027-06-30";
    // JsonCpp keeps an object's members sorted by key, capitals first, so the bytes do not depend
    // on the order in which SaveRequest sets them. A renamed key, a number turned into text or an
    // added member does change them.
    EXPECT_EQ(WriteFastJson(contractrules::SaveRequest(f, 2, "2026001", "11", "1001")),
        R"({"body":{"PID":"demo","creater":"demo","hetonghao":{"PID":"demo","bianhao":"2026001","creater":"demo",)"
        R"("nb_num":"NB001","userType":"2"},"information":{"Tel":"028-1","fuzeren":"王强","gd_id":"11",)"
        R"("ht_name":"滨江花园二期","jingbanren":"李娜","mobile":"138","q_time":"2026-01-01","remark":"夜间施工",)"
        R"("state":"执行","type":"交易合同","z_time":"2027-06-30"},"kehu":{"Tel":"028-2","huidan":"是",)"
        R"("jiesuan":"月结","kh_num":"1001","linkman":"陈刚","mobile":"139","name":"城建一公司","type":"VIP"},)"
        R"("userType":"2"},"header":{"dotype":2,"obj":"hetongguanli","type":"quorlen"},"key":"SK1"})");
    g_strCreater.clear();
    g_strPID.clear();
    g_strUserType.clear();
    g_strKey.clear();
}

// The saved form reaches the record whole, with the site's id and the
// customer's number of the save; the record keeps its number.
TEST_F(RulesTest, ContractRecordTakesTheSavedForm)
{
    // Every field gets a text of its own, so two fields swapped in ApplyForm would show up in the
    // comparison.
    contractrules::ContractForm f;
    f.number = "HT-typed";
    f.nb_num = "a";
    f.ht_name = "b";
    f.type = "c";
    f.fuzeren = "d";
    f.Tel = "e";
    f.mobile = "f";
    f.state = "g";
    f.jingbanren = "h";
    f.remark = "i";
    f.q_time = "j";
    f.z_time = "k";
    ContractRecord c;
    // The record's number differs from the form's HT-typed, which proves that ApplyForm leaves it
    // alone.
    c.bianhao = "2026009";
    contractrules::ApplyForm(c, f, "11", "1001");
    EXPECT_EQ((std::vector<std::string> { c.bianhao, c.nb_num, c.ht_name, c.gd_id, c.q_time, c.z_time, c.type,
                  c.fuzeren, c.remark, c.Tel, c.mobile, c.jingbanren, c.state, c.kh_num }),
        (std::vector<std::string> { "2026009", "a", "b", "11", "j", "k", "c", "d", "i", "e", "f", "h", "g", "1001" }));
}

TEST_F(RulesTest, ContractLoadsItsSiteAndCustomer)
{
    contractrules::ContractForm f;
    contractrules::LoadContract(*g_pContractHead, f);
    // The form shows the number with HT in front, while the record holds the bare 2026001.
    EXPECT_EQ(f.number, "HT2026001");
    EXPECT_EQ(f.site, "滨江花园工地");
    EXPECT_EQ(f.customerName, "城建一公司");
    EXPECT_EQ(f.linkman, "陈刚");
    // A gone site marker and an unknown customer: empty site, customer
    // fields as they were.
    contractrules::ContractForm g;
    g.customerName = "旧客户";
    contractrules::LoadContract(*g_pContractHead->next, g);
    EXPECT_EQ(g.site, "");
    EXPECT_EQ(g.customerName, "旧客户");
    // The list text does not stay blank for an unknown customer; it falls back to 其他.
    EXPECT_EQ(contractrules::CustomerText(*g_pContractHead->next), "其他");
}

TEST_F(RulesTest, StoredDatesReadOnlyAsYearMonthDay)
{
    // Leading zeros may be missing, and a time may follow after a blank. Anything attached
    // directly to the day, another separator, another order of the parts or a month 13 is refused.
    struct Case {
        const char* text;
        bool ok;
    } cases[] = { { "2026-12-16", true }, { "2026-1-5", true }, { "2026-12-16 08:00:00", true }, { "", false },
        { "2026/12/16", false }, { "16.12.2026", false }, { "2026-13-01", false }, { "2026-12-16x", false } };
    for (const Case& c : cases) {
        int y = 0, m = 0, d = 0;
        EXPECT_EQ(contractrules::ReadDate(c.text, y, m, d), c.ok) << c.text;
    }
}

TEST_F(RulesTest, SiteTypeAheadOffersTheSitesThatBeginWithTheText)
{
    using V = std::vector<std::string>;
    // The comparison includes the order: the sites come in the order in which SetUp added them.
    EXPECT_EQ(contractrules::SitesBeginningWith("滨江"), (V { "滨江花园工地", "滨江东路工地" }));
    EXPECT_EQ(contractrules::SitesBeginningWith("高"), (V { "高新大厦工地" }));
    EXPECT_EQ(contractrules::SitesBeginningWith("一号"), V {}); // a plant area, no site
    // An empty text is the beginning of every name, so all four sites are offered, again without
    // the plant.
    EXPECT_EQ(contractrules::SitesBeginningWith("").size(), 4u);
}

TEST_F(RulesTest, TaskSaveChecksInOrderTheFirstRefusalWins)
{
    using F = taskrules::TaskForm;
    // Many rows break two things at once, the named one and one that is checked later. The row
    // without a start hour also lacks the plant, and the message about the hour proves that the
    // hour is checked first. The lambdas capture nothing, which is what lets them convert to the
    // plain function pointer.
    struct Case {
        const char* what;
        void (*change)(F&);
        const char* message;
    } cases[] = {
        { "good", [](F&) {}, "" },
        { "all empty", [](F& f) { f = F(); }, "“工程合同名称”不能为空！" },
        { "no start hour",
            [](F& f) {
                f.startHour.clear();
                f.plant.clear();
            },
            "“起始具体时间”不能为空！" },
        { "no end hour",
            [](F& f) {
                f.endHour.clear();
                f.biaohao.clear();
            },
            "“终止具体时间”不能为空！" },
        { "hour 24", [](F& f) { f.startHour = "24"; }, "“起始具体时间”应在0到23之间！" },
        { "hour -1", [](F& f) { f.endHour = "-1"; }, "“终止具体时间”应在0到23之间！" },
        { "hour text", [](F& f) { f.startHour = "八"; }, "请输入一个整数。" },
        { "no position",
            [](F& f) {
                f.sg_site.clear();
                f.guliang = "0";
            },
            "“施工部位”不能为空！" },
        { "no plant",
            [](F& f) {
                f.plant.clear();
                f.jz_type.clear();
            },
            "“厂区”不能为空！" },
        { "no method",
            [](F& f) {
                f.jz_type.clear();
                f.biaohao.clear();
            },
            "“浇注方式”不能为空！" },
        { "no grade",
            [](F& f) {
                // The volume abc would be refused by itself, as its own row further down shows.
                // Here the missing grade has to win.
                f.biaohao.clear();
                f.guliang = "abc";
            },
            "“用料标号”不能为空！" },
        { "volume 0", [](F& f) { f.guliang = "0"; }, "“任务预计方量”不能小于或等于0！" },
        { "volume -1", [](F& f) { f.guliang = "-1"; }, "“任务预计方量”不能小于或等于0！" },
        { "volume abc", [](F& f) { f.guliang = "abc"; }, "“任务预计方量”不能小于或等于0！" },
        { "volume 0.5", [](F& f) { f.guliang = "0.5"; }, "" },
        { "14 then 9",
            [](F& f) {
                // Compared as text, 14 would sort before 9 and pass. The refusal shows that the
                // hours are compared as numbers.
                f.startHour = "14";
                f.endHour = "9";
            },
            "日期范围不当，请确认！" },
        { "equal",
            [](F& f) {
                f.startHour = "9";
                f.endHour = "9";
            },
            "" },
        { "next day",
            [](F& f) {
                // The end hour is the smaller one, but the end date is a day later, so the range
                // is valid: date and hour count together.
                f.startHour = "22";
                f.endHour = "2";
                f.endDate = "2026-12-17";
            },
            "" },
    };
    for (const Case& c : cases) {
        // Each row starts from a fresh valid form, so no change leaks into the next row.
        F f = GoodTask();
        c.change(f);
        int s = -1, e = -1;
        EXPECT_EQ(taskrules::SaveRefusal(f, s, e), c.message) << c.what;
    }
}

TEST_F(RulesTest, PlannedTimesPadTheHourWithABlank)
{
    // The hour always takes two places, so a single digit leaves two blanks after the date.
    EXPECT_EQ(taskrules::PlannedTime("2026-12-16", 8), "2026-12-16  8:00:00");
    EXPECT_EQ(taskrules::PlannedTime("2026-12-16", 14), "2026-12-16 14:00:00");
    EXPECT_EQ(taskrules::PlannedTime("2026-12-16", 0), "2026-12-16  0:00:00");
    std::string date, hour;
    // Splitting undoes the padding: the hour comes back as 8 without its blank.
    ASSERT_TRUE(taskrules::SplitPlannedTime("2026-12-16  8:00:00", date, hour));
    EXPECT_EQ(date, "2026-12-16");
    EXPECT_EQ(hour, "8");
    ASSERT_TRUE(taskrules::SplitPlannedTime("2026-12-16 14:00:00", date, hour));
    EXPECT_EQ(hour, "14");
    EXPECT_FALSE(taskrules::SplitPlannedTime("", date, hour));
}

TEST_F(RulesTest, RouteLengthSuggestion)
{
    // A length is suggested only if the distance typed so far is below 1 or unreadable, both names
    // are known, and the two centres are more than 0.1 km apart. The site 厂边工地 lies about 0.0001
    // degrees from the plant, some 15 m, and gets none. The suggested text only tells whether one
    // is expected; its number is not compared.
    struct Case {
        const char* distance;
        const char* plant;
        const char* site;
        const char* suggested; // empty: none
    } cases[] = {
        { "", "一号厂区", "滨江花园工地", "5.00" }, { "0.99", "一号厂区", "滨江花园工地", "5.00" },
        { "abc", "一号厂区", "滨江花园工地", "5.00" }, { "1.0", "一号厂区", "滨江花园工地", "" },
        { "7", "一号厂区", "滨江花园工地", "" }, { "", "", "滨江花园工地", "" }, { "", "一号厂区", "不存在", "" },
        { "", "不存在", "滨江花园工地", "" }, { "", "一号厂区", "厂边工地", "" }, // 0.1 km or less
    };
    for (const Case& c : cases) {
        const auto got = taskrules::SuggestRouteLength(c.distance, c.plant, c.site);
        if (*c.suggested) {
            // An ASSERT is needed here, since the next check reads through the optional, which
            // must not be done when it is empty.
            ASSERT_TRUE(got) << c.distance << c.site;
            // The centres are about five kilometres apart.
            EXPECT_NEAR(std::stod(*got), 5.0, 1.0) << c.distance;
            // A point three places before the end means exactly two decimals, as in 4.95.
            EXPECT_EQ(got->find('.'), got->size() - 3);
        } else {
            EXPECT_FALSE(got) << c.distance << "/" << c.plant << "/" << c.site;
        }
    }
}

TEST_F(RulesTest, QueryFiltersMatchInsideTheirTexts)
{
    // An empty filter lets every task through, and a filled one must occur somewhere in its text.
    // In the number 20261216003, 3 and 1216 occur but 4 does not.
    const taskrules::QueryTexts texts { "城建一公司", "滨江花园二期" };
    struct Case {
        const char* customer;
        const char* contract;
        const char* number;
        bool match;
    } cases[] = {
        { "", "", "", true },
        { "城建", "", "", true },
        { "", "花园", "", true },
        { "", "", "3", true },
        { "", "", "4", false },
        { "华阳", "", "", false },
        { "一公司", "二期", "1216", true },
        { "", "高新", "", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(taskrules::QueryMatches(texts, "20261216003", c.customer, c.contract, c.number), c.match)
            << c.customer << "/" << c.contract << "/" << c.number;
    // Characters are compared, not the bytes of their GBK forms: the GBK
    // bytes of "城建" hold those of "墙" across the two characters.
    EXPECT_FALSE(contractrules::QueryMatches("城建一公司", "", "墙", ""));
    EXPECT_FALSE(taskrules::QueryMatches({ "城建一公司", "" }, "", "墙", "", ""));
}

TEST_F(RulesTest, TaskLoadFollowsItsContractAndShowsErpNames)
{
    // The task's own project name differs from that of its contract, so the result shows which of
    // the two was loaded. Plant 77 does not exist, and no planned end is set.
    TaskRecord* t = plant.Task("20261216003")
                        .Contract("2026001")
                        .Project("ERP工程")
                        .Remark("ERP")
                        .Plant("77")
                        .Start("2026-12-16 14:00:00");
    taskrules::TaskForm shown;
    // With true the form gets the RWD prefix and, for this task, its own project name. With false,
    // further down, it gets the bare number and the contract's project name.
    taskrules::LoadTask(*t, true, shown);
    EXPECT_EQ(shown.bianhao, "RWD20261216003");
    EXPECT_EQ(shown.ht_name, "ERP工程");
    EXPECT_EQ(shown.gd_name, "滨江花园工地");
    EXPECT_EQ(shown.kh_name, "城建一公司");
    EXPECT_EQ(shown.plant, ""); // the plant marker is gone
    EXPECT_EQ(shown.startHour, "14");
    EXPECT_EQ(shown.startDate, "2026-12-16");
    taskrules::TaskForm updated;
    // LoadTask does not clear the form first. This hour is set to show that a missing planned end
    // leaves the old value standing.
    updated.endHour = "07";
    taskrules::LoadTask(*t, false, updated);
    EXPECT_EQ(updated.bianhao, "20261216003");
    EXPECT_EQ(updated.ht_name, "滨江花园二期");
    EXPECT_EQ(updated.endHour, "07"); // no z_time: kept
    int s = 0, e = 0;
    // The loaded form passes the checks of the name and both hours, 14 and 07, and is stopped at
    // the position, which the task was never given.
    EXPECT_EQ(taskrules::SaveRefusal(updated, s, e), "“施工部位”不能为空！");
    EXPECT_EQ(taskrules::TaskNumberOfItem("RWD20261216003"), "20261216003");
    // A text without the RWD prefix is no task item and gives an empty number.
    EXPECT_EQ(taskrules::TaskNumberOfItem("滨江花园二期"), "");
}

// The sheet's form to the whole-task body and to the record, and a task
// back into the form: each text carries the name of the member it belongs in.
TEST_F(RulesTest, TaskFormCopiesEveryFieldToItsPlace)
{
    // The plant, the dates and the hours are not filled here, because FieldsFromForm receives the
    // plant and both times as separate arguments.
    taskrules::TaskForm f;
    for (auto [text, value] : std::initializer_list<std::pair<std::string*, const char*>> { { &f.ht_name, "ht_name" },
             { &f.gd_name, "gd_name" }, { &f.linkman, "linkman" }, { &f.Tel, "Tel" }, { &f.mobile, "mobile" },
             { &f.type, "type" }, { &f.zhuangtai, "zhuangtai" }, { &f.kh_name, "kh_name" }, { &f.ht_num, "ht_num" },
             { &f.proportion, "proportion" }, { &f.sg_site, "sg_site" }, { &f.biaohao, "biaohao" },
             { &f.distance, "distance" }, { &f.total, "total" }, { &f.guliang, "guliang" }, { &f.other, "other" },
             { &f.slump, "slump" }, { &f.kangshen, "kangshen" }, { &f.bianhao, "bianhao" }, { &f.pb_num, "pb_num" },
             { &f.nb_num, "nb_num" }, { &f.jz_type, "jz_type" }, { &f.car_type, "car_type" },
             { &f.car_attribute, "car_attribute" }, { &f.plate, "plate" }, { &f.caozuoyuan, "caozuoyuan" },
             { &f.remark, "remark" } })
        *text = value;
    const WholeTaskFields w = taskrules::FieldsFromForm(f, "q_time", "z_time", "changqu", "Complete");
    const Json::Value body = BuildWholeTaskRequest(w, "2", { "c", "p", "u", "k" })["body"];
    std::size_t members = 0;
    for (const char* object : { "hetong", "information", "yongliao" })
        for (const std::string& key : body[object].getMemberNames()) {
            // These three describe the user of the session and not the form, so their values are
            // not their keys.
            if (key == "creater" || key == "PID" || key == "userType")
                continue;
            EXPECT_EQ(body[object][key].asString(), key) << object << "." << key;
            ++members;
        }
    // The loop would not notice a member missing from the body. The count does: 27 texts from the
    // form plus the four extra arguments make 31.
    EXPECT_EQ(members, 31u);

    // The record takes all but its number, its project name, the delivered
    // volume and what only the server sets.
    TaskRecord t;
    // The marker tells a field that ApplyForm left alone from one that it wrote.
    fields::Task::ForEach([&](const fields::Field&, auto member) { *member(t) = "was"; });
    taskrules::ApplyForm(t, f, "q_time", "z_time", "changqu");
    const std::set<std::string> kept { "bianhao", "ht_name", "qh_time", "zh_time", "Complete", "altime" };
    // The check works both ways: it fails if a listed field gets overwritten and also if any other
    // field is not set, including one newly added to the record.
    fields::Task::ForEach([&](const fields::Field& field, auto member) {
        EXPECT_EQ(member(t)->str(), kept.count(field.key) ? "was" : field.key) << field.key;
    });

    // Back into the form: the contract's, its customer's and its site's
    // texts, the plant's name and the planned times' dates and hours.
    fields::Task::ForEach([&](const fields::Field& field, auto member) { *member(t) = field.key; });
    // These four cannot hold their keys: LoadTask looks up the contract and the plant by them and
    // splits the two times into date and hour.
    t.ht_num = "2026001";
    t.changqu = "1";
    t.q_time = "2026-12-16 14:00:00";
    t.z_time = "2026-12-17  8:00:00";
    taskrules::TaskForm loaded;
    taskrules::LoadTask(t, true, loaded);
    // The flag is true as in the test before, yet the contract's name is loaded. There the task's
    // remark was ERP; here it is the plain key.
    EXPECT_EQ(loaded.ht_name, "滨江花园二期");
    EXPECT_EQ(loaded.gd_name, "滨江花园工地");
    EXPECT_EQ(loaded.kh_name, "城建一公司");
    EXPECT_EQ(loaded.linkman, "陈刚");
    EXPECT_EQ(loaded.bianhao, "RWDbianhao");
    EXPECT_EQ(loaded.plant, "一号厂区");
    EXPECT_EQ(loaded.startDate + "/" + loaded.startHour + "/" + loaded.endDate + "/" + loaded.endHour,
        "2026-12-16/14/2026-12-17/8");
    // The form goes through the request once more, so its fields can be checked by key in a loop.
    // Only fields that come from the task itself are compared, as the contract and its customer
    // and site supply the others.
    const Json::Value again
        = BuildWholeTaskRequest(taskrules::FieldsFromForm(loaded, "q", "z", "c", "C"), "2", {})["body"];
    for (const char* key : { "pb_num", "nb_num", "proportion", "sg_site", "jz_type", "car_type", "car_attribute",
             "plate", "caozuoyuan", "remark" })
        EXPECT_EQ(again["information"][key].asString(), key);
    for (const char* key : { "biaohao", "total", "guliang", "distance", "slump", "kangshen", "other" })
        EXPECT_EQ(again["yongliao"][key].asString(), key);
    EXPECT_EQ(again["hetong"]["ht_num"].asString(), "2026001");
}

TEST(GradePick, TwentyOneGradesEndingWithTheStrongest)
{
    const std::vector<std::string>& grades = taskrules::Grades();
    // Stopping here protects the lines below, since front and end() - 3 need a list with enough
    // entries.
    ASSERT_EQ(grades.size(), 21u);
    EXPECT_EQ(grades.front(), "C10");
    EXPECT_EQ(
        std::vector<std::string>(grades.end() - 3, grades.end()), (std::vector<std::string> { "C55", "C60", "C65" }));
}

} // namespace
