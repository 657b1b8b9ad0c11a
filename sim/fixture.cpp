/*
 * Holds the simulated plant's records and the rules for starting and ending a trip. SmallPlant and
 * Showcase build two ready plants, the first with fixed dates, the second planned for a given day.
 * The records refer to each other by id or number, and the Find methods, PlantOf and SiteOf follow
 * those links, giving null where one leads nowhere. Dispatch and EndTrip keep four things in step:
 * the vehicle's state, the open note, the history and the task's delivered volume and trip count.
 * Nothing here locks.
 */
#include "sim/fixture.h"
#include "sim/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace sim {
namespace {

// The day the tests' plants are planned for.
const std::string kFixedDay = "2026-12-16";

// Whole values lose their decimals and others get two: 24.0 gives "24", 7.5 gives "7.50". The
// value must fit a long long, because the test casts it.
std::string NumberText(double value)
{
    char buf[32];
    if (value == static_cast<double>(static_cast<long long>(value)))
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
    else
        std::snprintf(buf, sizeof buf, "%.2f", value);
    return buf;
}

// The first corner is the north-west one, the second the south-east. For the first plant, centre
// 30.6600/104.0410 with halves 0.0020 and 0.0030, they are 30.6620/104.0380 and 30.6580/104.0440.
Marker Area(int id, const std::string& name, int flag, double lat, double lng, double halfLat, double halfLng)
{
    Marker m;
    m.id = id;
    m.name = name;
    m.flag = flag;
    m.lat1 = lat + halfLat;
    m.lng1 = lng - halfLng;
    m.lat2 = lat - halfLat;
    m.lng2 = lng + halfLng;
    m.lat = lat;
    m.lng = lng;
    m.competence = 1;
    return m;
}

// The arguments are what tells the customers apart; the remaining fields are the same for each of
// them.
Customer MakeCustomer(const std::string& number, const std::string& name, const std::string& type,
    const std::string& addr, const std::string& jiesuan, const std::string& linkman, const std::string& mobile)
{
    Customer c;
    c.number = number;
    c.creater = "demo";
    c.information.name = name;
    c.type = type;
    c.city = "成都";
    c.addr = addr;
    c.huidan = "否";
    c.jiesuan = jiesuan;
    c.youbian = "610041";
    c.xinyu = "500000";
    c.fax = "028-85550000";
    c.linkman.name = linkman;
    c.linkman.Tel = "028-85551234";
    c.linkman.mobile = mobile;
    c.job = "材料员";
    c.email = "office@example.com";
    c.fuzeren.name = "刘建国";
    c.fuzeren.Tel = "028-85554321";
    c.fuzeren.mobile = "13980001111";
    return c;
}

// A contract that runs from the start of the day's year to the middle of
// the next.
Contract MakeContract(const std::string& bianhao, const std::string& name, const std::string& gdId,
    const std::string& type, const std::string& khNum, const std::string& day = kFixedDay)
{
    Contract c;
    c.bianhao = bianhao;
    // The last three characters of the number are reused, "2026001" giving "NB001". A number
    // shorter than three characters makes substr throw.
    c.nb_num = "NB" + bianhao.substr(bianhao.size() - 3);
    c.ht_name = name;
    c.gd_id = gdId;
    // The year is read from the first four characters of the day, so "2026-12-16" gives a contract
    // from 2026-01-01 to 2027-06-30.
    const int year = std::atoi(day.substr(0, 4).c_str());
    c.q_time = std::to_string(year) + "-01-01";
    c.z_time = std::to_string(year + 1) + "-06-30";
    c.type = type;
    c.fuzeren = "王强";
    c.Tel = "028-86660000";
    c.mobile = "13881112222";
    c.jingbanren = "李娜";
    c.state = "执行";
    c.kh_num = khNum;
    return c;
}

// The task takes its contract's number and name, so the contract must be built first. Volumes,
// distance and trip count are passed as texts because the records keep them so. As with contracts,
// the number needs at least three characters.
Task MakeTask(const std::string& bianhao, const std::string& changqu, const Contract& contract, const std::string& site,
    const std::string& grade, const std::string& volume, const std::string& distance, const std::string& complete,
    const std::string& trips, const std::string& day = kFixedDay)
{
    Task t;
    t.changqu = changqu;
    t.bianhao = bianhao;
    t.pb_num = "PB" + bianhao.substr(bianhao.size() - 3);
    t.nb_num = "N" + bianhao.substr(bianhao.size() - 3);
    t.proportion = "1:2.1:3.2";
    t.q_time = day + " 08:00:00.0";
    t.qh_time = day + " 08:30:00";
    t.z_time = day + " 18:00:00";
    t.zh_time = day + " 18:30:00";
    t.sg_site = "主体三层楼板";
    t.jz_type = "泵送";
    t.car_type = "汽车泵";
    t.car_attribute = "自有";
    t.plate = "川A5B321";
    t.caozuoyuan = "赵磊";
    t.remark = "";
    t.ht_num = contract.bianhao;
    t.ht_name = contract.ht_name;
    t.gd_name = site;
    t.biaohao = grade;
    t.total = "1200";
    t.guliang = volume;
    t.distance = distance;
    t.slump = "180";
    t.kangshen = "P8";
    t.other = "早强";
    t.Complete = complete;
    t.altime = trips;
    return t;
}

// The vehicle starts at the centre of the given marker, with no trip: its state, task number and
// trip fields keep their defaults until a dispatch or the plant's builder sets them.
Vehicle MakeVehicle(const std::string& id, const std::string& code, const std::string& nb, const Group& group,
    const Marker& at, const std::string& day = kFixedDay)
{
    Vehicle v;
    v.id = id;
    v.code = code;
    v.sim = "1380000" + id;
    v.terminalid = "T" + id;
    v.groupname = group.groupname;
    v.vhctype = "混凝土搅拌车";
    v.mobiletype = "GT06";
    v.nb_ID = nb;
    v.carType = "罐车"; // a kind the vehicle page offers: "泵车", "罐车", "铲车"
    v.decideCount = 12;
    v.finishtime = day + " 07:30:00";
    v.lat = at.CentreLat();
    v.lng = at.CentreLng();
    v.posinfo = at.name;
    v.gpstime = day + " 08:00:00";
    return v;
}

} // namespace

