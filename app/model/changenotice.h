#pragma once

// The change notices that the server pushes when another desk changed a
// record ("1016", markers "1017"): reading their elements and what a fetched
// record does to the local lists (the request that fetches it is in
// app/net/changefetchrequest.h). Nothing here touches a window; the main
// window carries the results out on its pages (mainwnd_changes.cpp).

#include "app/model/loadapply.h" // FillMarker, for a fetched marker as for a loaded one
#include "app/model/records.h"
#include "app/model/replydocs.h"

#include <json/json.h>

#include <optional>
#include <string>

// One element of a "1016" notice, its texts trimmed.
struct ChangeNoticeItem {
    std::string creater;
    std::string type; // "client", "contract", "taskConcrete", "driver", "vehicle", "biaozhu", "tuiliao", "vehicleDel"
    std::string dotype; // "add", "update", "del"
    std::string id;
};
// Reads one element. A text member of the wrong JSON type (an array or an
// object) throws Json::Exception; an element that is no object reads as
// empty texts. userid is not read: nothing uses it.
ChangeNoticeItem ReadChangeNoticeItem(const Json::Value& element);

// One element of a "1017" notice: data "f1,f2,f3,[id],[mode]#rest". The
// first three fields are dropped; the fourth without brackets is the marker
// id; the text after it up to the first "#", without brackets, the mode.
// Missing fields read as empty texts.
struct MarkerChangeItem {
    std::string id;
    std::string mode; // "add", "modify", "del"
};
MarkerChangeItem ReadMarkerChangeItem(const std::string& data);

// The record of a change notice's fetch reply (its text converted back): the
// reply's one document when it parses and is of the family wanted. Throws
// reply::DocError for a member of the wrong type.
std::optional<reply::CustomerDoc> ReadFetchedCustomer(const std::string& reply);
std::optional<reply::ContractDoc> ReadFetchedContract(const std::string& reply);
std::optional<reply::TaskDoc> ReadFetchedTask(const std::string& reply);
// A driver's or a vehicle's fetch reply: the body of a reply whose result is
// "success". Throws reply::DocError or Json::Exception for a member of the
// wrong type.
std::optional<reply::DriverDoc> ReadFetchedDriver(const std::string& reply);
std::optional<reply::StateDoc> ReadFetchedVehicle(const std::string& reply);

// What a fetched record does to the local one, by the notice's mode and
// whether the record is known here.
enum class NoticeApply {
    Nothing, // known and "add": not even the pages are refreshed
    Overwrite, // the known record takes the fetched fields
    Create, // a new record at the end of its list
    Ignore, // unknown and neither "add" nor "update": the record stays away, the pages are refreshed
};
NoticeApply DecideNoticeApply(const std::string& mode, bool known);

// The fields of a fetched customer (number, names, addresses, people; not
// creater) into a record.
void FillCustomer(CustomerRecord& customer, const reply::CustomerDoc& doc);
// The fields of a fetched contract into a record.
void FillContract(ContractRecord& contract, const reply::ContractDoc& doc);

// The fields of a fetched task into a task record, as the change notice
// keeps them. The site name is written only when a marker of that name
// exists, and is then replaced by the name of the contract's site marker
// when the contract and its site are known; a route length that reads as 0
// becomes the distance between the centres of the plant and the site.
// q_time is cut before its "." and read into startTime (the current time
// when it names none). Returns the script ids of the markers to show on the
// monitor map, the trace lines of what was not found, and the route length
// computed here, which the server is to keep as the task's.
struct TaskNoticeFill {
    std::vector<std::string> showMarkers; // script ids, in order
    std::vector<std::string> traces;
    std::string computedDistance; // empty when the server's length stands
};
TaskNoticeFill FillNoticeTask(TaskRecord& task, const reply::TaskDoc& doc);

// The trace line of a task refused because the board holds the most cards.
std::string TaskCardLimitTrace(const std::string& taskNo, int cards);
