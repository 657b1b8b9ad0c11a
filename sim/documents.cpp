/*
 * Builds the JSON texts the simulated server sends, and parses and reads the JSON it gets. Each
 * record kind goes through FieldsBody, which writes its fields from the shared field lists, and
 * then into an Envelope or a PushMessage. AllDataReply and StateDataReply string such documents
 * together as lines parted by CR LF. The functions keep no state and read the fixture without
 * changing it, so a caller that shares the fixture between threads must do its own locking.
 */
#include "sim/documents.h"

#include "app/model/recordfields.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <sstream>

namespace sim {
namespace {

// Fixed decimals in the C locale whatever the user's locale.
std::string Fixed(double value, int decimals)
{
    // A value too long for the buffer, such as 1e70, makes to_chars fail and comes out as "0".
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Numbers go out as reals with six decimals, the precision the client keeps.
Json::Value Real(double value)
{
    // Rounding removes binary noise: 2.1000000001 becomes 2.1.
    return Json::Value(std::round(value * 1e6) / 1e6);
}

// A field's value as the documents send it: a text or a whole number as it
// is, a real with six decimals.
Json::Value FieldValue(const std::string& value)
{
    return value;
}
Json::Value FieldValue(int value)
{
    return value;
}
Json::Value FieldValue(double value)
{
    return Real(value);
}

// The body of a record's document: every field of its kind, a field of an
// inner object in that object.
template <class Kind, class Record> Json::Value FieldsBody(const Record& record)
{
    // Starts as an object, not null, so that a kind with no fields would still give {}.
    Json::Value body(Json::objectValue);
    fields::WriteFields<Kind>(record, body, [](const auto& value) { return FieldValue(value); });
    return body;
}

} // namespace

std::string FastWrite(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    // Ten significant digits hold a longitude with its six decimals, such as 104.041234, which
    // needs nine.
    builder["precision"] = 10;
    return Json::writeString(builder, value);
}

bool ParseJson(std::string_view text, Json::Value& out)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // Emptied first, so that nothing from an earlier parse stays in out.
    out = Json::Value();
    try {
        return reader->parse(text.data(), text.data() + text.size(), &out, &errors);
    } catch (const Json::Exception&) {
        // Nesting past the reader's limit throws.
        out = Json::Value();
        return false;
    }
}

std::string TextOf(const Json::Value& value)
{
    if (value.isString())
        return value.asString();
    // The whole-number tests come before isDouble because isDouble is also true for integers. A
    // real with a whole value passes here too, so 12.0 gives "12" and not a decimal form.
    if (value.isInt64())
        return std::to_string(value.asInt64());
    if (value.isUInt64())
        return std::to_string(value.asUInt64());
    if (value.isDouble()) {
        std::ostringstream out;
        // The classic locale keeps the decimal point a point where the user's locale would write a
        // comma.
        out.imbue(std::locale::classic());
        out << value.asDouble();
        return out.str();
    }
    // Null, booleans, arrays and objects end here, so a missing member reads the same as an empty
    // text.
    return {};
}

Json::Value Envelope(const std::string& obj, const Json::Value& body)
{
    Json::Value doc;
    doc["header"]["obj"] = obj;
    doc["header"]["dotype"] = "1";
    doc["header"]["type"] = "quorlen";
    doc["body"] = body;
    return doc;
}

Json::Value Result(const std::string& result, const std::string& msg)
{
    Json::Value doc;
    doc["result"] = result;
    doc["msg"] = msg;
    return doc;
}

Json::Value MarkerDocument(const Marker& m)
{
    return Envelope("biaozhu", FieldsBody<fields::Marker>(m));
}

Json::Value CustomerDocument(const Customer& c)
{
    return Envelope("kehuguanli", FieldsBody<fields::Customer>(c));
}

Json::Value ContractDocument(const Contract& c)
{
    return Envelope("hetongguanli", FieldsBody<fields::Contract>(c));
}

Json::Value TaskDocument(const Task& t)
{
    return Envelope("renwudanguanli", FieldsBody<fields::Task>(t));
}

Json::Value VehicleStateDocument(const Vehicle& v)
{
    return Envelope("SetState", FieldsBody<fields::VehicleState>(v));
}

Json::Value VehicleTripDocument(const Vehicle& v)
{
    // distance and flag are set after the fields are written, so their text forms replace whatever
    // FieldsBody put there. A vehicle with flag 2 and distance 2.1 sends "2.10" and "2".
    Json::Value b = FieldsBody<fields::Trip>(v);
    // The trip's numbers go as texts; a vehicle without a trip event has no distance.
    b["distance"] = v.flag == 0 ? std::string() : Fixed(v.distance, 2);
    b["flag"] = std::to_string(v.flag);
    return Envelope("NewTask", b);
}

Json::Value NoteDocument(const TransportNote& n, int flag)
{
    Json::Value b = FieldsBody<fields::Note>(n);
    // The flag comes from the caller, since the note itself does not say whether its trip has
    // ended. It goes as a number here, unlike the flag of a trip document.
    b["flag"] = flag;
    return Envelope("yunshuguanli", b);
}

Json::Value DriverDocument(const Driver& d)
{
    return Envelope("driver", FieldsBody<fields::Driver>(d));
}

std::string AllDataReply(const Fixture& f)
{
    std::string out;
    // The separator goes in front of each document but the first, so the reply has no trailing CR
    // LF and an empty fixture gives an empty text.
    auto add = [&out](const Json::Value& doc) {
        if (!out.empty())
            out += "\r\n";
        out += FastWrite(doc);
    };
    for (const Marker& m : f.markers)
        add(MarkerDocument(m));
    for (const Customer& c : f.customers)
        add(CustomerDocument(c));
    for (const Contract& c : f.contracts)
        add(ContractDocument(c));
    // Vehicles are walked twice so that the states of all of them come before the first trip.
    for (const Vehicle& v : f.vehicles)
        add(VehicleStateDocument(v));
    for (const Vehicle& v : f.vehicles)
        add(VehicleTripDocument(v));
    for (const Task& t : f.tasks)
        add(TaskDocument(t));
    for (const TransportNote& n : f.notes)
        add(NoteDocument(n));
    for (const Driver& d : f.drivers)
        add(DriverDocument(d));
    return out;
}

std::string StateDataReply(const Fixture& f, const std::string& vhcid, const TransportNote* lastNote)
{
    const Vehicle* v = f.FindVehicle(vhcid);
    // An unknown vehicle gets a bare result object instead of an envelope.
    if (!v)
        return FastWrite(Result("failure", "车辆不存在"));
    std::string out = FastWrite(VehicleStateDocument(*v));
    // The task shown is that of the running note, else of the last note, else the vehicle's own.
    // The last note matters after a trip: EndTrip clears rwdID, so without it the desk would not
    // get the task's new volumes.
    std::string taskNo = v->rwdID;
    if (const TransportNote* note = f.FindNoteOfVehicle(vhcid)) {
        out += "\r\n" + FastWrite(NoteDocument(*note, 0));
        taskNo = note->rwdID;
    } else if (lastNote) {
        out += "\r\n" + FastWrite(NoteDocument(*lastNote, 1));
        taskNo = lastNote->rwdID;
    }
    if (const Task* t = f.FindTask(taskNo))
        out += "\r\n" + FastWrite(TaskDocument(*t));
    return out;
}

Json::Value PushMessage(const std::string& cmd, const Json::Value& body)
{
    Json::Value m;
    m["header"]["cmd"] = cmd;
    // A null body is sent as {}, so the receiver finds an object under body in every message.
    m["body"] = body.isNull() ? Json::Value(Json::objectValue) : body;
    return m;
}

Json::Value ChangeNoticeItem(
    const std::string& creater, int userid, const std::string& type, const std::string& dotype, const std::string& id)
{
    Json::Value item;
    item["creater"] = creater;
    item["userid"] = userid;
    item["type"] = type;
    item["dotype"] = dotype;
    item["id"] = id;
    item["cheduleid"] = "";
    return item;
}

Json::Value MarkerChangeItem(
    const std::string& creater, const std::string& time, const std::string& markerId, const std::string& mode)
{
    Json::Value item;
    item["data"] = "biaozhu," + creater + "," + time + ",[" + markerId + "],[" + mode + "]#";
    return item;
}

Json::Value LoginReplyMessage(bool ok, const std::string& text, int userid)
{
    Json::Value b;
    b["cmd"] = "1000";
    b["result"] = ok ? "succeed" : "failed";
    b["text"] = text;
    b["userid"] = userid;
    return PushMessage("8000", b);
}

Json::Value GroupMessage(const Group& g)
{
    return PushMessage("1009", FieldsBody<fields::Group>(g));
}

Json::Value VehicleMessage(const Vehicle& v)
{
    return PushMessage("1011", FieldsBody<fields::Vehicle>(v));
}

// Coordinates, direction and speed go as texts: latitude 30.672 as "30.672000", speed 38.6 as
// "39". The trip object keeps its numbers as JSON numbers. Both time members carry gpstime, as the
// simulation has no separate time of receipt.
Json::Value PositionMessage(const Vehicle& v, bool trip)
{
    Json::Value b;
    b["id"] = v.id;
    b["code"] = v.code;
    b["gpstime"] = v.gpstime;
    b["recvtime"] = v.gpstime;
    b["lat"] = Fixed(v.lat, 6);
    b["lng"] = Fixed(v.lng, 6);
    b["states"] = v.states;
    b["dir"] = std::to_string(v.dir);
    b["posinfo"] = v.posinfo;
    b["veo"] = Fixed(v.veo, 0);
    b["av"] = "1";
    if (trip) {
        b["quorlen"]["flag"] = v.flag;
        b["quorlen"]["mark"] = v.mark;
        b["quorlen"]["distance"] = Real(v.distance);
    }
    return PushMessage("1007", b);
}

Json::Value StateChangeMessage(int vhcid)
{
    Json::Value b;
    b["vhcid"] = vhcid;
    return PushMessage("1014", b);
}

} // namespace sim