// The straight line between the centres of two markers in km, "%.2f": the
// route length a client works out for a task that has none.
std::string StraightRouteText(const Marker& from, const Marker& to)
{
    // Treats the earth as flat over the short distance: a degree of longitude shrinks with the
    // cosine of the mean latitude. From the first plant to site 11 that is about 3336 m north and
    // 3730 m east, so 5004 m and "5.00".
    constexpr double kMetresPerDegree = 111198.9233214825;
    constexpr double kRadiansPerDegree = 0.0174532925;
    const double dy = (to.CentreLat() - from.CentreLat()) * kMetresPerDegree;
    const double dx = (to.CentreLng() - from.CentreLng()) * kMetresPerDegree
        * std::cos((from.CentreLat() + to.CentreLat()) * 0.5 * kRadiansPerDegree);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", 0.001 * std::sqrt(dx * dx + dy * dy));
    return buf;
}

// Builds the same plant on every call, with two trips already under way. Those trips are written
// by hand and not through Dispatch, so vehicle, task, note and history must be changed together.
Fixture Fixture::SmallPlant()
{
    Fixture f;
    f.company = "鑫城商砼";
    f.accounts.push_back({ "demo", "demo", "demo", "1", "1", 7 });

    f.markers.push_back(Area(1, "一号厂区", 0, 30.6600, 104.0410, 0.0020, 0.0030));
    f.markers.push_back(Area(2, "二号厂区", 0, 30.6000, 104.1030, 0.0020, 0.0030));
    f.markers.push_back(Area(11, "滨江花园工地", 1, 30.6900, 104.0800, 0.0015, 0.0020));
    f.markers.push_back(Area(12, "高新大厦工地", 1, 30.6300, 104.0600, 0.0015, 0.0020));
    f.markers.push_back(Area(13, "南站立交工地", 1, 30.5800, 104.0700, 0.0015, 0.0020));

    f.customers.push_back(
        MakeCustomer("1001", "城建一公司", "VIP", "成都市青羊区府南路8号", "月结", "陈刚", "13900001001"));
    f.customers.push_back(
        MakeCustomer("1002", "华阳建设", "普通", "成都市双流区华阳大道12号", "现付", "周敏", "13900001002"));
    f.customers.push_back(
        MakeCustomer("1003", "锦程置业", "普通", "成都市锦江区东大街66号", "回单付", "吴涛", "13900001003"));

    f.contracts.push_back(MakeContract("2026001", "滨江花园二期", "11", "交易合同", "1001"));
    f.contracts.push_back(MakeContract("2026002", "高新大厦主体", "12", "交易合同", "1002"));
    f.contracts.push_back(MakeContract("2026003", "南站立交桥", "13", "临时合同", "1003"));

    // The first task's 24 m³ in 2 trips include the 12 m³ now under way with vehicle 101; its
    // earlier trip has no note. The third task's 12 m³ in 1 trip are the load of vehicle 105.
    f.tasks.push_back(MakeTask("20261216001", "1", f.contracts[0], "滨江花园工地", "C30", "300", "5.2", "24", "2"));
    f.tasks.push_back(MakeTask("20261216002", "1", f.contracts[1], "高新大厦工地", "C35", "180", "3.6", "0", "0"));
    f.tasks.push_back(MakeTask("20261216003", "2", f.contracts[2], "南站立交工地", "C40", "420", "4.1", "12", "1"));
    f.tasks[2].remark = "ERP";

    f.groups.push_back({ "1", "一车队", f.company, f.company + ",一车队" });
    f.groups.push_back({ "2", "二车队", f.company, f.company + ",二车队" });

    // These references point into the markers vector, so no marker may be added while they are in
    // use.
    const Marker& plant1 = f.markers[0];
    const Marker& plant2 = f.markers[1];
    f.vehicles.push_back(MakeVehicle("101", "川A10001", "01", f.groups[0], plant1));
    f.vehicles.push_back(MakeVehicle("102", "川A10002", "02", f.groups[0], plant1));
    f.vehicles.push_back(MakeVehicle("103", "川A10003", "03", f.groups[0], plant1));
    f.vehicles.push_back(MakeVehicle("104", "川A10004", "04", f.groups[0], plant1));
    f.vehicles.push_back(MakeVehicle("105", "川A20005", "05", f.groups[1], plant2));
    f.vehicles.push_back(MakeVehicle("106", "川A20006", "06", f.groups[1], plant2));
    f.vehicles.push_back(MakeVehicle("107", "川A20007", "07", f.groups[1], plant2));
    f.vehicles.push_back(MakeVehicle("108", "川A20008", "08", f.groups[1], plant2));

    // 101 is on its way to 滨江花园 with task 001, 105 unloads at 南站立交 for
    // task 003; 104 is under repair.
    Vehicle& v101 = f.vehicles[0];
    // State, task number and the empty finish time are what Dispatch would set; they must match
    // the note added for this vehicle further down.
    v101.state = "执行中";
    v101.rwdID = "20261216001";
    v101.finishtime = "";
    v101.flag = 2;
    v101.distance = 2.1;
    v101.mark = "一号厂区";
    v101.lat = 30.6720;
    v101.lng = 104.0570;
    v101.dir = 45;
    v101.veo = 38;
    v101.states = "ACC点火";
    v101.posinfo = "成都市金牛区一环路北段";
    Vehicle& v105 = f.vehicles[4];
    v105.state = "执行中";
    v105.rwdID = "20261216003";
    v105.finishtime = "";
    v105.flag = 3;
    v105.distance = 4.1;
    v105.mark = "南站立交工地";
    v105.lat = 30.5800;
    v105.lng = 104.0700;
    v105.states = "ACC点火,反转";
    v105.posinfo = "南站立交工地";
    // Dispatch refuses a vehicle in this state.
    f.vehicles[3].state = "维修中";

    f.notes.push_back({ "YS00000001", "20261216001", "101", 12, "C30", "一号厂区", "滨江花园工地" });
    f.notes.push_back({ "YS00000002", "20261216003", "105", 12, "C40", "二号厂区", "南站立交工地" });
    // Open notes are entered in the history as well, as Dispatch does, because EndTrip records the
    // outcome of a trip there.
    for (const TransportNote& n : f.notes) {
        NoteRecord record;
        record.note = n;
        record.creatertime = n.vhcID == "101" ? "2026-12-16 08:10:00" : "2026-12-16 08:25:00";
        f.history.push_back(record);
    }
    // Must lie above the numbers used so far: the next dispatch becomes YS00000003. A repeated
    // number would make EndTrip mark the wrong history record, since it matches by number.
    f.nextNoteNumber = 3;

    f.drivers.push_back({ 1, "510104198203041234", 101, "张伟", "510104198203041234" });
    f.drivers.push_back({ 2, "510105197911112345", 102, "李强", "510105197911112345" });
    f.drivers.push_back({ 3, "510106198507073456", 105, "王磊", "510106198507073456" });
    // The 0 matches no vehicle id, where the other three rows name vehicles 101, 102 and 105.
    f.drivers.push_back({ 4, "510107199001014567", 0, "刘洋", "510107199001014567" });
    return f;
}

