// The transport notes of a task ("task_concrte" dotype "1"): the dispatch
// results, the waybills and the task view read them.

#include "sim/documents.h"
#include "sim/simserver.h"

#include <cmath>

namespace sim {
namespace {

// The name of the driver of a vehicle (drivers carry the vehicle's id), or
// empty.
std::string DriverOf(const Fixture& f, const std::string& vhcID)
{
    for (const Driver& d : f.drivers) {
        if (d.vehicleID != 0 && std::to_string(d.vehicleID) == vhcID)
            return d.name;
    }
    return {};
}

std::string CustomerNameOf(const Fixture& f, const Task& task)
{
    const Contract* contract = f.FindContract(task.ht_num);
    if (!contract)
        return {};
    for (const Customer& c : f.customers) {
        if (c.number == contract->kh_num)
            return c.information.name;
    }
    return {};
}

} // namespace

HttpReply SimServer::TaskNotes(const Json::Value& body) const
{
    const Task* task = m_fixture.FindTask(TextOf(body["rwd_ID"]));
    if (!task)
        return { 200, FastWrite(Result("failed", "任务单不存在")) };
    const std::string customer = CustomerNameOf(m_fixture, *task);
    std::string out;
    for (const NoteRecord& r : m_fixture.NotesOfTask(task->bianhao)) {
        const TransportNote& n = r.note;
        Json::Value doc = Result("success");
        Json::Value& b = doc["body"];
        b["bianhao"] = n.bianhao;
        b["fangliang"] = n.fangliang;
        b["tuiliao"] = std::round(r.tuiliao * 10) / 10;
        b["flag"] = r.flag;
        b["vehicleid"] = n.vhcID;
        b["rwdID"] = n.rwdID;
        b["ht_name"] = task->ht_name;
        b["kh_name"] = customer;
        b["cq_name"] = n.cq_name;
        b["gd_name"] = n.gd_name;
        b["creatertime"] = r.creatertime;
        b["biaohao"] = n.biaohao;
        b["driverName"] = DriverOf(m_fixture, n.vhcID);
        if (!out.empty())
            out += "\r\n";
        out += FastWrite(doc);
    }
    return { 200, out };
}

} // namespace sim
