// The transport notes of a task ("task_concrte" dotype "1"): the dispatch
// results, the waybills and the task view read them.

#include "app/model/recordfields.h"
#include "sim/documents.h"
#include "sim/recordactions.h"

#include <cmath>
#include <string_view>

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

HttpReply RecordActions::TaskNotes(const Json::Value& body) const
{
    const Task* task = m_plant.FindTask(TextOf(body["rwd_ID"]));
    if (!task)
        return { 200, FastWrite(Result("failed", "任务单不存在")) };
    const std::string customer = CustomerNameOf(m_plant, *task);
    std::string out;
    for (const NoteRecord& r : m_plant.NotesOfTask(task->bianhao)) {
        const TransportNote& n = r.note;
        Json::Value doc = Result("success");
        Json::Value& b = doc["body"];
        // The note's fields, the vehicle's id named "vehicleid" here.
        fields::Note::ForEach([&](const fields::Field& field, auto member) {
            b[std::string_view(field.key) == "vhcID" ? "vehicleid" : field.key] = *member(n);
        });
        b["tuiliao"] = std::round(r.tuiliao * 10) / 10;
        b["flag"] = r.flag;
        b["ht_name"] = task->ht_name;
        b["kh_name"] = customer;
        b["creatertime"] = r.creatertime;
        b["driverName"] = DriverOf(m_plant, n.vhcID);
        if (!out.empty())
            out += "\r\n";
        out += FastWrite(doc);
    }
    return { 200, out };
}

} // namespace sim
