#pragma once

// Orders of the task and vehicle lists. Each sort relinks the nodes of the
// list whose head it is given (equal keys keep their order), sets the
// list's tail to the last node and returns the new head, which the caller
// stores (when the given head is the list's global head it is stored here
// as well). Texts are ordered by their GBK bytes.

#include "app/model/records.h"

// Mode 0: ascending by number; 1: descending by number; 2: ascending by the
// pinyin initials of the site name; any other mode keeps the order. Tasks
// without a number go to the end in every mode.
TaskRecord* SortTasks(TaskRecord* head, int mode);

// Ascending by finishtime; a vehicle without one keeps the place at which
// it was appended.
VehicleRecord* SortVehiclesByEntryTime(VehicleRecord* head);

// Vehicles queued today (sorttime within today) first, ascending; then the
// others in their earlier order.
VehicleRecord* SortVehiclesByDate(VehicleRecord* head);
