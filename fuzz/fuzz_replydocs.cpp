// The replies of several documents that the windows read: a task's notes
// (the dispatch results, the waybills and the task view read them) and the
// finished tasks of the restore window. Any bytes as the server's reply,
// converted document by document as the post does, then read by each of
// those readers.
#include "support/fuzzsupport.h"

#include "app/net/request.h"
#include "app/support/jsonutil.h"
#include "rules/receiptrules.h"
#include "rules/tasklistrules.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const std::string reply = ConvertReplyDocuments(raw);

    // The dispatch results: vehicles whose id begins with "2" are known.
    const receiptrules::ResultsList results = receiptrules::ReadResults(reply, [](const std::string& id) {
        std::optional<receiptrules::VehicleTexts> texts;
        if (!id.empty() && id[0] == '2')
            texts = receiptrules::VehicleTexts { "01", "川A30201" };
        return texts;
    });
    fuzz::Require(!results.rows.empty() && !results.rows.back().empty() && results.rows.back()[0] == "总计：",
        "the dispatch results end with the total row");

    // The restore window's list.
    std::vector<std::string> traced;
    const std::vector<tasklists::FinishedTask> tasks = tasklists::ReadFinishedTasks(reply, &traced);
    fuzz::Require(tasks.size() <= traced.size(), "a finished task comes from a traced document");

    // The task view's and the waybill window's rows.
    for (const std::string& text : SplitReplyDocuments(reply)) {
        Json::Value doc;
        if (!ParseJson(text, doc))
            continue;
        if (const std::optional<tasklists::ViewNote> note = tasklists::ReadViewNote(doc))
            (void)tasklists::NoteStateText(note->nFlag);
        if (const std::optional<tasklists::WaybillNote> note = tasklists::ReadWaybillNote(doc)) {
            (void)tasklists::WaybillListed(*note, "川A30201(01)", "", "2026-12-16 00:00:00", "2026-12-16 23:59:59");
            (void)tasklists::OneDecimal(note->dVolume - note->dReturned);
        }
    }
    return 0;
}
