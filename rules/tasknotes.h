#pragma once

// The transport notes of one task as the server lists them ("task_concrte"
// dotype "1"; the request is boardreq::TaskNotesRequest): the reply holds one
// document per note, CR LF between them. The dispatch results, the waybills
// and the task view read them.

#include <json/json.h>

#include <string>

namespace tasknotes {

// The body of one document. Reading rules of reply::: a missing member or a
// null reads as the empty text or 0; a member of the wrong type throws
// reply::DocError.
struct TaskNoteDoc {
    std::string bianhao; // note number
    int fangliang = 0; // volume
    double tuiliao = 0; // returned volume
    int flag = 0; // 1 finished, 0 running, 2 failed
    std::string vehicleid;
    std::string rwdID; // task number
    std::string ht_name; // project
    std::string kh_name; // customer
    std::string cq_name; // plant
    std::string gd_name; // site
    std::string creatertime; // dispatch time
    std::string biaohao; // grade
    std::string driverName;
};

// Reads the document's root body (an object; null reads as an empty note).
TaskNoteDoc ReadTaskNoteDoc(const Json::Value& body);

// A document that marks an error: its root result is "failed" (its msg is
// the error text).
bool IsErrorDocument(const Json::Value& root);

} // namespace tasknotes
