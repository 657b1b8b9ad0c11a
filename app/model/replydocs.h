#pragma once

// The documents of the full-load ("alldata") and state-fetch ("StateData")
// replies: a reply is several JSON envelopes separated by CR LF, each naming
// its kind in header.obj and carrying one record in body. This file cuts a
// reply into its lines and reads each line into a plain document struct; it
// knows nothing of the record lists or of any window.
//
// Reading rules: a missing member or a JSON null reads as the empty text or 0.
// A member of the wrong JSON type (a number where a text is read, a text
// where a number is read, an array where an object is read) makes the whole
// document unreadable; the caller logs and skips it and goes on.

#include "app/model/recordfields.h"

#include <json/json.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace reply {

// Raised by the readers for a member of the wrong JSON type.
struct DocError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "kehuguanli": one customer, laid out as CustomerRecord (fields::Customer).
using CustomerDoc = fields::CustomerTexts;

// "hetongguanli": one contract.
using ContractDoc = fields::ContractTexts;

// "renwudanguanli": one task, every member as the server sent it, laid out
// like the record (fields::Task).
using TaskDoc = fields::TaskTexts;

// "biaozhu": one plant area (flag 0) or site (flag 1).
struct MarkerDoc {
    int id = 0;
    std::string name;
    int flag = 0;
    double lat1 = 0, lng1 = 0, lat2 = 0, lng2 = 0, lat = 0, lng = 0;
    int competence = 0;
};

// "yunshuguanli": one transport note (a vehicle sent to a task), laid out like
// the record (fields::Note).
struct NoteDoc {
    std::string bianhao, rwdID, vhcID, fangliang, biaohao, cq_name, gd_name; // rwdID trimmed, fangliang "%d"
    int flag = 0; // state fetch only: 0 attach, other values detach
};

// "SetState": the dispatch state of one vehicle, named as the vehicle's
// record names it (fields::VehicleState); decideCount the number's text.
struct StateDoc {
    std::string id, state, rwdID, code, groupname, nb_ID, finishtime, carType, decideCount, sorttime;
};

// "NewTask": the last trip event of one vehicle (fields::Trip), every member
// as the server sent it.
struct TripDoc {
    std::string id, distance, flag, mark;
};

// "driver": one driver.
struct DriverDoc {
    int id = 0;
    std::string licenceNum;
    int vehicleID = 0;
    std::string name, bodyID;
};

// "renwudanguanli" of the state fetch: the delivered volume of one task.
struct TaskVolumeDoc {
    std::string bianhao, Complete, altime;
};

// A document of a kind the reader does not use.
struct OtherDoc {
    std::string obj;
};

using AllDataDoc
    = std::variant<OtherDoc, CustomerDoc, ContractDoc, TaskDoc, MarkerDoc, NoteDoc, StateDoc, TripDoc, DriverDoc>;
using StateDataDoc = std::variant<OtherDoc, TaskVolumeDoc, NoteDoc, StateDoc>;

// Cuts a reply into its lines at each CR LF (the delimiter as one text). The
// text after the last CR LF is the last line; lines are not trimmed and empty
// lines are kept (they do not parse).
std::vector<std::string_view> SplitDocuments(std::string_view reply);

// Parses one line as a JSON document. Invalid UTF-8, an empty line or broken
// JSON give no value; error receives the reason.
std::optional<Json::Value> ParseDocument(std::string_view line, std::string* error = nullptr);

// Reads a parsed full-load document by its header.obj. Throws DocError for a
// member of the wrong type.
AllDataDoc ReadAllDataDoc(const Json::Value& root);

// Reads a parsed state-fetch document by its header.obj. Throws DocError.
StateDataDoc ReadStateDataDoc(const Json::Value& root);

// The readers of each kind, from a document's body.
CustomerDoc ReadCustomerDoc(const Json::Value& body);
ContractDoc ReadContractDoc(const Json::Value& body);
TaskDoc ReadTaskDoc(const Json::Value& body);
MarkerDoc ReadMarkerDoc(const Json::Value& body);
NoteDoc ReadNoteDoc(const Json::Value& body, bool withFlag);
StateDoc ReadStateDoc(const Json::Value& body);
StateDoc ReadStateChangeDoc(const Json::Value& body); // id, state, rwdID and finishtime, both trimmed
TripDoc ReadTripDoc(const Json::Value& body);
DriverDoc ReadDriverDoc(const Json::Value& body);
TaskVolumeDoc ReadTaskVolumeDoc(const Json::Value& body);

// Typed member getters used by the readers (and by other readers of replies).
const Json::Value& ObjectMember(const Json::Value& object, const char* key); // null when missing
std::string TextMember(const Json::Value& object, const char* key);
int IntMember(const Json::Value& object, const char* key);
double NumberMember(const Json::Value& object, const char* key);

} // namespace reply
