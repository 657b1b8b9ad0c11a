/*
 * Builds the requests of the task lists and reads their replies into plain values, together with
 * the checks and placements the lists need. Readers test the JSON types before converting and give
 * nothing, or skip the document, when the shape is wrong, so callers never see a half-read note.
 * ReadViewNote demands its members, while ReadWaybillNote lets them be missing. Volumes typed by
 * the user go through CheckReturnedVolume and CorrectedComplete, which read leading numbers and
 * answer with one decimal.
 */
#include "rules/tasklistrules.h"

#include "app/model/records.h"
#include "app/net/request.h"
#include "app/net/session.h"
#include "app/support/jsonutil.h"
#include "app/support/numbers.h"
#include "app/support/textutil.h"
#include "kit/types.h"
#include "res/resource.h"
#include "rules/boardrules.h"
#include "rules/carstaterules.h"

namespace tasklists {

namespace {

// A member that is missing or null, or of the kind the reader wants.
bool TextOrNothing(const Json::Value& object, const char* key)
{
    // On a const value the lookup gives null for a missing key and adds nothing; object must be a
    // JSON object, which the caller has checked.
    const Json::Value& v = object[key];
    return v.isNull() || v.isString();
}

bool NumberOrNothing(const Json::Value& object, const char* key)
{
    const Json::Value& v = object[key];
    // The extra test keeps true and false from passing as numbers.
    return v.isNull() || (v.isNumeric() && !v.isBool());
}

bool IsInteger(const Json::Value& v)
{
    // Accepts what asInt can convert exactly: 5 and 5.0 pass, while 5.5 and 3000000000 (beyond
    // int) do not.
    return !v.isBool() && v.isIntegral() && v.isConvertibleTo(Json::intValue);
}

bool IntegerOrNothing(const Json::Value& object, const char* key)
{
    const Json::Value& v = object[key];
    return v.isNull() || IsInteger(v);
}

} // namespace

// ---------------------------------------------------------------- requests

Json::Value ReturnedVolumeRequest(const ReturnValues& values)
{
    Json::Value body(Json::objectValue);
    body["rwdID"] = values.strTaskNo;
    body["scheduID"] = values.strScheduleNo;
    body["tuiliao"] = values.strReturned;
    body["vhcID"] = values.nVehicleId;
    // Adds the user id to the session members, which the other two requests here do not ask for.
    return MakeRequest("tuiliao", "1", body, kSessionMembers | kWithUserId);
}

Json::Value FinishedTasksRequest(const QDate& first, const QDate& last)
{
    Json::Value body(Json::objectValue);
    // The range covers both days whole, from the first second of first to the last second of last.
    body["begtime"] = DayStartText(first);
    body["endtime"] = DayEndText(last);
    return MakeRequest("taskFinish", "1", body, kSessionMembers);
}

Json::Value RestoreTaskRequest(const std::string& taskNo)
{
    Json::Value body(Json::objectValue);
    body["id"] = taskNo;
    return MakeRequest("huidanhuigun", "2", body, kSessionMembers);
}

std::string DayStartText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + " 00:00:00";
}

std::string DayEndText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + " 23:59:59";
}

// ---------------------------------------------------------------- cycle times

std::optional<CycleTimes> ReadCycleTimes(const Json::Value& reply)
{
    if (!reply.isObject())
        return std::nullopt;
    const Json::Value& body = reply["body"];
    if (!body.isObject())
        return std::nullopt;
    // An exception from one member discards all the times, so StoreCycleTimes never gets a partly
    // filled set.
    try {
        CycleTimes times;
        times.strPlantLeave = JsonText(body, "outFacTime");
        times.strSiteArrive = JsonText(body, "intoBulTime");
        times.strSiteLeave = JsonText(body, "outBulTime");
        times.strPlantArrive = JsonText(body, "backFacTime");
        times.strUnloadStart = JsonText(body, "unloadingTime");
        times.strUnloadLast = JsonText(body, "lastUnloadingTime");
        return times;
    } catch (const Json::Exception&) {
        return std::nullopt;
    }
}

