#pragma once

// The transport note: one page headed "预  拌  砼  运  输  单" with the task's
// contract, site, customer, grade, volumes, mix design, route length, vehicle
// and driver, and empty boxes for times, temperatures, slump checks and
// signatures. One routine draws it on the screen and on the printer.

#include "dispatch/printparams.h"

#include <optional>
#include <string>

class CDrawSurface;
class PlantRecords;
struct TaskRecord;

namespace transportnote {

// The four layouts.
enum Layout : int {
    kLayoutAll = 0, // "全部(默认)": grid, full line height
    kLayoutConcise = 1, // "标准简洁": no grid
    kLayoutHalf = 2, // "1/2标准": grid, half line height below two lines
    kLayoutHalfConcise = 3, // "1/2简洁"
};

// The document name of a printed note.
inline constexpr const char* kDocName = "商砼车运输单";

// The pages of a report of rowCount rows: 29 on the first page, 30 on each
// further one; at least one.
int PageCount(int rowCount);

// The task copy of the print windows: the task's fields, the customer found
// in the records through its contract and the name of the marker whose id is
// its plant; none without a task.
std::optional<NoteTaskCopy> CopyTaskForNote(const PlantRecords& records, const TaskRecord* task);

// Draws the note of params (the task copy, the row texts, the layout);
// today's date comes from the kit's clock. Each text stands inside its cell,
// a margin from the lines, in a smaller size where the font's own widths do
// not fit it; the layout's small offsets are pixels of a 96-dpi screen,
// scaled to the device, so that the printer's page is the preview's. When params.bPrinting it starts
// the document ("商砼车运输单") and its page first and ends them after.
PrintOutcome DrawTransportNote(CDrawSurface& surface, const PrintParams& params);

// The message of an outcome ("" for none): "连接到打印机化败!" when the
// document failed, "打印失败!" when the page or the print job failed or,
// when printing, there was nothing to print.
std::string OutcomeMessage(PrintOutcome outcome, bool bPrinting);

} // namespace transportnote