namespace {

// Puts a dispatched vehicle on the road of its trip: share of the way from
// the plant (outbound) or from the site (returning), as the server last heard
// of it.
void PutOnRoad(Vehicle& v, const Marker& from, const Marker& to, double share, double legKm)
{
    v.flag = 2;
    v.mark = from.name;
    // Share runs from 0 to 1 and scales both the distance and the position on the straight line.
    // With 0.4 of a 5 km leg from the first plant to site 11, the truck has gone 2 km and stands
    // at 30.6720/104.0566.
    v.distance = legKm * share;
    v.lat = from.CentreLat() + (to.CentreLat() - from.CentreLat()) * share;
    v.lng = from.CentreLng() + (to.CentreLng() - from.CentreLng()) * share;
    v.veo = 40;
    v.states = "ACC点火";
    v.posinfo = "前往" + to.name;
}

} // namespace

// Builds a larger plant planned for the given day, which must read like "2026-12-16". The order of
// the steps matters: contracts need the site ids, tasks need contracts and markers, and the trips
// need tasks and vehicles to dispatch.
Fixture Fixture::Showcase(const std::string& day)
{
    Fixture f;
    f.company = "鑫城商砼";
    f.accounts.push_back({ "demo", "demo", "demo", "1", "1", 7 });

    f.markers.push_back(Area(1, "一号厂区", 0, 30.6600, 104.0410, 0.0020, 0.0030));
    f.markers.push_back(Area(2, "二号厂区", 0, 30.6000, 104.1030, 0.0020, 0.0030));
    struct SiteRow {
        int id;
        const char* name;
        double lat, lng;
    };
    const SiteRow sites[] = {
        { 11, "滨江花园工地", 30.6900, 104.0800 },
        { 12, "高新大厦工地", 30.6300, 104.0600 },
        { 13, "南站立交工地", 30.5800, 104.0700 },
        { 14, "天府广场地铁工地", 30.6570, 104.0650 },
        { 15, "东湖公园工地", 30.6150, 104.1250 },
        { 16, "金牛万达工地", 30.7000, 104.0350 },
        { 17, "锦城医院工地", 30.6080, 104.0480 },
        { 18, "龙潭物流园工地", 30.7100, 104.1300 },
    };
    for (const SiteRow& s : sites)
        f.markers.push_back(Area(s.id, s.name, 1, s.lat, s.lng, 0.0015, 0.0020));

    struct CustomerRow {
        const char* name;
        const char* type;
        const char* addr;
        const char* jiesuan;
        const char* linkman;
        const char* project;
        int site;
    };
    // Each row makes one customer and one contract at the same index. The site is a marker id, and
    // sites 11, 12, 17 and 18 serve two contracts each.
    const CustomerRow customers[] = {
        { "城建一公司", "VIP", "成都市青羊区府南路8号", "月结", "陈刚", "滨江花园二期", 11 },
        { "华阳建设", "普通", "成都市双流区华阳大道12号", "现付", "周敏", "高新大厦主体", 12 },
        { "锦程置业", "普通", "成都市锦江区东大街66号", "回单付", "吴涛", "南站立交桥", 13 },
        { "蜀通轨道", "VIP", "成都市武侯区人民南路4段1号", "月结", "郑海", "天府广场站", 14 },
        { "东湖园林", "普通", "成都市锦江区东湖路3号", "现付", "孙丽", "东湖公园景观", 15 },
        { "万达商业", "VIP", "成都市金牛区一品天下大街9号", "月结", "冯军", "金牛万达广场", 16 },
        { "锦城医疗集团", "普通", "成都市武侯区锦城大道2号", "回单付", "何静", "锦城医院住院楼", 17 },
        { "龙潭物流", "普通", "成都市成华区龙潭路18号", "现付", "许亮", "龙潭物流园仓库", 18 },
        { "天府置地", "普通", "成都市高新区天府大道中段88号", "月结", "马超", "天府置地二期", 12 },
        { "川西路桥", "VIP", "成都市温江区光华大道7号", "月结", "胡斌", "滨江路拓宽", 11 },
        { "双楠物业", "普通", "成都市武侯区双楠路21号", "现付", "林芳", "双楠小区改造", 17 },
        { "青白江钢构", "普通", "成都市青白江区大弯路5号", "回单付", "罗勇", "钢构厂房基础", 18 },
    };
    int n = 0;
    for (const CustomerRow& c : customers) {
        ++n;
        char number[16], mobile[16], contract[16];
        // The first row gives customer "1001", mobile "13900001001" and contract "2026001". The
        // contract's 2026 is fixed and does not follow the day.
        std::snprintf(number, sizeof number, "%d", 1000 + n);
        std::snprintf(mobile, sizeof mobile, "139000010%02d", n);
        std::snprintf(contract, sizeof contract, "2026%03d", n);
        f.customers.push_back(MakeCustomer(number, c.name, c.type, c.addr, c.jiesuan, c.linkman, mobile));
        f.contracts.push_back(MakeContract(
            contract, c.project, std::to_string(c.site), n % 4 == 0 ? "临时合同" : "交易合同", number, day));
    }

    struct TaskRow {
        const char* plant;
        int contract; // index into the contracts
        const char* grade;
        const char* volume;
    };
    // The contract column counts from 0, so 3 means contract "2026004". The first four tasks load
    // at plant 1, the last four at plant 2, which the trips further down rely on.
    const TaskRow tasks[] = {
        { "1", 0, "C30", "300" },
        { "1", 1, "C35", "180" },
        { "1", 3, "C40", "240" },
        { "1", 5, "C30", "160" },
        { "2", 2, "C40", "420" },
        { "2", 4, "C25", "120" },
        { "2", 6, "C35", "200" },
        { "2", 7, "C30", "260" },
    };
    // The counter is used again for the tasks and must restart, or the first task would end in
    // 013.
    n = 0;
    std::string dayDigits = day;
    dayDigits.erase(std::remove(dayDigits.begin(), dayDigits.end(), '-'), dayDigits.end());
    for (const TaskRow& t : tasks) {
        // Numbered by the day they are planned for: "20261216001".
        char number[32];
        std::snprintf(number, sizeof number, "%s%03d", dayDigits.c_str(), ++n);
        const Contract& contract = f.contracts[static_cast<std::size_t>(t.contract)];
        const Marker* site = f.FindMarker(std::stoi(contract.gd_id));
        const Marker* plant = f.FindMarker(std::stoi(t.plant));
        // Each route is as long as a client works it out, so a task added
        // later on the same route shows the same length.
        const std::string route = site && plant ? StraightRouteText(*plant, *site) : std::string();
        // Delivered volume and trip count start at "0"; the dispatches below raise them.
        f.tasks.push_back(MakeTask(
            number, t.plant, contract, site ? site->name : std::string(), t.grade, t.volume, route, "0", "0", day));
    }
    f.tasks[4].remark = "ERP";

    f.groups.push_back({ "1", "一车队", f.company, f.company + ",一车队" });
    f.groups.push_back({ "2", "二车队", f.company, f.company + ",二车队" });
    f.groups.push_back({ "3", "三车队", f.company, f.company + ",三车队" });

    // Thirty characters, one for each vehicle; a longer loop would read past the end of the text.
    const char* surnames = "张李王刘陈杨赵黄周吴徐孙胡朱高林何郭马罗梁宋郑谢韩唐冯于董萧";
    const char* given[] = { "伟", "强", "磊", "洋", "勇", "军", "杰", "涛", "斌", "超" };
    for (int i = 0; i < 30; ++i) {
        const Group& group = f.groups[static_cast<std::size_t>(i / 10)];
        // The first group loads at the first plant, the second at the
        // second, the third at both.
        const Marker& plant = f.markers[i < 10 ? 0 : i < 20 ? 1 : static_cast<std::size_t>(i % 2)];
        char id[16], plate[32], nb[16];
        std::snprintf(id, sizeof id, "%d", 201 + i);
        // The digit after the letter tells the group: vehicle 201 gets 川A30201, vehicle 211 gets
        // 川A40211.
        std::snprintf(plate, sizeof plate, "川A%d%04d", i / 10 + 3, 201 + i);
        // Internal numbers as the client writes them.
        std::snprintf(nb, sizeof nb, "%03d", i + 1);
        Vehicle v = MakeVehicle(id, plate, nb, group, plant, day);
        // The trips below load each truck with exactly this volume.
        v.decideCount = 8 + (i % 3) * 2; // 8, 10 or 12 m³
        f.vehicles.push_back(v);
        // Each Chinese character is three bytes in UTF-8.
        const std::string name = std::string(surnames + 3 * i, 3) + given[i % 10];
        char licence[48];
        // Month and day are kept within 12 and 28, so that each number holds a date that exists.
        // The first driver's reads 510104198001011000.
        std::snprintf(licence, sizeof licence, "5101041980%02d%02d%04d", i % 12 + 1, i % 28 + 1, 1000 + i);
        f.drivers.push_back({ i + 1, licence, 201 + i, name, licence });
    }
    // The last vehicle, 230, is in none of the trips below, so its state blocks no dispatch.
    f.vehicles[29].state = "维修中";

    // Eight trips under way, one or two in each phase.
    enum class At { Loading, Outbound, Unloading, Returning };
    struct TripRow {
        int vehicle; // index
        int task; // index
        At at;
        double share;
    };
    // Vehicles 0 to 3 belong to the group of plant 1 and 10 to 13 to that of plant 2, each paired
    // with a task of its own plant. The share counts for Outbound and Returning; the other two
    // phases ignore it.
    const TripRow trips[] = {
        { 0, 0, At::Outbound, 0.4 },
        { 1, 1, At::Unloading, 0 },
        { 2, 2, At::Returning, 0.7 },
        { 3, 3, At::Loading, 0 },
        { 10, 4, At::Outbound, 0.2 },
        { 11, 5, At::Unloading, 0 },
        { 12, 6, At::Returning, 0.3 },
        { 13, 7, At::Outbound, 0.8 },
    };
    // The loop must bind by reference: the row's index is worked out from its address to space the
    // dispatch times five minutes apart, 08:00 for the first row and 08:35 for the eighth.
    for (const TripRow& t : trips) {
        Vehicle& v = f.vehicles[static_cast<std::size_t>(t.vehicle)];
        const Task& task = f.tasks[static_cast<std::size_t>(t.task)];
        const Marker* plant = f.PlantOf(task);
        const Marker* site = f.SiteOf(task);
        std::string error;
        char sent[40];
        std::snprintf(sent, sizeof sent, "%s 08:%02d:00", day.c_str(), 5 * static_cast<int>(&t - trips));
        // Going through Dispatch keeps note, history and task totals in agreement. The empty grade
        // and names make it take the task's own. A row it refuses leaves its truck without a trip.
        if (!plant || !site || !f.Dispatch(v.id, task.bianhao, v.decideCount, {}, {}, {}, error, sent))
            continue;
        const double leg = LeadingNumber(task.distance);
        switch (t.at) {
        case At::Loading:
            // Flag 3 goes with standing at the marker named in mark, flag 2 with being on the road
            // from it. Position and distance stay as MakeVehicle left them, at the plant.
            v.flag = 3;
            v.mark = plant->name;
            v.states = "ACC点火";
            break;
        case At::Outbound:
            PutOnRoad(v, *plant, *site, t.share, leg);
            break;
        case At::Unloading:
            v.flag = 3;
            v.mark = site->name;
            v.distance = leg;
            v.lat = site->CentreLat();
            v.lng = site->CentreLng();
            v.states = "ACC点火,反转";
            v.posinfo = site->name;
            break;
        case At::Returning:
            // Plant and site are swapped, so the share and the distance count from the site.
            PutOnRoad(v, *site, *plant, t.share, leg);
            break;
        }
    }
    f.AddFinishedTasks();
    return f;
}

