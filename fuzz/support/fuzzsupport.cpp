/*
 * Applies server replies to the global record lists without any window, for the fuzz targets to
 * share. A reply is cut into documents, and each is converted, parsed, read into one of several
 * document kinds and handed to the handler for that kind. The full load links its records through
 * an index that lives for one call, while the state data works on whatever is already loaded, so a
 * target loads a plant first. The records outlive both calls, so each run has to end by freeing
 * them or the next one starts with leftovers.
 */
#include "support/fuzzsupport.h"

#include "app/model/loadapply.h"
#include "app/model/loadindex.h"
#include "app/model/records.h"
#include "app/model/replydocs.h"
#include "app/model/stateapply.h"
#include "app/support/textutil.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>

namespace fuzz {

namespace {

constexpr int kMaxTasks = 60; // tasks with a card on the board

// Joins the lambdas into one visitor, from which std::visit picks by document kind; a kind that no
// lambda accepts does not compile. The handlers must share one return type, here void.
template <class... F> struct Overload : F... {
    using F::operator()...;
};
template <class... F> Overload(F...) -> Overload<F...>;

} // namespace

void Require(bool condition, const char* what)
{
    // Unlike assert, this check stays active when NDEBUG is defined; the abort makes the fuzzer
    // report the input.
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

std::string ReadSeed(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // A file that cannot be opened also ends up here as empty text. Stopping keeps a target from
    // running on without its plant.
    if (ss.str().empty()) {
        std::fprintf(stderr, "fuzz check failed: the seed %s\n", path);
        std::abort();
    }
    return ss.str();
}

void ApplyAllData(std::string_view replyText)
{
    LoadIndex index;
    index.Build();
    int taskCount = 0;
    for (std::string_view cut : reply::SplitDocuments(replyText)) {
        std::string line;
        Utf8ToAnsi(std::string(cut), line);
        const auto root = reply::ParseDocument(line);
        if (!root)
            continue;
        try {
            // The document is read completely before a handler runs, so a wrong member found here
            // leaves the records untouched. Only DocError is caught; any other exception ends the
            // run as a finding.
            const reply::AllDataDoc doc = reply::ReadAllDataDoc(*root);
            std::visit(Overload {
                           [](const reply::OtherDoc&) {},
                           [&](const reply::CustomerDoc& d) { LoadCustomer(d, index); },
                           [&](const reply::ContractDoc& d) {
                               const ContractRecord* c = LoadContract(d, index);
                               Require(c != nullptr, "a contract document makes a contract");
                               (void)ContractParentText(*c, index);
                           },
                           [&](const reply::TaskDoc& d) {
                               // A task is dropped before anything is appended when its changqu is
                               // not among the markers or 60 tasks were already taken. Dropped
                               // tasks do not count towards the 60.
                               if (!index.markers.Find(d.changqu) || taskCount >= kMaxTasks)
                                   return;
                               TaskRecord* task = AppendTask();
                               FillTask(*task, d);
                               (void)ResolveTaskContract(*task, index);
                               ++taskCount;
                               g_pTaskCur = task;
                               // From here on, later documents of the same reply can find the task
                               // by its bianhao.
                               index.tasks.Add(task->bianhao, task);
                           },
                           [&](const reply::MarkerDoc& d) { LoadMarker(d, index); },
                           [&](const reply::NoteDoc& d) {
                               const NoteAttach attach = LoadNote(d, index);
                               if (attach.vehicle)
                                   (void)VehicleTipText(*attach.vehicle);
                           },
                           [&](const reply::StateDoc& d) { LoadVehicleState(d, index); },
                           [&](const reply::TripDoc& d) { LoadVehicleTrip(d, line, index); },
                           [&](const reply::DriverDoc& d) { (void)MakeDriverRow(d, "label"); },
                       },
                doc);
        } catch (const reply::DocError&) {
            // A member of the wrong type: the document is skipped.
        }
    }
}

void ApplyStateData(std::string_view replyText)
{
    for (std::string_view cut : reply::SplitDocuments(replyText)) {
        std::string line;
        Utf8ToAnsi(std::string(cut), line);
        const auto root = reply::ParseDocument(line);
        if (!root)
            continue;
        try {
            // Fewer kinds are applied here than in the full load. A DocError skips one document;
            // those applied before it stay and the following ones are still read.
            const reply::StateDataDoc doc = reply::ReadStateDataDoc(*root);
            std::visit(Overload {
                           [](const reply::OtherDoc&) {},
                           [](const reply::TaskVolumeDoc& d) { ApplyTaskVolume(d); },
                           [](const reply::NoteDoc& d) { ApplyStateNote(d); },
                           [](const reply::StateDoc& d) { ApplyStateChange(d); },
                       },
                doc);
        } catch (const reply::DocError&) {
        }
    }
}

void FreeRecords()
{
    FreeAllRecords();
}

} // namespace fuzz
