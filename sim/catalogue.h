#pragma once

// The requests the dispatch server answers: for each obj and dotype the
// action address it comes to, whether it carries the session key at its
// root, and the body members it must carry with their JSON types. A request
// the catalogue does not name is refused, and so is one whose body lacks a
// member, has one of the wrong type, or that carries a key where none is
// sent.

#include <json/json.h>

#include <string>
#include <string_view>
#include <vector>

namespace sim {

inline constexpr std::string_view kClientPath = "/Tarnel/ClientManagerAction.action";
inline constexpr std::string_view kSchedulePath = "/Tarnel/vehiclescheduleAction.action";

struct CatalogueEntry {
    std::string_view obj;
    std::string_view dotype; // as text, also where it is sent as a number
    bool number = false; // dotype is sent as a JSON number
    std::string_view path; // kClientPath or kSchedulePath
    bool key = false; // the root key is sent and must be a session's
    // The body members, blank-separated: a path into the body ("number.PID"
    // is member PID of the object number), a text unless marked "#" (a
    // number); "?" marks one that may be left out.
    std::string_view members;
};

// One body member of a catalogue line.
struct BodyMember {
    std::string path; // "information.name"
    bool number = false; // a JSON number, else a text
    bool optional = false;
};

// The entry of a request's obj, dotype (as it came: text or number) and
// address; null when the catalogue has none.
const CatalogueEntry* FindCatalogueEntry(
    std::string_view obj, std::string_view dotype, bool dotypeIsNumber, std::string_view path);

// Every line of the catalogue.
std::vector<CatalogueEntry> CatalogueEntries();

// The members of a line, in the order the line names them.
std::vector<BodyMember> BodyMembers(const CatalogueEntry& entry);

// Why the request (the whole envelope) does not fit its line: "缺少字段：…",
// "字段类型错误：…（应为文本）", "不应携带字段：key"; empty when it fits.
std::string CheckRequest(const CatalogueEntry& entry, const Json::Value& request);

} // namespace sim
