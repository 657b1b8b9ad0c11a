#pragma once

// The full load's and the reload's documents ("alldata") written to the
// records, one at a time, window-free. The full load (Fresh) gathers the
// rows, tree items and combo entries that show the records; the reload
// (Update) writes the records only. Both give each new task its card and
// put the vehicles' icons on the cards, through the value.

#include "app/model/loadapply.h"
#include "app/model/loadindex.h"
#include "app/model/replydocs.h"
#include "app/session/change.h"
#include "app/session/iconboard.h"
#include "app/session/noticepages.h"

#include <string_view>

namespace session {

class AllDataApplier {
public:
    // taskCount: the tasks with cards, at most 60. The record lists are
    // indexed as they stand now.
    AllDataApplier(LoadPolicy policy, NoticePages& pages, const IconBoard& board, int& taskCount);
    AllDataApplier(const AllDataApplier&) = delete;
    AllDataApplier& operator=(const AllDataApplier&) = delete;

    // One document; line: as it came, for the traces. A document that fails
    // throws, after what it wrote.
    void Apply(const reply::AllDataDoc& doc, std::string_view line, Change& change);

private:
    void On(const reply::OtherDoc&, std::string_view, Change&) { }
    void On(const reply::CustomerDoc& doc, std::string_view, Change& change);
    void On(const reply::ContractDoc& doc, std::string_view, Change& change);
    void On(const reply::TaskDoc& doc, std::string_view, Change& change);
    void On(const reply::MarkerDoc& doc, std::string_view, Change& change);
    void On(const reply::NoteDoc& doc, std::string_view line, Change& change);
    void On(const reply::StateDoc& doc, std::string_view, Change&);
    void On(const reply::TripDoc& doc, std::string_view line, Change&);
    void On(const reply::DriverDoc& doc, std::string_view line, Change&);
    void ReloadTask(const reply::TaskDoc& doc, Change& change);

    const LoadPolicy m_policy;
    NoticePages& m_pages;
    const IconBoard& m_board;
    int& m_taskCount;
    LoadIndex m_index;
};

// Before a full load: the records it brings again go, tasks with their
// cards; vehicles and groups stay (found by id and name, never doubled, and
// the pushed messages keep them current). drivers: the driver list's rows,
// or null.
void EmptyLoadedRecords(DriverRows* drivers, int& taskCount, Change& change);

// The end of a full load, whether it brought records or failed: the tasks
// stand in the board's first order (by number, descending) and the pages
// are told the load has ended.
void EndFullLoad(Change& change);
// The end of a reload: the tasks in that order.
void EndReload();

} // namespace session