const Account* Fixture::FindAccount(const std::string& name) const
{
    auto it = std::find_if(accounts.begin(), accounts.end(), [&](const Account& a) { return a.name == name; });
    return it == accounts.end() ? nullptr : &*it;
}

// The pointer leads into the vector, so adding or erasing markers can leave it dangling. The same
// holds for the other Find methods.
Marker* Fixture::FindMarker(int id)
{
    auto it = std::find_if(markers.begin(), markers.end(), [&](const Marker& m) { return m.id == id; });
    return it == markers.end() ? nullptr : &*it;
}

const Marker* Fixture::FindMarker(int id) const
{
    // Casting const away is harmless because the other overload only searches, and the result is
    // handed back as const. The const versions below do the same.
    return const_cast<Fixture*>(this)->FindMarker(id);
}

Task* Fixture::FindTask(const std::string& bianhao)
{
    auto it = std::find_if(tasks.begin(), tasks.end(), [&](const Task& t) { return t.bianhao == bianhao; });
    return it == tasks.end() ? nullptr : &*it;
}

const Task* Fixture::FindTask(const std::string& bianhao) const
{
    return const_cast<Fixture*>(this)->FindTask(bianhao);
}

const Contract* Fixture::FindContract(const std::string& bianhao) const
{
    auto it = std::find_if(contracts.begin(), contracts.end(), [&](const Contract& c) { return c.bianhao == bianhao; });
    return it == contracts.end() ? nullptr : &*it;
}

