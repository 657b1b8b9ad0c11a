#pragma once

// The requests the dispatch server answers: for each obj and dotype the
// action address it comes to and whether it carries the session key at its
// root. A request the catalogue does not name is refused.

#include <string_view>

namespace sim {

inline constexpr std::string_view kClientPath = "/Tarnel/ClientManagerAction.action";
inline constexpr std::string_view kSchedulePath = "/Tarnel/vehiclescheduleAction.action";

struct CatalogueEntry {
    std::string_view obj;
    std::string_view dotype; // as text, also where it is sent as a number
    bool number = false; // dotype is sent as a JSON number
    std::string_view path; // kClientPath or kSchedulePath
    bool key = false; // the root key is sent and must be a session's
};

// The entry of a request's obj, dotype (as it came: text or number) and
// address; null when the catalogue has none.
const CatalogueEntry* FindCatalogueEntry(
    std::string_view obj, std::string_view dotype, bool dotypeIsNumber, std::string_view path);

} // namespace sim
