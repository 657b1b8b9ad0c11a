/*
 * Applies received task and vehicle documents to the shared record lists and tells the caller what
 * was touched. Records are looked up first and changed in place, so the returned pointers refer to
 * the list entries themselves. Texts that a later step needs are taken before the step that
 * deletes or clears them.
 */
#include "app/model/stateapply.h"

#include "app/model/recordfields.h"
#include "app/model/recordlookup.h"
#include "app/support/logs.h"

TaskRecord* ApplyTaskVolume(const reply::TaskVolumeDoc& doc)
{
    TaskRecord* task = FindTask(g_pTaskHead, doc.bianhao);
    if (task) {
        task->Complete = doc.Complete;
        task->altime = doc.altime;
    }
    return task;
}

NoteChange ApplyStateNote(const reply::NoteDoc& doc)
{
    NoteChange change;
    change.task = FindTask(g_pTaskHead, doc.rwdID);
    change.vehicle = FindVehicle(doc.vhcID);
    VehicleRecord* vehicle = change.vehicle;
    if (!vehicle) {
        WriteTraceLog("运输单" + doc.bianhao + "车辆ID" + doc.vhcID + "不存在");
        return change;
    }
    WriteTraceLog("OnReceive yunshuguanli" + vehicle->code + "," + vehicle->nb_ID + "," + doc.rwdID);
    vehicle->sorttime.clear();

    // Every other combination detaches: a flag other than 0, but also flag 0 for a vehicle whose
    // state is "空闲".
    if (doc.flag == 0 && vehicle->state != "空闲") {
        change.kind = NoteChange::Attach;
        vehicle->rwdID = doc.rwdID;
        TransportNoteRecord* note = FindTransportNote(doc.bianhao, true);
        if (!note) {
            change.newNote = true;
            note = AppendTransportNote();
        }
        // An unknown task is only traced; the note is still filled in and the vehicle keeps the
        // task number.
        if (!change.task)
            WriteTraceLog("运输单" + doc.bianhao + "所属任务单" + doc.rwdID + "不存在");
        fields::CopyFields<fields::Note>(doc, *note);
        return change;
    }

    change.kind = NoteChange::Detach;
    DeleteTransportNote(doc.bianhao);
    vehicle->rwdID.clear();
    WriteTraceLog("空" + vehicle->nb_ID + vehicle->code + doc.rwdID);
    if (!change.task)
        WriteTraceLog("运输单" + doc.bianhao + "所属任务单" + doc.rwdID + "不存在");
    return change;
}

StateChange ApplyStateChange(const reply::StateDoc& doc)
{
    StateChange change;
    VehicleRecord* vehicle = FindVehicle(doc.id);
    if (!vehicle)
        return change;
    change.vehicle = vehicle;
    // An empty finishtime leaves lastFinishTime as it was, while finishtime itself takes the empty
    // text below and inPlant becomes false.
    if (!doc.finishtime.empty())
        vehicle->lastFinishTime = doc.finishtime;
    if (!vehicle->rwdID.empty() && vehicle->rwdID != doc.rwdID) {
        if (const TransportNoteRecord* note = FindTransportNote(vehicle->id, false)) {
            // The number is copied because the note holding it is the one being deleted.
            const std::string number = note->bianhao;
            DeleteTransportNote(number);
        }
        // Must come before rwdID is cleared, since that number is the key to the old task.
        change.oldTask = FindTask(g_pTaskHead, vehicle->rwdID);
        vehicle->rwdID.clear();
        vehicle->state.clear();
        WriteTraceLog("空" + vehicle->nb_ID + vehicle->code + vehicle->rwdID);
    }
    vehicle->state = doc.state;
    vehicle->rwdID = doc.rwdID;
    WriteTraceLog("Receive SetState" + vehicle->nb_ID + vehicle->code + vehicle->rwdID);
    vehicle->finishtime = doc.finishtime;
    vehicle->inPlant = !doc.finishtime.empty();
    return change;
}
