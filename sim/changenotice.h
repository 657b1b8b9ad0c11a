#pragma once

// A change an action made to the plant's records, to be told to every desk:
// "1016" names the record (type "client", "contract", "taskConcrete",
// "driver", "vehicle", "tuiliao" or "vehicleDel"; dotype "add", "update" or
// "del"; the record's id as the client fetches it), "1017" a marker (dotype
// its mode "add", "modify" or "del").

#include <string>

namespace sim {

struct ChangeNotice {
    bool marker = false;
    std::string type, dotype, id;

    bool operator==(const ChangeNotice&) const = default;
};

} // namespace sim
