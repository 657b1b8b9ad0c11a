// Every request the client's builders make fits the simulated server's line
// for it: the address, the dotype as text or number, every body member of
// its type, and the root key only where it is sent.
#include "app/model/records.h"
#include "app/net/changefetchrequest.h"
#include "app/net/triprequests.h"
#include "app/net/vehicleinforequest.h"
#include "app/net/wholetaskrequest.h"
#include "rules/boardrequests.h"
#include "rules/contractrules.h"
#include "rules/markerrules.h"
#include "rules/tasklistrules.h"
#include "rules/taskrules.h"
#include "sim/catalogue.h"

#include <QDate>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// One builder call and the path its request is sent to. The call is stored as a function so that
// it runs inside the test and not while the program's static data is being set up. The label
// becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct BuilderCase {
    const char* label;
    std::string_view path;
    std::function<Json::Value()> build;
};

void PrintTo(const BuilderCase& c, std::ostream* os)
{
    *os << c.label;
}

class RequestCatalogue : public ::testing::TestWithParam<BuilderCase> { };

// Builds the request, finds the server's entry by obj, dotype and path, then lets the catalogue
// check the members. A builder and the simulated server can therefore not drift apart unnoticed
// for the cases listed below.
TEST_P(RequestCatalogue, FitsTheServersLine)
{
    const BuilderCase& c = GetParam();
    const Json::Value request = c.build();
    const Json::Value& dotype = request["header"]["dotype"];
    // The dotype is looked up as text, with a separate flag telling whether it was a number. That
    // keeps 1 and "1" apart, which would otherwise both become the same text.
    const std::string dotypeText = dotype.isNumeric() ? std::to_string(dotype.asInt()) : dotype.asString();
    const sim::CatalogueEntry* entry
        = sim::FindCatalogueEntry(request["header"]["obj"].asString(), dotypeText, dotype.isNumeric(), c.path);
    // Has to stop the test, because the entry is dereferenced next.
    ASSERT_NE(entry, nullptr) << request.toStyledString();
    // An empty text means that nothing was found wrong; otherwise it says what does not fit, and
    // the request is printed with it.
    EXPECT_EQ(sim::CheckRequest(*entry, request), "") << request.toStyledString();
    // Works in both directions: a missing key fails where the entry asks for one, and a key sent
    // where the entry has none fails too.
    EXPECT_EQ(request.isMember("key"), entry->key);
}

// Sets only a few members and leaves the rest at their defaults. The check and the delete request
// are both built from it.
MarkerRecord Marker()
{
    MarkerRecord m;
    m.id = "12";
    m.flag = "1";
    m.competence = 1;
    return m;
}

// Used for adding and for updating; the operation, 1 or 2, and the old number are passed to
// SaveRequest separately.
contractrules::ContractForm Contract()
{
    contractrules::ContractForm f;
    f.number = "HT2026001";
    f.ht_name = "滨江花园";
    return f;
}

// The values are given by position, so a change in the order of the members of VehicleInfoValues
// would shift them without a compile error.
VehicleInfoValues Vehicle()
{
    return { "一车队", "川A10001", "空闲", "101", "001", "12", "罐车" };
}

// The path takes part in the lookup, so each case has to name the address its request really goes
// to.
const std::string_view C = sim::kClientPath;
const std::string_view S = sim::kSchedulePath;

