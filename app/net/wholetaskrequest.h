#pragma once

// The whole-task request ("renwudanguanli", dotype "1" add or "2" update):
// every member of a task with its contract and customer, as the task sheet's
// save and the route-length update send it. Every value is a JSON text.

#include "app/model/recordfields.h"

#include <json/json.h>

#include <string>

// The task's fields, laid out like its record (fields::Task); the body
// leaves out qh_time, zh_time and altime, which only the server sets.
struct WholeTaskFields : fields::TaskTexts {
    // The contract's and its customer's, in hetong.
    std::string type, zhuangtai, kh_name, linkman, Tel, mobile;
};

// Who sends the request: creater, PID (already chosen by the user type) and
// userType go into information and directly into body; key is the root key.
struct WholeTaskSender {
    std::string creater, pid, userType, key;
};

Json::Value BuildWholeTaskRequest(
    const WholeTaskFields& fields, const std::string& dotype, const WholeTaskSender& sender);

struct TaskRecord;
struct ContractRecord;
struct CustomerRecord;
struct MarkerRecord;

// The contract's members (type, zhuangtai) and its customer's (kh_name,
// linkman, Tel, mobile); those of an unknown contract or customer are left as
// they are.
void SetContractMembers(WholeTaskFields& fields, const ContractRecord* contract, const CustomerRecord* customer);

// The session's own sender values (PID by the user type rule).
WholeTaskSender SessionSender();

// The fields of a task as its records hold them, for the route-length
// update: the project name is the task's own for an "ERP" task, else its
// contract's; the site is the contract's site marker id; the contract and
// customer members stay empty when those are unknown.
WholeTaskFields WholeTaskFromRecords(const TaskRecord& task, const ContractRecord* contract,
    const CustomerRecord* customer, const MarkerRecord& plant, const std::string& distance);