// The site arrival goes into lastFinishTime. The two unloading times have no place here and reach
// the caller only through CycleTimes.
void StoreCycleTimes(VehicleRecord& vehicle, const CycleTimes& times)
{
    vehicle.plantLeaveTime = times.strPlantLeave;
    vehicle.lastFinishTime = times.strSiteArrive;
    vehicle.siteLeaveTime = times.strSiteLeave;
    vehicle.plantArriveTime = times.strPlantArrive;
}

// ---------------------------------------------------------------- task view

std::optional<ViewNote> ReadViewNote(const Json::Value& doc)
{
    if (!doc.isObject())
        return std::nullopt;
    const Json::Value& body = doc["body"];
    // The type tests run first, so the conversions below cannot throw; a missing member refuses
    // the note.
    if (!body.isObject() || !body["bianhao"].isString() || !body["vehicleid"].isString()
        || !IsInteger(body["fangliang"]) || !IsInteger(body["flag"]))
        return std::nullopt;
    ViewNote note;
    note.strNumber = body["bianhao"].asString();
    note.strVehicleId = body["vehicleid"].asString();
    note.nVolume = body["fangliang"].asInt();
    note.nFlag = body["flag"].asInt();
    return note;
}

// Gives the same texts as receiptrules::StateText.
std::string NoteStateText(int flag)
{
    switch (flag) {
    case 1:
        return "完成";
    case 0:
        return "执行中";
    case 2:
        return "失败";
    default:
        return std::string();
    }
}

// Progress decides before phase: at 0 or less the vehicle is drawn in the plant, at 100 or more on
// the site, whichever way it is going. Only in between does the phase choose the road: phase 2 at
// 40 gives IDC_EDT_RETRUNPIC. Other phases give 0, no box.
int SituationBox(int phase, int progress)
{
    if (phase != 1 && phase != 2)
        return 0;
    if (progress <= 0)
        return IDC_EDT_INPLANTPIC;
    if (progress >= 100)
        return IDC_EDT_INSITEPIC;
    return phase == 1 ? IDC_EDT_GOPIC : IDC_EDT_RETRUNPIC;
}

// The pen belongs to the caller and carries the place from one call to the next, so each box needs
// its own. In a box 100 wide, starting at x 5, pictures land at 5, 35 and 65; at 95 the needed 26
// no longer fit (121 > 100), and the next goes to x 5, 30 lower.
QPoint NextPlaceInBox(BoxPen& pen, const CRect& box)
{
    if (box.left + pen.x + 26 > box.right) {
        pen.x = 5;
        pen.y += 30;
    }
    const QPoint place(box.left + pen.x, box.top + pen.y);
    pen.x += 30;
    return place;
}

int SituationBitmap(
    const std::string& carType, const std::string& states, const std::string& motionState, const std::string& speed)
{
    // A pump truck is judged by the ignition text anywhere in states; its motion state and speed
    // are not looked at.
    if (carType == "泵车")
        return states.find("ACC点火") != std::string::npos ? 199 : 195;
    return carstate::MotionBitmap(motionState, speed);
}

// ---------------------------------------------------------------- unload list

bool ShowsInUnloadList(int progress, const std::string& motionState)
{
    // Progress from 100 on, the same bound at which SituationBox chooses the site.
    return progress > 99 && (motionState == "反转" || motionState == "卸过料");
}

// ---------------------------------------------------------------- waybills

