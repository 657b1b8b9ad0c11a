#pragma once

// Rules of the windows a dispatcher opens from a task card or a truck during
// the day (task view, trip and unload lists, waybills, restore of finished
// tasks) that need no window: the request bodies, the reading of their
// replies, where an icon goes in the task view, which trucks the unload list
// shows, which waybills are listed and how a returned volume changes the
// delivered one.

#include <json/json.h>

#include <QDate>
#include <QPoint>

#include <optional>
#include <string>
#include <vector>

struct CRect;
struct VehicleRecord;

namespace tasklists {

// ---------------------------------------------------------------- requests

// "tuiliao" (dotype "1"): the returned volume of one dispatch; to the
// schedule URL, no root key. vhcID is the vehicle id as a number (0 when no
// vehicle matched).
struct ReturnValues {
    std::string strTaskNo;
    std::string strScheduleNo;
    std::string strReturned; // as typed
    int nVehicleId = 0;
};
Json::Value ReturnedVolumeRequest(const ReturnValues& values);

// "taskFinish" (dotype "1"): the tasks finished between two days; to the
// schedule URL, no root key.
Json::Value FinishedTasksRequest(const QDate& first, const QDate& last);

// "huidanhuigun" (dotype "2"): one finished task put back into work; to the
// schedule URL, no root key.
Json::Value RestoreTaskRequest(const std::string& taskNo);

// "%Y-%m-%d 00:00:00" of the first day and "%Y-%m-%d 23:59:59" of the last.
std::string DayStartText(const QDate& day);
std::string DayEndText(const QDate& day);

// ---------------------------------------------------------------- cycle times

// The cycle times of a "markTime" reply. Only a reply whose body is an
// object gives them (a refusal carries none); a missing member is empty.
struct CycleTimes {
    std::string strPlantLeave; // outFacTime
    std::string strSiteArrive; // intoBulTime
    std::string strSiteLeave; // outBulTime
    std::string strPlantArrive; // backFacTime
    std::string strUnloadStart; // unloadingTime
    std::string strUnloadLast; // lastUnloadingTime
};
std::optional<CycleTimes> ReadCycleTimes(const Json::Value& reply);
// The four times into the vehicle's fields, each replacing the field whole.
void StoreCycleTimes(VehicleRecord& vehicle, const CycleTimes& times);

// ---------------------------------------------------------------- task view

// One document of the task's notes as the task view reads it. A document
// whose body is no object, or whose bianhao and vehicleid are not texts or
// fangliang and flag not integers, gives none.
struct ViewNote {
    std::string strNumber; // bianhao
    int nVolume = 0; // fangliang
    int nFlag = 0;
    std::string strVehicleId;
};
std::optional<ViewNote> ReadViewNote(const Json::Value& doc);

// The state text of a note's flag: 1 "完成", 0 "执行中", 2 "失败", else "".
std::string NoteStateText(int flag);

// The box of the task view a vehicle on a trip goes into, by its card icon's
// phase and progress; 0 for none.
int SituationBox(int phase, int progress);

// The next place in a box: the pen of each box starts at (5, 5) inside it;
// an icon that would pass the box's right edge starts a new row 30 lower.
struct BoxPen {
    int x = 5;
    int y = 5;
};
QPoint NextPlaceInBox(BoxPen& pen, const CRect& box);

// The bitmap of a vehicle in the task view: pump trucks 195, or 199 with
// "ACC点火" among their state words; others by motion state as in the
// status strip.
int SituationBitmap(
    const std::string& carType, const std::string& states, const std::string& motionState, const std::string& speed);

// ---------------------------------------------------------------- unload list

// A truck at the site (progress over 99) that is unloading or has unloaded.
bool ShowsInUnloadList(int progress, const std::string& motionState);

// ---------------------------------------------------------------- waybills

// One document of the task's notes as the waybill window reads it. The body
// is an object; bianhao, vehicleid, creatertime, ht_name and driverName are
// texts, fangliang and tuiliao numbers and flag an integer; a missing or null
// member reads as empty or 0, any other type gives none.
struct WaybillNote {
    std::string strNumber; // bianhao
    double dVolume = 0; // fangliang
    double dReturned = 0; // tuiliao
    int nFlag = 0;
    std::string strVehicleId;
    std::string strTime; // creatertime
    std::string strProject;
    std::string strDriver;
};
std::optional<WaybillNote> ReadWaybillNote(const Json::Value& doc);

// Whether a waybill is listed: not failed (flag 2), of the chosen vehicle
// (its "%s(%s)" text; an empty choice takes every vehicle) and recorded
// strictly between the two bound texts (compared as texts).
bool WaybillListed(const WaybillNote& note, const std::string& vehicleLabel, const std::string& chosenVehicle,
    const std::string& firstText, const std::string& lastText);

// Whether the first day comes after the last (their dates only).
bool DaysReversed(const QDateTime& first, const QDateTime& last);

// "%0.1f" in the C locale.
std::string OneDecimal(double value);

// The check of a returned volume against the planned one.
enum class ReturnCheck {
    Ok, // delivered = planned − returned
    Negative, // below 0: the returned volume becomes "0.0"
    TooLarge, // above the planned volume: "退料方量不能大于交付方量"
};
struct ReturnResult {
    ReturnCheck check = ReturnCheck::Ok;
    std::string strReturned; // the returned text to show
    std::string strDelivered; // the delivered text to show
};
ReturnResult CheckReturnedVolume(const std::string& planned, const std::string& returned);

// The task's delivered volume after a correction: lowered by the new
// returned volume less the one recorded before, "%0.1f".
std::string CorrectedComplete(
    const std::string& complete, const std::string& newReturned, const std::string& oldReturned);

// ---------------------------------------------------------------- restore

// A finished task of the "taskFinish" reply.
struct FinishedTask {
    std::string strNumber; // body.information.bianhao
    std::string strProject; // body.hetong.ht_name
};
// The task documents of the reply (header.obj "renwudanguanli"), in the
// order the list shows them: the last document first. Empty, unparsable and
// other documents are left out; traced receives each piece as read.
std::vector<FinishedTask> ReadFinishedTasks(const std::string& reply, std::vector<std::string>* traced = nullptr);

} // namespace tasklists
