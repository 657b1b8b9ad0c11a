#pragma once

// The state-fetch documents of a "1014" state change applied to the record
// lists. The main window then puts the vehicle's icon on its task's card,
// resets it or takes it off, as the result says; no window is touched here.

#include "app/model/records.h"
#include "app/model/replydocs.h"

// "renwudanguanli": the task's delivered volume and trip count; the task, or
// null when it is not known.
TaskRecord* ApplyTaskVolume(const reply::TaskVolumeDoc& doc);

// "yunshuguanli": a vehicle attached to a task (flag 0 and the vehicle not
// idle) or detached from it. Attaching sets the vehicle's task number and
// stores the note (appended when new); detaching deletes the note and clears
// the vehicle's task number.
struct NoteChange {
    enum Kind { None, Attach, Detach };
    Kind kind = None; // None: the vehicle is not known
    VehicleRecord* vehicle = nullptr;
    TaskRecord* task = nullptr; // null: the task is not known (traced)
    bool newNote = false; // Attach: no note of this number existed
};
NoteChange ApplyStateNote(const reply::NoteDoc& doc);

// "SetState": the vehicle's dispatch state. A vehicle that worked for
// another task is first freed from it: its note is deleted and oldTask names
// that task, whose card icon for the vehicle is to be reset.
struct StateChange {
    VehicleRecord* vehicle = nullptr; // null: the vehicle is not known, nothing done
    TaskRecord* oldTask = nullptr;
};
StateChange ApplyStateChange(const reply::StateDoc& doc);