Vehicle* Fixture::FindVehicle(const std::string& id)
{
    auto it = std::find_if(vehicles.begin(), vehicles.end(), [&](const Vehicle& v) { return v.id == id; });
    return it == vehicles.end() ? nullptr : &*it;
}

const Vehicle* Fixture::FindVehicle(const std::string& id) const
{
    return const_cast<Fixture*>(this)->FindVehicle(id);
}

// There is at most one open note for a vehicle as long as notes come from Dispatch, which refuses
// a vehicle that has one.
TransportNote* Fixture::FindNoteOfVehicle(const std::string& vhcID)
{
    auto it = std::find_if(notes.begin(), notes.end(), [&](const TransportNote& n) { return n.vhcID == vhcID; });
    return it == notes.end() ? nullptr : &*it;
}

const TransportNote* Fixture::FindNoteOfVehicle(const std::string& vhcID) const
{
    return const_cast<Fixture*>(this)->FindNoteOfVehicle(vhcID);
}

// Past and running trips of a task, history first. An open note is added just when the history
// lacks its number, so a running trip that stands in both lists appears once.
std::vector<NoteRecord> Fixture::NotesOfTask(const std::string& rwdID) const
{
    std::vector<NoteRecord> out;
    for (const NoteRecord& r : history) {
        if (r.note.rwdID == rwdID)
            out.push_back(r);
    }
    for (const TransportNote& n : notes) {
        const bool known = std::any_of(
            history.begin(), history.end(), [&](const NoteRecord& past) { return past.note.bianhao == n.bianhao; });
        if (n.rwdID == rwdID && !known) {
            NoteRecord r;
            r.note = n;
            out.push_back(r);
        }
    }
    return out;
}

