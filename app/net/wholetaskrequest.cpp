/*
 * Gathers a task's values from its records and lays them out as one request. WholeTaskFromRecords
 * fills the fields from the task, contract, customer and plant, and SessionSender takes the sender
 * from the session. BuildWholeTaskRequest reads only its arguments, so a caller may also fill the
 * fields itself.
 */
#include "app/net/wholetaskrequest.h"

#include "app/model/recordfields.h"
#include "app/model/records.h"
#include "app/net/session.h"

Json::Value BuildWholeTaskRequest(const WholeTaskFields& f, const std::string& dotype, const WholeTaskSender& sender)
{
    Json::Value root;
    root["header"]["type"] = "quorlen";
    root["header"]["obj"] = "renwudanguanli";
    root["header"]["dotype"] = dotype;

    Json::Value& body = root["body"];
    // The field table places each value: its object names the group inside body and its key the
    // member there.
    fields::Task::ForEach([&](const fields::Field& field, auto member) {
        if (!fields::KeyIn(field, { "qh_time", "zh_time", "altime" }))
            body[field.object][field.key] = *member(f);
    });
    // Adds to the hetong group if the table has already made it, else creates it.
    Json::Value& hetong = body["hetong"];
    hetong["type"] = f.type;
    hetong["zhuangtai"] = f.zhuangtai;
    hetong["kh_name"] = f.kh_name;
    hetong["linkman"] = f.linkman;
    hetong["Tel"] = f.Tel;
    hetong["mobile"] = f.mobile;
    for (Json::Value* place : { &body["information"], &body }) {
        (*place)["creater"] = sender.creater;
        (*place)["PID"] = sender.pid;
        (*place)["userType"] = sender.userType;
    }
    root["key"] = sender.key;
    return root;
}

// A null pointer skips its half, so values already in f survive; contract and customer are tested
// separately.
void SetContractMembers(WholeTaskFields& f, const ContractRecord* contract, const CustomerRecord* customer)
{
    if (contract) {
        f.type = contract->type;
        f.zhuangtai = contract->state;
    }
    if (customer) {
        f.kh_name = customer->information.name;
        f.linkman = customer->linkman.name;
        f.Tel = customer->linkman.Tel;
        f.mobile = customer->linkman.mobile;
    }
}

WholeTaskSender SessionSender()
{
    // The order must follow WholeTaskSender's members: all four are strings, so a swapped pair
    // would still compile.
    return { g_strCreater, SessionPID(), g_strUserType, g_strKey };
}

WholeTaskFields WholeTaskFromRecords(const TaskRecord& task, const ContractRecord* contract,
    const CustomerRecord* customer, const MarkerRecord& plant, const std::string& distance)
{
    WholeTaskFields f;
    // The copy must come first, since the lines below replace some of the copied values. An "ERP"
    // task keeps its copied ht_name; any other task without a contract ends with an empty one.
    fields::CopyFields<fields::Task>(task, f);
    // The project name is an "ERP" task's own, else its contract's; the site
    // is the contract's marker id.
    if (task.remark != "ERP")
        f.ht_name = contract ? contract->ht_name.str() : std::string();
    f.gd_name = contract ? contract->gd_id.str() : std::string();
    SetContractMembers(f, contract, customer);
    f.changqu = plant.id;
    f.distance = distance;
    return f;
}