std::optional<WaybillNote> ReadWaybillNote(const Json::Value& doc)
{
    if (!doc.isObject())
        return std::nullopt;
    const Json::Value& body = doc["body"];
    if (!body.isObject())
        return std::nullopt;
    // Missing or null members pass, but one of the wrong type refuses the whole note.
    for (const char* key : { "bianhao", "vehicleid", "creatertime", "ht_name", "driverName" })
        if (!TextOrNothing(body, key))
            return std::nullopt;
    if (!NumberOrNothing(body, "fangliang") || !NumberOrNothing(body, "tuiliao") || !IntegerOrNothing(body, "flag"))
        return std::nullopt;
    WaybillNote note;
    note.strNumber = JsonText(body, "bianhao");
    note.dVolume = JsonNumber(body, "fangliang");
    note.dReturned = JsonNumber(body, "tuiliao");
    note.nFlag = JsonInt(body, "flag");
    note.strVehicleId = JsonText(body, "vehicleid");
    note.strTime = JsonText(body, "creatertime");
    note.strProject = JsonText(body, "ht_name");
    note.strDriver = JsonText(body, "driverName");
    return note;
}

bool WaybillListed(const WaybillNote& note, const std::string& vehicleLabel, const std::string& chosenVehicle,
    const std::string& firstText, const std::string& lastText)
{
    if (note.nFlag == 2)
        return false;
    if (!chosenVehicle.empty() && chosenVehicle != vehicleLabel)
        return false;
    // Compared as texts, which is time order only while both sides use the zero-padded form of
    // DayStartText. Both bounds are exclusive, and a note without a time is never listed.
    return note.strTime > firstText && note.strTime < lastText;
}

bool DaysReversed(const QDateTime& first, const QDateTime& last)
{
    // Only the days count: a later time on the same day is not reversed.
    return first.date() > last.date();
}

std::string OneDecimal(double value)
{
    return FormatFixed(value, 1);
}

ReturnResult CheckReturnedVolume(const std::string& planned, const std::string& returned)
{
    ReturnResult result;
    const double dPlanned = ReadLeadingReal(planned);
    const double dReturned = ReadLeadingReal(returned);
    result.strReturned = returned;
    // A negative return is replaced by "0.0", so the whole planned volume counts as delivered.
    if (dReturned < 0) {
        result.check = ReturnCheck::Negative;
        result.strReturned = "0.0";
        result.strDelivered = OneDecimal(dPlanned);
        return result;
    }
    // Here the typed text is kept and no delivered volume is set. A return equal to the plan is
    // accepted and delivers "0.0".
    if (dReturned > dPlanned) {
        result.check = ReturnCheck::TooLarge;
        return result;
    }
    result.strDelivered = OneDecimal(dPlanned - dReturned);
    return result;
}

std::string CorrectedComplete(
    const std::string& complete, const std::string& newReturned, const std::string& oldReturned)
{
    // Only the change in the return is taken off: complete "20.0" with the return raised from
    // "0.5" to "2" gives "18.5"; a lowered return raises the volume again.
    const double lowered = ReadLeadingReal(newReturned) - ReadLeadingReal(oldReturned);
    return OneDecimal(ReadLeadingReal(complete) - lowered);
}

// ---------------------------------------------------------------- restore

std::vector<FinishedTask> ReadFinishedTasks(const std::string& reply, std::vector<std::string>* traced)
{
    std::vector<FinishedTask> tasks;
    for (const std::string& piece : SplitReplyDocuments(reply)) {
        const std::string text = TrimText(piece);
        if (text.empty())
            continue;
        // Recorded before parsing, so documents skipped below are traced too; traced may be null.
        if (traced)
            traced->push_back(text);
        Json::Value doc;
        if (!ParseJson(text, doc) || !doc.isObject())
            continue;
        try {
            const Json::Value& header = doc["header"];
            if (!header.isObject() || JsonText(header, "obj") != "renwudanguanli")
                continue;
            const Json::Value& body = doc["body"];
            if (!body.isObject() || !body["information"].isObject())
                continue;
            FinishedTask task;
            task.strNumber = JsonText(body["information"], "bianhao");
            if (body["hetong"].isObject())
                task.strProject = JsonText(body["hetong"], "ht_name");
            // Inserted at the front, so the reply's last task comes first. A task without a
            // contract object is kept with its project unset.
            tasks.insert(tasks.begin(), std::move(task));
        } catch (const Json::Exception&) {
            continue;
        }
    }
    return tasks;
}

} // namespace tasklists
