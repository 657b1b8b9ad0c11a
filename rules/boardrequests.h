#pragma once

// The requests that the vehicle icons, the task cards and the dispatch board
// send; they are posted with net::Post (app/net/postreply.h).

#include "app/net/postreply.h"
#include "rules/dispatchrules.h"

#include <json/json.h>

#include <string>

namespace boardreq {

// "yunshuguanli" (dotype "1"): a vehicle sent to a task; to the client URL.
Json::Value DispatchRequest(const dispatchrules::DispatchValues& values);
// "SetState" (dotype "1"): a vehicle under repair ("维修中") or idle ("空闲");
// to the client URL.
Json::Value SetStateRequest(const std::string& carId, const std::string& state);
// "vehicleDel" (dotype "1"): a vehicle taken out of the plant's own
// vehicles; to the schedule URL.
Json::Value VehicleDelRequest(const std::string& vehicleId);
// "sorttime" (dotype "1"): a vehicle queued at a time; to the schedule URL,
// written on one line.
Json::Value SortTimeRequest(const std::string& carId, const std::string& time);
// "schedule": dotype "1" a vehicle's return, "2" its trip cancelled; to the
// schedule URL.
Json::Value ScheduleRequest(const std::string& carId, bool bCancel);
// "markTime" (dotype "1"): the cycle times of a vehicle; to the schedule
// URL, no root key, the user type as "usertype".
Json::Value MarkTimeRequest(const std::string& vehicleId);
// "task_concrte" (dotype "1"): the transport notes of a task (one document
// each in the reply, CR LF between them); to the schedule URL.
Json::Value TaskNotesRequest(const std::string& taskNo);
// "task_concrte" (dotype "2"): the receipt of a task; to the schedule URL.
Json::Value ReceiptRequest(const std::string& taskNo);

} // namespace boardreq
