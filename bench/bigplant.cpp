/*
 * Builds benchmark data by arithmetic on loop counters, with random draws only in the stream and
 * the read sizes. BigPlant fills one list of the fixture after another, and the order matters:
 * contracts refer to sites and customers, tasks to contracts and plant areas, vehicles to groups
 * and tasks, notes to the vehicles on a task. PositionStream moves a copy of such a plant's
 * vehicles and returns their reports as one run of GBK bytes, which ReadSizes can cut into reads.
 */
#include "bigplant.h"

#include "kit/gbk.h"
#include "sim/documents.h"

#include <cstdio>

namespace bench {

namespace {

// The format must hold exactly one conversion for a long long. snprintf cuts off text beyond the
// 63 bytes that fit.
std::string Format(const char* format, long long n)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

std::string Fixed(double value, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

const char* const kDistricts[] = { "青羊区", "锦江区", "金牛区", "武侯区", "成华区", "高新区", "双流区", "郫都区" };
const char* const kProjects[] = { "花园", "大厦", "广场", "立交", "学校", "医院", "安置房", "产业园" };
const char* const kSurnames[] = { "张", "李", "王", "刘", "陈", "杨", "赵", "黄", "周", "吴" };
const char* const kGiven[] = { "伟", "强", "磊", "洋", "勇", "军", "杰", "涛", "明", "超", "敏", "静" };

template <class T, std::size_t N> const T& Pick(const T (&items)[N], std::size_t i)
{
    return items[i % N];
}

// Three counters of different speed vary the name: 25 takes surname 5, given name 2 and, being no
// multiple of 3, given name 3, hence 杨磊洋. Names repeat: 12 and 132 both give 王强.
std::string PersonName(std::size_t i)
{
    return std::string(Pick(kSurnames, i)) + Pick(kGiven, i / 10) + (i % 3 ? Pick(kGiven, i / 7) : "");
}

} // namespace

// Customers, contracts, tasks and vehicles start as copies of SmallPlant's, so fields not set here
// keep the demo's values; those demo lists must not be empty, as their sizes are divisors. A
// negative scale would become a huge count in the cast.
sim::Fixture BigPlant(int scale)
{
    const sim::Fixture demo = sim::Fixture::SmallPlant();
    sim::Fixture f;
    f.company = demo.company;
    f.accounts = demo.accounts;
    const std::size_t s = static_cast<std::size_t>(scale);

    // Markers: a plant area in every thirty, the rest sites, on a grid.
    const std::size_t markers = 300 * s;
    std::vector<std::size_t> plants, sites;
    for (std::size_t i = 0; i < markers; ++i) {
        sim::Marker m;
        const bool plant = i % 30 == 0;
        m.id = static_cast<int>(i + 1);
        m.flag = plant ? 0 : 1;
        // Rows of 25 markers, 0.02 degrees apart: i = 26 lies at 30.42, 103.82. The widest
        // rectangle spans 0.005 degrees, so none overlap.
        const double lat = 30.40 + 0.02 * static_cast<double>(i % 25);
        const double lng = 103.80 + 0.02 * static_cast<double>(i / 25);
        const double half = plant ? 0.0025 : 0.0015;
        m.lat1 = lat + half;
        m.lng1 = lng - half;
        m.lat2 = lat - half;
        m.lng2 = lng + half;
        m.lat = lat;
        m.lng = lng;
        m.competence = 1;
        m.name = plant ? Format("%lld号厂区", static_cast<long long>(plants.size() + 1))
                       : std::string(Pick(kDistricts, i)) + Pick(kProjects, i / 8) + Format("%lld工地", (long long)i);
        (plant ? plants : sites).push_back(f.markers.size());
        f.markers.push_back(m);
    }

    const std::size_t customers = 2000 * s;
    for (std::size_t i = 0; i < customers; ++i) {
        sim::Customer c = demo.customers[i % demo.customers.size()];
        c.number = Format("%lld", static_cast<long long>(10000 + i));
        c.information.name = std::string(Pick(kDistricts, i)) + PersonName(i) + Format("建设%lld公司", (long long)i);
        c.addr = "成都市" + std::string(Pick(kDistricts, i / 3)) + Format("府南路%lld号", (long long)(i % 300 + 1));
        c.linkman.name = PersonName(i + 7);
        c.linkman.mobile = Format("139%08lld", static_cast<long long>(i));
        f.customers.push_back(c);
    }

    const std::size_t contracts = 5000 * s;
    for (std::size_t i = 0; i < contracts; ++i) {
        sim::Contract c = demo.contracts[i % demo.contracts.size()];
        const sim::Marker& site = f.markers[sites[i % sites.size()]];
        c.bianhao = Format("HT%08lld", static_cast<long long>(i + 1));
        c.nb_num = Format("NB%06lld", static_cast<long long>(i + 1));
        // The closing 工地 takes 6 bytes in UTF-8 and gives way to a phase number: for the first
        // contract, 锦江区花园1工地 becomes 锦江区花园11期.
        c.ht_name = site.name.substr(0, site.name.size() - 6) + Format("%lld期", (long long)(i % 5 + 1));
        c.gd_id = std::to_string(site.id);
        c.kh_num = f.customers[i % customers].number;
        c.fuzeren = PersonName(i + 3);
        f.contracts.push_back(c);
    }

    // At scale 1 the step of 83 reaches at most 59 * 83 = 4,897, below the 5,000 contracts, so no
    // two tasks share a contract.
    const std::size_t tasks = 60 * s;
    for (std::size_t i = 0; i < tasks; ++i) {
        // Spread over the contracts, so that the tasks' customers differ.
        const sim::Contract& c = f.contracts[(i * 83) % contracts];
        const sim::Marker* site = nullptr;
        for (const std::size_t k : sites)
            if (std::to_string(f.markers[k].id) == c.gd_id)
                site = &f.markers[k];
        sim::Task t = demo.tasks[i % demo.tasks.size()];
        t.bianhao = Format("20261216%04lld", static_cast<long long>(i + 1));
        t.changqu = std::to_string(f.markers[plants[i % plants.size()]].id);
        t.ht_num = c.bianhao;
        t.ht_name = c.ht_name;
        t.gd_name = site ? site->name : "";
        t.pb_num = Format("PB%04lld", static_cast<long long>(i + 1));
        t.nb_num = Format("N%04lld", static_cast<long long>(i + 1));
        t.distance = i % 7 == 0 ? "0" : Fixed(3.0 + static_cast<double>(i % 20), 1);
        // Complete is 12 times altime, the same 12 that each note carries below: i = 5 gives 60
        // and 5.
        t.Complete = std::to_string(i % 40 * 12);
        t.altime = std::to_string(i % 40);
        t.remark = i % 5 == 0 ? "ERP" : "";
        f.tasks.push_back(t);
    }

    const std::size_t groups = 20 * s;
    for (std::size_t i = 0; i < groups; ++i)
        f.groups.push_back({ std::to_string(i + 1), Format("%lld车队", (long long)(i + 1)), f.company,
            f.company + Format(",%lld车队", (long long)(i + 1)) });

    const std::size_t vehicles = 2000 * s;
    std::vector<std::size_t> busy;
    for (std::size_t i = 0; i < vehicles; ++i) {
        sim::Vehicle v = demo.vehicles[i % demo.vehicles.size()];
        const sim::Group& g = f.groups[i % groups];
        const sim::Marker& plant = f.markers[plants[i % plants.size()]];
        v.id = std::to_string(10001 + i);
        v.code = Format("川A%05lld", static_cast<long long>(10001 + i));
        v.nb_ID = Format("%04lld", static_cast<long long>(i + 1));
        v.sim = Format("1380%07lld", static_cast<long long>(i));
        v.terminalid = "T" + v.id;
        v.groupname = g.groupname;
        v.lat = plant.lat;
        v.lng = plant.lng;
        v.posinfo = plant.name;
        v.gpstime = "2026-12-16 08:00:00";
        v.finishtime = "2026-12-16 07:30:00";
        v.states = "ACC熄火";
        v.state = "空闲";
        v.rwdID.clear();
        v.flag = 3;
        v.distance = 0;
        v.mark = plant.name;
        // Every third vehicle is dealt a task in turn; at scale 1 vehicles 0 and 180 both get task
        // 0. This test comes before the one for repair, so vehicle 51 is on a task though 51 % 50
        // is 1, while 101 is under repair.
        if (i % 3 == 0) {
            const sim::Task& t = f.tasks[(i / 3) % tasks];
            v.state = "执行中";
            v.rwdID = t.bianhao;
            v.finishtime.clear();
            v.flag = 2;
            v.distance = 1.5;
            v.states = "ACC点火";
            v.veo = 36;
            busy.push_back(f.vehicles.size());
        } else if (i % 50 == 1) {
            v.state = "维修中";
        }
        f.vehicles.push_back(v);
    }

    // The day's trips: several notes for each vehicle on a task, the last
    // one its current trip.
    const std::size_t notes = 5000 * s;
    for (std::size_t i = 0; i < notes; ++i) {
        const sim::Vehicle& v = f.vehicles[busy[i % busy.size()]];
        // Used unchecked below: each vehicle in busy took its rwdID from a task in f.tasks, and
        // changqu was written from a marker's id, so stoi can read it.
        const sim::Task* t = f.FindTask(v.rwdID);
        const sim::Marker* plant = f.FindMarker(std::stoi(t->changqu));
        f.notes.push_back({ Format("YS%08lld", static_cast<long long>(i + 1)), v.rwdID, v.id, 12, t->biaohao,
            plant ? plant->name : "", t->gd_name });
    }
    f.nextNoteNumber = static_cast<int>(notes + 1);

    const std::size_t drivers = 1000 * s;
    // Drivers go to every second vehicle; twice their number equals the vehicle count, so no
    // vehicle gets two.
    for (std::size_t i = 0; i < drivers; ++i) {
        const std::string idCard = Format("5101041982%08lld", static_cast<long long>(i));
        f.drivers.push_back({ static_cast<int>(i + 1), idCard, std::stoi(f.vehicles[(i * 2) % vehicles].id),
            PersonName(i + 11), idCard });
    }
    return f;
}

PushStream PositionStream(const sim::Fixture& plant, std::size_t count, std::uint32_t seed)
{
    static const char* const kStates[]
        = { "ACC点火,定位", "ACC点火,定位", "ACC点火,定位", "ACC熄火,定位", "ACC点火,反转,定位" };
    // The standard fixes the output of mt19937, and remainders are used instead of distributions,
    // whose results differ between libraries. Adding, dropping or moving a draw changes the rest
    // of the stream for the same seed.
    std::mt19937 random(seed);
    std::vector<sim::Vehicle> vehicles = plant.vehicles;
    std::vector<std::size_t> stateOf(vehicles.size());
    for (std::size_t i = 0; i < vehicles.size(); ++i)
        stateOf[i] = i % 4;
    PushStream out;
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t i = random() % vehicles.size();
        sim::Vehicle& v = vehicles[i];
        // A report now and then changes how the vehicle moves.
        if (random() % 50 == 0)
            stateOf[i] = random() % std::size(kStates);
        v.states = kStates[stateOf[i]];
        v.lat += 0.0001 * (static_cast<double>(random() % 21) - 10);
        v.lng += 0.0001 * (static_cast<double>(random() % 21) - 10);
        v.dir = static_cast<int>(random() % 360);
        v.veo = v.states.find("ACC熄火") == std::string::npos ? static_cast<double>(20 + random() % 40) : 0;
        // Twenty reports share a second, counted from 08:00: n = 19,999 gives 28,800 + 999
        // seconds, written 08:16:39.
        const long long second = 8 * 3600 + static_cast<long long>(n / 20);
        char time[64];
        std::snprintf(
            time, sizeof time, "2026-12-16 %02lld:%02lld:%02lld", second / 3600, second / 60 % 60, second % 60);
        v.gpstime = time;
        v.posinfo = "成都市" + std::string(Pick(kDistricts, i)) + "人民南路" + std::to_string(i % 90 + 1) + "号附近";
        // One report in ten carries the trip object of a vehicle staying
        // inside its marker (flag 3): the site for a vehicle on a task, else
        // its plant.
        bool trip = false;
        if (random() % 10 == 0) {
            trip = true;
            // Stays set on the working copy, as do a new mark and distance, so the vehicle's later
            // reports start from them.
            v.flag = 3;
            if (const sim::Task* t = plant.FindTask(v.rwdID)) {
                v.mark = t->gd_name;
                v.distance = 0.1 * static_cast<double>(random() % 200);
            }
        }
        const Json::Value message = sim::PositionMessage(v, trip);
        out.bytes += kit::Utf8ToGbk(sim::FastWrite(message));
        ++out.messages;
    }
    return out;
}

// Each size is at least 1, so the loop ends, and the last is trimmed to what is left: with total
// 10 and maxRead 8, draws of 6 and 7 give 6 and 4. A total of 0 gives no sizes; maxRead is a
// divisor and must not be 0.
std::vector<std::size_t> ReadSizes(std::size_t total, std::size_t maxRead, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<std::size_t> sizes;
    for (std::size_t at = 0; at < total;) {
        const std::size_t n = std::min<std::size_t>(total - at, 1 + random() % maxRead);
        sizes.push_back(n);
        at += n;
    }
    return sizes;
}

} // namespace bench
