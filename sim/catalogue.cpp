#include "sim/catalogue.h"

namespace sim {
namespace {

constexpr std::string_view C = kClientPath;
constexpr std::string_view S = kSchedulePath;

// obj, dotype, sent as a number, address, key.
constexpr CatalogueEntry kCatalogue[] = {
    { "login", "1", false, C, false },
    { "login", "2", false, C, false }, // the key travels in body msg
    { "alldata", "1", false, C, true },
    { "kehuguanli", "1", true, C, true },
    { "kehuguanli", "2", true, C, true },
    { "kehuguanli", "3", false, C, true },
    { "kehuguanli", "4", false, C, true },
    { "kehuguanli", "5", false, C, true },
    { "hetongguanli", "1", true, C, true },
    { "hetongguanli", "2", true, C, true },
    { "hetongguanli", "3", true, C, true },
    { "hetongguanli", "4", false, C, true },
    { "hetongguanli", "5", false, C, true },
    { "renwudanguanli", "1", false, C, true },
    { "renwudanguanli", "2", false, C, true },
    { "renwudanguanli", "3", false, C, true },
    { "renwudanguanli", "4", false, C, true },
    { "renwudanguanli", "5", false, C, true },
    { "biaozhu", "3", false, C, true },
    { "biaozhu", "4", false, C, true },
    { "biaozhu", "5", false, C, true },
    { "driver", "1", false, S, false },
    { "driver", "2", false, S, false },
    { "driver", "3", false, S, false },
    { "driver", "4", false, S, false },
    { "driver", "5", false, S, true },
    { "SetState", "1", false, C, true },
    { "SetState", "2", false, C, true },
    { "SetState", "3", false, C, true },
    { "yunshuguanli", "1", false, C, true },
    { "task_concrte", "1", false, S, true },
    { "task_concrte", "2", false, S, true },
    { "tuiliao", "1", false, S, false },
    { "schedule", "1", false, S, true },
    { "schedule", "2", false, S, true },
    { "vehicleDel", "1", false, S, true },
    { "sorttime", "1", false, S, true },
    { "markTime", "1", false, S, false },
    { "taskFinish", "1", false, S, false },
    { "huidanhuigun", "2", false, S, false },
    { "returnTime", "1", false, S, false },
    { "udphelp", "1", false, S, false },
    { "StateData", "1", false, C, false },
};

} // namespace

const CatalogueEntry* FindCatalogueEntry(
    std::string_view obj, std::string_view dotype, bool dotypeIsNumber, std::string_view path)
{
    for (const CatalogueEntry& entry : kCatalogue) {
        if (entry.obj == obj && entry.dotype == dotype && entry.number == dotypeIsNumber && entry.path == path)
            return &entry;
    }
    return nullptr;
}

} // namespace sim
