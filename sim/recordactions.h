#pragma once

// The simulated server's actions on the plant's records: what each request
// of the two action addresses does to the fixture plant, and what it
// answers. Each action changes the plant so that the next full load shows
// the change, and names what every desk is to be told once it has answered:
// the change notices and the vehicles whose state changed. Nothing here
// sends or listens; not guarded: the server holds its lock around every
// call.

#include "sim/changenotice.h"
#include "sim/fixture.h"
#include "sim/httpreply.h"
#include "sim/requestrecord.h"
#include "sim/sessions.h"
#include "sim/trucktrips.h"

#include <json/json.h>

#include <map>
#include <string>
#include <vector>

namespace sim {

class RecordActions {
public:
    // What one action did.
    struct Outcome {
        HttpReply reply;
        std::vector<ChangeNotice> notices; // told to every desk after the reply
        std::vector<std::string> stateChanged; // vehicles whose state every desk is told of ("1014")
    };

    // The actions work on plant and open and close the HTTP sessions.
    RecordActions(Fixture& plant, Sessions& sessions);

    // A request to an action address whose obj and dotype the catalogue
    // names and whose body fits its line.
    Outcome Handle(const Request& request);
    // A plant area or site drawn on the monitor map: {name, flag 0 or 1,
    // lng1, lat1 (north-west), lng2, lat2 (south-east)}, numbers or number
    // texts; added with the next free id and told to every desk ("1017"
    // "add"); {result, msg, id}.
    Outcome AddMarker(const Json::Value& drawn);

    // Another dispatcher of the plant at work: a task added (for a contract
    // and plant area that pick chooses, numbered after the last task), a
    // customer's credit and remark changed, a task's remark changed (the
    // task of that number, or the first task when none is given). The
    // number changed, or empty when the plant has nothing to go on; the
    // notice waits in TakeNotices.
    std::string AddTaskAsOtherDesk(unsigned pick);
    std::string ChangeCustomerAsOtherDesk(unsigned pick);
    std::string ChangeTaskAsOtherDesk(const std::string& number);
    // The notices of the changes made since the last call.
    std::vector<ChangeNotice> TakeNotices();

    // The demo's trucks moved: a trip that ended leaves its note as the
    // vehicle's last one, a new trip forgets it.
    void TripsMoved(const TruckTrips::Step& step);

private:
    // "login": the HTTP login (1) opens a session, the logout ends it
    // (sessionactions.cpp).
    HttpReply Login(const Json::Value& body);
    HttpReply Logout(const Json::Value& body);
    // The customer add (1, the new number in msg), update (2) and delete (3)
    // (recordspageactions.cpp).
    HttpReply SaveCustomer(const Json::Value& body, const std::string& dotype);
    // A record's document for the fetches after a change notice ("5";
    // "SetState" "3").
    HttpReply FetchOne(const std::string& obj, const Json::Value& body);
    // "hetongguanli" and "renwudanguanli": the permission checks (4), adds
    // (1, the new number in msg), updates (2) and deletes (3) of contracts
    // and tasks (contractactions.cpp).
    HttpReply ContractAction(const std::string& dotype, const Json::Value& body);
    HttpReply TaskAction(const std::string& dotype, const Json::Value& body);
    // "driver" add: a new driver; msg carries its id.
    HttpReply AddDriver(const Json::Value& body);
    // "biaozhu" "4": may the user delete the marker (known, competence at
    // most 1); "3": the marker deleted and its notice ("1017" "del") given
    // (markeractions.cpp).
    HttpReply CheckMarkerRight(const Json::Value& body);
    HttpReply DeleteMarker(const Json::Value& body);
    // "task_concrte" "2": the receipt of a task whose vehicles are all back;
    // the receipted task is done and leaves the plant's open tasks, and
    // every desk is told to take it off its board.
    HttpReply ReceiptTask(const Json::Value& body);
    // "kehuguanli" "4": the customer's permission check.
    HttpReply CheckCustomer(const Json::Value& body);
    // "driver" "2" update, "3" delete and "4" permission check of a known
    // driver.
    HttpReply SaveDriver(const Json::Value& body, const std::string& dotype);
    // "SetState" "2": a vehicle's internal number, rated load and kind; a
    // number another vehicle has is refused unless flag is "1".
    HttpReply SetVehicle(const Json::Value& body);
    // "yunshuguanli": the vehicle dispatched on a task; "schedule": back at
    // the plant (1) or its trip cancelled (2) (dispatchactions.cpp).
    HttpReply Dispatch(const Json::Value& body);
    HttpReply VehicleBack(const Json::Value& body, bool cancel);
    // "vehicleDel": the vehicle leaves the plant's own vehicles (its
    // internal number emptied), told to every desk; "sorttime": its queue
    // time.
    HttpReply DeleteVehicle(const Json::Value& body);
    HttpReply SortTime(const Json::Value& body);
    // "task_concrte" "1": one document per transport note of the task, CR LF
    // between them (noteactions.cpp).
    HttpReply TaskNotes(const Json::Value& body) const;
    // tasklistactions.cpp: "markTime" (the vehicle's cycle times),
    // "taskFinish" (the finished tasks between begtime and endtime, CR LF
    // between them) and "huidanhuigun" (a finished task back into work, with
    // its notice).
    HttpReply MarkTime(const Json::Value& body) const;
    // "tuiliao": the returned volume of a dispatch (scheduID) kept with its
    // note; the task's delivered volume lowered by its change.
    HttpReply ReturnedVolume(const Json::Value& body);
    // A task whose receipt is done joins the finished ones.
    void RecordFinished(const Task& task);
    HttpReply FinishedTasks(const Json::Value& body) const;
    HttpReply RestoreTask(const Json::Value& body);

    // A record was changed: every desk is to hear of it.
    void NotifyChange(const std::string& type, const std::string& dotype, const std::string& id);
    void NotifyMarkerChange(const std::string& markerId, const std::string& mode);
    // A vehicle's state changed.
    void NotifyState(const std::string& vhcid);

    Fixture& m_plant;
    Sessions& m_sessions;
    std::map<std::string, TransportNote> m_lastNotes; // vehicle id → its last note after a return
    std::vector<ChangeNotice> m_notices;
    std::vector<std::string> m_stateChanged;
};

} // namespace sim
