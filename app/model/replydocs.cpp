/*
 * Turns the text of a full-load or state-fetch reply into plain structs. SplitDocuments cuts it
 * into lines, ParseDocument makes a JSON value of one line, and ReadAllDataDoc or ReadStateDataDoc
 * picks a reader by header.obj. The readers go through typed getters that take a missing or null
 * member as empty and throw DocError on a wrong type, so a record comes back whole or not at all.
 */
#include "app/model/replydocs.h"

#include "app/model/recordfields.h"
#include "app/support/jsonutil.h"
#include "app/support/textutil.h"
#include "kit/gbk.h"

#include <climits>
#include <cmath>
#include <memory>

namespace reply {

// The views point into the caller's buffer, which must outlive them. An empty reply gives no
// lines, and a CR LF at the very end adds no empty last line: "A\r\n\r\nB\r\n" gives "A", "" and
// "B".
std::vector<std::string_view> SplitDocuments(std::string_view reply)
{
    std::vector<std::string_view> lines;
    while (!reply.empty()) {
        const std::size_t end = reply.find("\r\n");
        if (end == std::string_view::npos) {
            lines.push_back(reply);
            break;
        }
        lines.push_back(reply.substr(0, end));
        reply.remove_prefix(end + 2);
    }
    return lines;
}

std::optional<Json::Value> ParseDocument(std::string_view line, std::string* error)
{
    auto fail = [error](const char* why) -> std::optional<Json::Value> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!kit::IsValidUtf8(line))
        return fail("invalid UTF-8");
    if (line.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return fail("empty line");
    Json::Value root;
    if (!ParseJson(line, root))
        return fail("does not parse");
    // Clears a reason left from an earlier line, so a caller can pass the same string for a whole
    // reply.
    if (error)
        error->clear();
    return root;
}

const Json::Value& ObjectMember(const Json::Value& object, const char* key)
{
    // Static, so the reference returned for a missing member stays valid. Passed back in as object
    // it reads as missing again, which lets lookups be nested.
    static const Json::Value null;
    if (object.isNull())
        return null;
    if (!object.isObject())
        throw DocError(std::string("not an object where ") + key + " is read");
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    if (!member)
        return null;
    if (!member->isNull() && !member->isObject())
        throw DocError(std::string("member ") + key + " is not an object");
    return *member;
}

namespace {

// Folds an absent member, a JSON null and a null object into nullptr, so the getters below have a
// single case for their default.
const Json::Value* FindMember(const Json::Value& object, const char* key)
{
    if (object.isNull())
        return nullptr;
    if (!object.isObject())
        throw DocError(std::string("not an object where ") + key + " is read");
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    if (!member || member->isNull())
        return nullptr;
    return member;
}

} // namespace

std::string TextMember(const Json::Value& object, const char* key)
{
    const Json::Value* member = FindMember(object, key);
    if (!member)
        return {};
    if (!member->isString())
        throw DocError(std::string("member ") + key + " is not a text");
    return member->asString();
}

int IntMember(const Json::Value& object, const char* key)
{
    const Json::Value* member = FindMember(object, key);
    if (!member)
        return 0;
    // A JSON true or false is refused, not read as 1 or 0.
    if (!member->isNumeric() || member->isBool())
        throw DocError(std::string("member ") + key + " is not a number");
    const double value = member->asDouble();
    // The negated form makes NaN fail too. The test must precede the cast below, since converting
    // a double outside the range of int is undefined; 2147483648 throws here.
    if (!(value >= INT_MIN && value <= INT_MAX))
        throw DocError(std::string("member ") + key + " is out of range");
    if (member->isInt())
        return member->asInt();
    // A fraction is cut toward zero: 12.7 gives 12 and -12.7 gives -12.
    return static_cast<int>(std::trunc(value));
}

double NumberMember(const Json::Value& object, const char* key)
{
    const Json::Value* member = FindMember(object, key);
    if (!member)
        return 0;
    if (!member->isNumeric() || member->isBool())
        throw DocError(std::string("member ") + key + " is not a number");
    return member->asDouble();
}

namespace {

// A field read by the type of its member: a text, a whole number or a real.
void ReadMember(const Json::Value& object, const char* key, std::string& to)
{
    to = TextMember(object, key);
}
void ReadMember(const Json::Value& object, const char* key, int& to)
{
    to = IntMember(object, key);
}
void ReadMember(const Json::Value& object, const char* key, double& to)
{
    to = NumberMember(object, key);
}

// Every field of a kind from a document's body, in the kind's order; a field
// of an inner object is read from that object.
template <class Kind, class Doc> Doc ReadFields(const Json::Value& body)
{
    // The type of the struct's field picks the ReadMember overload, so changing that type also
    // changes which JSON type is accepted. A DocError from one field passes through here and the
    // half-filled doc is dropped.
    Doc doc;
    Kind::ForEach([&](const fields::Field& field, auto member) {
        ReadMember(*field.object ? ObjectMember(body, field.object) : body, field.key, *member(doc));
    });
    return doc;
}

} // namespace

CustomerDoc ReadCustomerDoc(const Json::Value& body)
{
    return ReadFields<fields::Customer, CustomerDoc>(body);
}

ContractDoc ReadContractDoc(const Json::Value& body)
{
    return ReadFields<fields::Contract, ContractDoc>(body);
}

TaskDoc ReadTaskDoc(const Json::Value& body)
{
    return ReadFields<fields::Task, TaskDoc>(body);
}

MarkerDoc ReadMarkerDoc(const Json::Value& body)
{
    return ReadFields<fields::Marker, MarkerDoc>(body);
}

// Reads each key straight from body and, unlike ReadFields, does not look at field.object. A
// missing fangliang becomes "0", not an empty text, and 6.8 becomes "6".
NoteDoc ReadNoteDoc(const Json::Value& body, bool withFlag)
{
    NoteDoc doc;
    fields::Note::ForEach([&](const fields::Field& field, auto member) {
        const std::string_view key = field.key;
        if (key == "fangliang") // an integer, kept as its text
            *member(doc) = std::to_string(IntMember(body, field.key));
        else if (key == "rwdID") // trimmed
            *member(doc) = TrimText(TextMember(body, field.key));
        else
            *member(doc) = TextMember(body, field.key);
    });
    // Not a field of the note: what the state fetch tells to do with it.
    if (withFlag)
        doc.flag = IntMember(body, "flag");
    // Without withFlag, flag is still 0 here, the same value a missing flag member gives.
    return doc;
}

StateDoc ReadStateDoc(const Json::Value& body)
{
    StateDoc doc;
    // decideCount must be a JSON number: a text there throws, and a missing one gives "0".
    fields::VehicleState::ForEach([&](const fields::Field& field, auto member) {
        // The rated load comes as a number and is kept as its text.
        if (std::string_view(field.key) == "decideCount")
            *member(doc) = std::to_string(IntMember(body, field.key));
        else
            *member(doc) = TextMember(body, field.key);
    });
    // Trimmed once the loop has filled it. finishtime stays as sent here, while ReadStateChangeDoc
    // trims it.
    doc.rwdID = TrimText(doc.rwdID);
    return doc;
}

StateDoc ReadStateChangeDoc(const Json::Value& body)
{
    // Four fields are filled and the rest stay empty, decideCount included, where ReadStateDoc
    // would give "0". The id comes from the member vhcID.
    StateDoc doc;
    doc.id = TextMember(body, "vhcID");
    doc.state = TextMember(body, "state");
    doc.rwdID = TrimText(TextMember(body, "rwdID"));
    doc.finishtime = TrimText(TextMember(body, "finishtime"));
    return doc;
}

TripDoc ReadTripDoc(const Json::Value& body)
{
    return ReadFields<fields::Trip, TripDoc>(body);
}

DriverDoc ReadDriverDoc(const Json::Value& body)
{
    return ReadFields<fields::Driver, DriverDoc>(body);
}

TaskVolumeDoc ReadTaskVolumeDoc(const Json::Value& body)
{
    TaskVolumeDoc doc;
    doc.bianhao = TextMember(ObjectMember(body, "information"), "bianhao");
    // If this object is missing, ObjectMember gives its null value and both texts below come out
    // empty without a throw.
    const Json::Value& yongliao = ObjectMember(body, "yongliao");
    doc.Complete = TextMember(yongliao, "Complete");
    doc.altime = TextMember(yongliao, "altime");
    return doc;
}

namespace {

std::string DocumentObj(const Json::Value& root)
{
    // Tested here because ObjectMember would take a null root as one that merely lacks a header. A
    // missing header or obj gives the empty text, which the callers return as OtherDoc.
    if (!root.isObject())
        throw DocError("document is not an object");
    return TextMember(ObjectMember(root, "header"), "obj");
}

} // namespace

AllDataDoc ReadAllDataDoc(const Json::Value& root)
{
    const std::string obj = DocumentObj(root);
    // Called once a kind has matched, so an unused kind whose body is not an object still gives
    // OtherDoc instead of throwing. The spelled-out return type keeps a reference into root and
    // avoids a copy.
    auto body = [&root]() -> const Json::Value& { return ObjectMember(root, "body"); };
    if (obj == "kehuguanli")
        return ReadCustomerDoc(body());
    if (obj == "hetongguanli")
        return ReadContractDoc(body());
    if (obj == "renwudanguanli")
        return ReadTaskDoc(body());
    if (obj == "biaozhu")
        return ReadMarkerDoc(body());
    if (obj == "yunshuguanli")
        return ReadNoteDoc(body(), false);
    if (obj == "SetState")
        return ReadStateDoc(body());
    if (obj == "NewTask")
        return ReadTripDoc(body());
    if (obj == "driver")
        return ReadDriverDoc(body());
    return OtherDoc { obj };
}

StateDataDoc ReadStateDataDoc(const Json::Value& root)
{
    const std::string obj = DocumentObj(root);
    auto body = [&root]() -> const Json::Value& { return ObjectMember(root, "body"); };
    // The same obj that means a whole task in the full load carries volumes here, so the two
    // dispatchers cannot share their branches.
    if (obj == "renwudanguanli")
        return ReadTaskVolumeDoc(body());
    if (obj == "yunshuguanli")
        return ReadNoteDoc(body(), true);
    if (obj == "SetState")
        return ReadStateChangeDoc(body());
    return OtherDoc { obj };
}

} // namespace reply