// A builder is covered only once it has a case here. Some appear twice because an argument changes
// the request: ScheduleRequest with false and true, SaveRequest with 1 and 2,
// BuildWholeTaskRequest with "1" and "2", and VehicleInfoRequest with and without its optional
// value. MakeChangeFetchRequest has a case for each kind of record, since obj, dotype and path
// differ between them.
INSTANTIATE_TEST_SUITE_P(Client, RequestCatalogue,
    ::testing::Values(
        BuilderCase { "Dispatch", C,
            [] {
                return boardreq::DispatchRequest({ "20261216001", "101", "9", "C30", "一号厂区", "高新大厦工地", "" });
            } },
        BuilderCase { "VehicleState", C, [] { return boardreq::SetStateRequest("101", "维修中"); } },
        BuilderCase { "VehicleOut", S, [] { return boardreq::VehicleDelRequest("101"); } },
        BuilderCase { "Queue", S, [] { return boardreq::SortTimeRequest("101", "2026-12-16 09:00:00"); } },
        BuilderCase { "VehicleBack", S, [] { return boardreq::ScheduleRequest("101", false); } },
        BuilderCase { "TripCancel", S, [] { return boardreq::ScheduleRequest("101", true); } },
        BuilderCase { "CycleTimes", S, [] { return boardreq::MarkTimeRequest("101"); } },
        BuilderCase { "Notes", S, [] { return boardreq::TaskNotesRequest("20261216001"); } },
        BuilderCase { "Receipt", S, [] { return boardreq::ReceiptRequest("20261216001"); } },
        BuilderCase { "Returned", S,
            [] {
                // The last value is a number, where the other cases pass 101 as text.
                return tasklists::ReturnedVolumeRequest({ "20261216001", "5", "1.5", 101 });
            } },
        BuilderCase {
            "Finished", S, [] { return tasklists::FinishedTasksRequest(QDate(2026, 12, 1), QDate(2026, 12, 16)); } },
        BuilderCase { "Restore", S, [] { return tasklists::RestoreTaskRequest("20261216001"); } },
        BuilderCase { "ContractCheck", C, [] { return contractrules::CheckRequest("2026001"); } },
        BuilderCase { "ContractDelete", C, [] { return contractrules::DeleteRequest("2026001"); } },
        BuilderCase { "ContractAdd", C, [] { return contractrules::SaveRequest(Contract(), 1, "", "12", "1001"); } },
        BuilderCase {
            "ContractUpdate", C, [] { return contractrules::SaveRequest(Contract(), 2, "2026001", "12", "1001"); } },
        BuilderCase { "MarkerCheck", C, [] { return markerrules::MarkerCheckRequest(Marker()); } },
        BuilderCase { "MarkerDelete", C, [] { return markerrules::MarkerDeleteRequest(Marker()); } },
        BuilderCase { "TaskCheck", C, [] { return taskrules::CheckRequest("20261216001"); } },
        BuilderCase { "TaskDelete", C, [] { return taskrules::DeleteRequest("20261216001"); } },
        BuilderCase { "TaskAdd", C, [] { return BuildWholeTaskRequest({}, "1", SessionSender()); } },
        BuilderCase { "TaskUpdate", C, [] { return BuildWholeTaskRequest({}, "2", SessionSender()); } },
        BuilderCase { "VehicleInfo", C, [] { return VehicleInfoRequest(Vehicle(), std::string("0")); } },
        BuilderCase { "VehicleInfoOfTheDialog", C, [] { return VehicleInfoRequest(Vehicle(), std::nullopt); } },
        BuilderCase { "CustomerFetch", C, [] { return MakeChangeFetchRequest("kehuguanli", "5", "1001"); } },
        BuilderCase { "ContractFetch", C, [] { return MakeChangeFetchRequest("hetongguanli", "5", "2026001"); } },
        BuilderCase { "TaskFetch", C, [] { return MakeChangeFetchRequest("renwudanguanli", "5", "20261216001"); } },
        BuilderCase { "MarkerFetch", C, [] { return MakeChangeFetchRequest("biaozhu", "5", "12"); } },
        BuilderCase { "DriverFetch", S, [] { return MakeChangeFetchRequest("driver", "5", "3"); } },
        BuilderCase { "VehicleFetch", C, [] { return MakeChangeFetchRequest("SetState", "3", "101"); } },
        BuilderCase {
            "ReturnTime", S, [] { return BuildReturnTimeRequest("101", "7", "demo", "2026-12-16 09:00:00", "1"); } },
        BuilderCase { "PlantArrival", S,
            [] { return BuildPlantArriveHelpRequest("1", "一号厂区", "2026-12-16 09:00:00", "101"); } }),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
