#pragma once

// The server's documents and pushed messages, built from the fixture. Every
// document is a JSON envelope: header {obj, dotype, type "quorlen"} and body.

#include "sim/fixture.h"

#include <json/json.h>

#include <string>
#include <string_view>

namespace sim {

// One line, no indentation, UTF-8 kept as it is.
std::string FastWrite(const Json::Value& value);

// Parses one JSON document; false when it is not one.
bool ParseJson(std::string_view text, Json::Value& out);

// A member read as text whether it came as a string or a number; empty for
// anything else.
std::string TextOf(const Json::Value& value);

// {header: {obj, dotype "1", type "quorlen"}, body}
Json::Value Envelope(const std::string& obj, const Json::Value& body);

// {result, msg}
Json::Value Result(const std::string& result, const std::string& msg = {});

Json::Value MarkerDocument(const Marker& marker);
Json::Value CustomerDocument(const Customer& customer);
Json::Value ContractDocument(const Contract& contract);
Json::Value TaskDocument(const Task& task);
Json::Value VehicleStateDocument(const Vehicle& vehicle); // "SetState"
Json::Value VehicleTripDocument(const Vehicle& vehicle); // "NewTask"
// "yunshuguanli"; flag 0 attaches the vehicle to the task, 1 detaches it.
Json::Value NoteDocument(const TransportNote& note, int flag = 0);
Json::Value DriverDocument(const Driver& driver);

// The full load: markers, customers, contracts, vehicle states and trips,
// tasks, transport notes, drivers, one document a line, CR LF between them.
std::string AllDataReply(const Fixture& fixture);

// The state fetch of one vehicle: its "SetState", its transport note
// ("yunshuguanli", flag 0 while it has one, else the last note it had with
// flag 1 when given) and its task ("renwudanguanli" with the volumes).
std::string StateDataReply(const Fixture& fixture, const std::string& vhcid, const TransportNote* lastNote);

// Pushed messages: {header: {cmd}, body}.
Json::Value PushMessage(const std::string& cmd, const Json::Value& body);
Json::Value LoginReplyMessage(bool ok, const std::string& text, int userid); // "8000"
Json::Value GroupMessage(const Group& group); // "1009"
Json::Value VehicleMessage(const Vehicle& vehicle); // "1011"
// "1007"; with trip the optional trip object {flag, mark, distance}.
Json::Value PositionMessage(const Vehicle& vehicle, bool trip);
Json::Value StateChangeMessage(int vhcid); // "1014"
// One element of a "1016" change notice: the user it is meant for (creater,
// userid), the record family (type), "add", "update" or "del" (dotype), the
// record's id and an empty cheduleid.
Json::Value ChangeNoticeItem(
    const std::string& creater, int userid, const std::string& type, const std::string& dotype, const std::string& id);
// One element of a "1017" marker change: data "biaozhu,creater,time,[id],[mode]#"
// with mode "add", "modify" or "del".
Json::Value MarkerChangeItem(
    const std::string& creater, const std::string& time, const std::string& markerId, const std::string& mode);

} // namespace sim
