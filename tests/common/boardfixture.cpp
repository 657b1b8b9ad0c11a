/*
 * Builds the plant data that the board tests load into the simulated server. Make starts from the
 * small plant, replaces its markers, contracts and tasks, then extends and resets its vehicles and
 * puts some of them on trips. The records refer to each other by number or name, so the order
 * matters: tasks copy from contracts, and Busy looks up vehicles, tasks, plants and sites that
 * must already be there. The small helpers above Make fill in one record each, with fixed values
 * for the fields the tests do not vary.
 */
#include "boardfixture.h"

#include <cstdio>

namespace boardfixture {
namespace {

// Builds a marker around a centre point; Make passes flag 0 for plant areas and 1 for sites.
sim::Marker Area(int id, const std::string& name, int flag, double lat, double lng)
{
    sim::Marker m;
    m.id = id;
    m.name = name;
    m.flag = flag;
    // Sent with the corners the wrong way round: the client orders them.
    m.lat1 = lat - 0.0015;
    // For a centre at 30.6600, 104.0410 this gives lng1 104.0430 and lng2 104.0390, while lat1
    // 30.6585 stays below lat2 30.6615.
    m.lng1 = lng + 0.0020;
    m.lat2 = lat + 0.0015;
    m.lng2 = lng - 0.0020;
    m.lat = lat;
    m.lng = lng;
    m.competence = 1;
    return m;
}

// gdId is the id of the site marker and khNum the customer's number, both as text.
sim::Contract Contract(
    const std::string& bianhao, const std::string& name, const std::string& gdId, const std::string& khNum)
{
    sim::Contract c;
    c.bianhao = bianhao;
    // The last three characters: HT2026001 gives NB001. A shorter bianhao would make size() - 3
    // wrap round and substr throw.
    c.nb_num = "NB" + bianhao.substr(bianhao.size() - 3);
    c.ht_name = name;
    c.gd_id = gdId;
    c.q_time = "2026-01-01";
    c.z_time = "2027-06-30";
    c.type = "交易合同";
    c.fuzeren = "王强";
    c.state = "执行";
    c.kh_num = khNum;
    return c;
}

// changqu is the id of the plant marker as text. The contract gives the task its number and name,
// and through it the site is found.
sim::Task Task(const std::string& bianhao, const std::string& changqu, const sim::Contract& contract,
    const std::string& grade, const std::string& volume, const std::string& complete, const std::string& trips,
    const std::string& distance)
{
    sim::Task t;
    t.changqu = changqu;
    t.bianhao = bianhao;
    t.pb_num = "PB" + bianhao.substr(bianhao.size() - 3);
    t.q_time = "2026-12-16 08:00:00.0";
    t.z_time = "2026-12-16 18:00:00";
    t.sg_site = "主体三层楼板";
    t.jz_type = "泵送";
    t.ht_num = contract.bianhao;
    t.ht_name = contract.ht_name;
    // The site name comes from the contract's site marker.
    t.gd_name = "";
    t.biaohao = grade;
    t.total = "1200";
    t.guliang = volume;
    t.distance = distance;
    t.Complete = complete;
    t.altime = trips;
    return t;
}

// Puts a vehicle on a trip and writes its delivery note. The vehicle, the task and the task's
// plant and site must exist, since the lookups are used unchecked. distance counts from the place
// in mark: going out, 2.0 of 5.0 km is 40 %; coming back, 1.0 from the site is (5.0 - 1.0) / 5.0,
// or 80 %.
void Busy(sim::Fixture& f, const std::string& vhcID, const std::string& task, const std::string& mark, int flag,
    double distance)
{
    sim::Vehicle* v = f.FindVehicle(vhcID);
    const sim::Task* t = f.FindTask(task);
    v->state = "执行中";
    v->rwdID = task;
    v->finishtime = "";
    v->mark = mark;
    v->flag = flag;
    v->distance = distance;
    char number[16];
    // The first note is YS00000001; the text fits the 16 bytes with its end mark.
    std::snprintf(number, sizeof number, "YS%08d", f.nextNoteNumber++);
    f.notes.push_back({ number, task, vhcID, 12, t->biaohao, f.PlantOf(*t)->name, f.SiteOf(*t)->name });
}

} // namespace

sim::Fixture Make()
{
    sim::Fixture f = sim::Fixture::SmallPlant();
    // The ids return in the contracts and tasks, and the names in the mark of the Busy calls, so
    // change them together.
    f.markers = {
        Area(1, "一号厂区", 0, 30.6600, 104.0410),
        Area(2, "二号厂区", 0, 30.6000, 104.1030),
        Area(11, "滨江花园工地", 1, 30.6900, 104.0800),
        Area(12, "高新大厦工地", 1, 30.6300, 104.0600),
        Area(13, "南站立交工地", 1, 30.5800, 104.0700),
        Area(3, "三号厂区", 0, 30.7000, 104.0000),
        Area(14, "天府广场工地", 1, 30.6570, 104.0660),
        Area(15, "东湖公园工地", 1, 30.6200, 104.0900),
    };
    // Customers of the small plant: 1001 城建一公司, 1002 华阳建设, 1003 锦程置业.
    f.contracts = {
        Contract("HT2026001", "滨江花园二期", "11", "1001"),
        // Named like the customer 华阳建设, but 城建一公司's.
        Contract("HT2026004", "华阳建设", "14", "1001"),
        Contract("HT2026002", "高新大厦主体", "12", "1002"),
        Contract("HT2026003", "南站立交桥", "13", "1003"),
        Contract("HT2026005", "东湖公园景观", "15", "1002"),
        // Of a customer that is not loaded.
        Contract("HT2026006", "天府广场改造", "14", "1999"),
    };
    // Returns a copy; the number must be in f.contracts, which is why the contracts are filled
    // first.
    const auto contract = [&f](const std::string& number) { return *f.FindContract(number); };
    f.tasks = {
        Task(kTask1, "1", contract("HT2026001"), "C30", "300", "24", "2", "5.2"),
        Task(kTaskNoPlant, "99", contract("HT2026001"), "C25", "80", "0", "0", "2.0"),
        Task(kTask2, "3", contract("HT2026006"), "C20", "100", "100", "9", "3.0"),
        Task(kTask3, "2", contract("HT2026005"), "C35", "150", "0", "0", "4.5"),
        Task(kTask4, "3", contract("HT2026004"), "C30", "200", "36", "3", "6.0"),
        Task(kTask5, "2", contract("HT2026003"), "C40", "420", "12", "1", "4.1"),
        Task(kTask6, "1", contract("HT2026002"), "C35", "180", "24", "2", "3.6"),
        Task(kTask7, "1", contract("HT2026001"), "C30", "300", "60", "5", "5.0"),
    };
    // Index 2 is kTask2; a task inserted before it would move the remark to another one.
    f.tasks[2].remark = "ERP";

    // Twelve vehicles: the small plant's eight and four more.
    for (int i = 109; i <= 112; ++i) {
        // Odd ids copy vehicle 0 and even ids vehicle 4. It is a copy because push_back may move
        // the vector's elements.
        sim::Vehicle v = f.vehicles[static_cast<std::size_t>(i % 2 ? 0 : 4)];
        v.id = std::to_string(i);
        v.code = "川A3" + std::to_string(i);
        v.nb_ID = std::to_string(i - 100);
        f.vehicles.push_back(v);
    }
    // Clears the trips the small plant came with, so only the Busy calls below decide who is out.
    for (sim::Vehicle& v : f.vehicles) {
        v.state = "空闲";
        v.rwdID = "";
        v.finishtime = "2026-12-16 07:30:00";
        v.flag = 0;
        v.distance = 0;
        v.mark = "";
    }
    // After the loop, which would otherwise set it back to idle.
    f.FindVehicle("110")->state = "维修中";
    f.notes.clear();
    // Note numbers then follow the order of the Busy calls: 101 gets 1 and 106, the last, gets 8.
    f.nextNoteNumber = 1;
    Busy(f, "101", kTask7, "一号厂区", 2, 2.0); // out, 2.0 of 5.0 km: 40 %
    Busy(f, "102", kTask7, "滨江花园工地", 3, 0); // at the site
    Busy(f, "103", kTask7, "滨江花园工地", 2, 1.0); // back, 1.0 of 5.0 km from the site: 80 %
    Busy(f, "112", kTask7, "", 0, 0); // no trip event yet
    Busy(f, "104", kTask6, "一号厂区", 1, 0); // waiting at the plant
    Busy(f, "111", kTask6, "一号厂区", 2, 1.8); // out, 1.8 of 3.6 km: 50 %
    Busy(f, "105", kTask5, "南站立交工地", 1, 0); // at the site
    Busy(f, "106", kTask4, "天府广场工地", 2, 1.5); // back, 1.5 of 6.0 km: 75 %
    return f;
}

} // namespace boardfixture