bool Fixture::RemoveNoteOfVehicle(const std::string& vhcID)
{
    auto it = std::find_if(notes.begin(), notes.end(), [&](const TransportNote& n) { return n.vhcID == vhcID; });
    if (it == notes.end())
        return false;
    notes.erase(it);
    return true;
}

bool Fixture::Dispatch(const std::string& vhcID, const std::string& rwdID, double volume, const std::string& grade,
    const std::string& plantName, const std::string& siteName, std::string& error, const std::string& now)
{
    Vehicle* v = FindVehicle(vhcID);
    Task* t = FindTask(rwdID);
    // The null checks must come first, because the state test reads the vehicle. All checks run
    // before the first change, so a refused dispatch leaves the records as they were. The volume
    // test is written as a negation so that NaN is refused too.
    if (!v)
        error = "车辆不存在";
    else if (!t)
        error = "任务单不存在";
    else if (v->state == "维修中")
        error = "车辆维修中，不能派车";
    else if (FindNoteOfVehicle(vhcID))
        error = "车辆正在执行任务";
    else if (!(volume > 0))
        error = "方量必须大于0";
    else
        error.clear();
    if (!error.empty())
        return false;

    TransportNote note;
    char number[32];
    // The number is drawn after the checks, so a refusal uses none up.
    std::snprintf(number, sizeof number, "YS%08d", nextNoteNumber++);
    note.bianhao = number;
    note.rwdID = t->bianhao;
    note.vhcID = vhcID;
    note.fangliang = static_cast<int>(volume);
    note.biaohao = grade.empty() ? t->biaohao : grade;
    const Marker* plant = PlantOf(*t);
    const Marker* site = SiteOf(*t);
    // A name given by the caller wins; an empty one is replaced by the marker's name, and stays
    // empty when the task leads to no marker.
    note.cq_name = plantName.empty() && plant ? plant->name : plantName;
    note.gd_name = siteName.empty() && site ? site->name : siteName;
    notes.push_back(note);
    // The history keeps its own copy, which remains when EndTrip removes the open note.
    NoteRecord record;
    record.note = note;
    record.creatertime = now;
    history.push_back(record);

    v->state = "执行中";
    v->rwdID = t->bianhao;
    v->finishtime.clear();
    // The load counts as delivered from the moment of dispatch: "24" with a volume of 12 becomes
    // "36", and "2" trips become "3". The fields are texts, hence the way through LeadingNumber.
    t->Complete = NumberText(LeadingNumber(t->Complete) + volume);
    t->altime = NumberText(LeadingNumber(t->altime) + 1);
    return true;
}

// Ends the vehicle's trip as finished or cancelled and returns the note it had. The result is
// empty when the vehicle is unknown or had no note; in the second case the vehicle is still freed.
std::optional<TransportNote> Fixture::EndTrip(const std::string& vhcID, bool cancel, const std::string& now)
{
    Vehicle* v = FindVehicle(vhcID);
    if (!v)
        return std::nullopt;
    std::optional<TransportNote> note;
    // Copied, because the note itself is erased before the function returns.
    if (const TransportNote* n = FindNoteOfVehicle(vhcID))
        note = *n;
    // A cancelled trip gives back what Dispatch added; a finished one needs no change, as its load
    // was counted at the start. The totals stop at 0, since the client may have overwritten or
    // reset nothing below that in the records.
    if (note && cancel) {
        if (Task* t = FindTask(note->rwdID)) {
            t->Complete = NumberText(std::max(0.0, LeadingNumber(t->Complete) - note->fangliang));
            t->altime = NumberText(std::max(0.0, LeadingNumber(t->altime) - 1));
        }
    }
    if (note) {
        for (NoteRecord& past : history) {
            // The outcome is kept in the history: 2 for cancelled, 1 for finished.
            if (past.note.bianhao == note->bianhao)
                past.flag = cancel ? 2 : 1;
        }
    }
    RemoveNoteOfVehicle(vhcID);
    // Only a vehicle on a trip becomes idle, so one that is under repair stays so.
    if (v->state == "执行中")
        v->state = "空闲";
    v->rwdID.clear();
    v->finishtime = now;
    return note;
}

// The plant area is the id of a marker held as text. An empty, non-numeric or too large text makes
// stoi throw, which is answered with null like an id that no marker has.
const Marker* Fixture::PlantOf(const Task& task) const
{
    try {
        return FindMarker(std::stoi(task.changqu));
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The site is found through the task's contract and not by the task's site name, so a task whose
// contract is gone has no site.
const Marker* Fixture::SiteOf(const Task& task) const
{
    const Contract* contract = FindContract(task.ht_num);
    if (!contract)
        return nullptr;
    try {
        return FindMarker(std::stoi(contract->gd_id));
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::string NowText(const char* format)
{
    const std::time_t t = std::time(nullptr);
    std::tm tm {};
    // localtime_r fills a local struct, where localtime would share one between threads.
    localtime_r(&t, &tm);
    char buf[64];
    // A result that does not fit the buffer gives length 0, and so an empty text.
    const std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

std::string TodayText()
{
    return NowText("%Y-%m-%d");
}

} // namespace sim
