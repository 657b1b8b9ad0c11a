#pragma once

// The plant the simulated server serves: accounts, markers (plant areas and
// construction sites), customers, contracts, tasks, vehicle groups, vehicles,
// transport notes and drivers. Plain data; the server builds every reply and
// pushed message from it, and tests load and change it.

#include "app/model/recordfields.h"

#include <optional>
#include <string>
#include <vector>

namespace sim {

struct Account {
    std::string name;
    std::string password;
    std::string creater; // the user name as the server knows it
    std::string PID; // parent account id
    std::string userType;
    int userid = 0;
};

// A rectangular plant area (flag 0) or construction site (flag 1).
struct Marker {
    int id = 0;
    std::string name;
    int flag = 0;
    double lat1 = 0, lng1 = 0; // north-west corner
    double lat2 = 0, lng2 = 0; // south-east corner
    double lat = 0, lng = 0; // the marker's point
    int competence = 0;

    double CentreLat() const { return (lat1 + lat2) / 2; }
    double CentreLng() const { return (lng1 + lng2) / 2; }
};

using Customer = fields::CustomerTexts;

using Contract = fields::ContractTexts;

using Task = fields::TaskTexts;

struct Group {
    std::string groupid, groupname, customer, relation;
};

struct Vehicle {
    std::string id; // decimal integer text
    std::string code; // plate
    std::string sim, terminalid, groupname, vhctype, mobiletype;
    // dispatch state
    std::string state = "空闲"; // "空闲", "执行中" or "维修中"
    std::string rwdID, nb_ID, finishtime, carType, sorttime;
    int decideCount = 0;
    // last trip event
    int flag = 0;
    double distance = 0;
    std::string mark;
    // last position
    double lat = 0, lng = 0;
    int dir = 0;
    double veo = 0;
    std::string states = "ACC熄火";
    std::string posinfo;
    std::string gpstime;
    // cycle times of the current or last trip ("markTime")
    std::string outFacTime, intoBulTime, outBulTime, backFacTime, unloadingTime, lastUnloadingTime;
};

struct TransportNote {
    std::string bianhao, rwdID, vhcID;
    int fangliang = 0;
    std::string biaohao, cq_name, gd_name;
};

// A transport note as the server keeps it for the task's list of notes, also
// after its trip.
struct NoteRecord {
    TransportNote note;
    std::string creatertime; // when the vehicle was sent, "%Y-%m-%d %H:%M:%S"
    int flag = 0; // 0 running, 1 finished, 2 cancelled
    double tuiliao = 0; // returned volume
};

// A task whose receipt is done, with the time of its receipt.
struct FinishedTask {
    Task task;
    std::string finishtime; // "%Y-%m-%d %H:%M:%S"
};

struct Driver {
    int id = 0;
    std::string licenceNum;
    int vehicleID = 0;
    std::string name, bodyID;
};

// The straight line between the centres of two markers in km, "%.2f": the
// route length a client works out for a task that has none.
std::string StraightRouteText(const Marker& from, const Marker& to);

struct Fixture {
    std::string company; // the concrete company, root of the vehicle groups
    std::vector<Account> accounts;
    std::vector<Marker> markers;
    std::vector<Customer> customers;
    std::vector<Contract> contracts;
    std::vector<Task> tasks;
    std::vector<Group> groups;
    std::vector<Vehicle> vehicles;
    std::vector<TransportNote> notes; // the notes of the trips under way
    std::vector<NoteRecord> history; // every note made, oldest first
    std::vector<Driver> drivers;
    std::vector<FinishedTask> finished; // receipts done ("taskFinish"), oldest first
    int nextNoteNumber = 1; // of the next transport note, "YS%08d"

    // The small plant: account demo/demo, two plant areas, three sites, three
    // customers, three contracts, three tasks, two groups of four vehicles
    // each (two of them on a task), two transport notes and four drivers.
    static Fixture SmallPlant();
    // The plant of the run command: account demo/demo, two plant areas,
    // eight sites, twelve customers with a contract each, eight open tasks
    // over both plants, thirty vehicles in three groups with a driver each:
    // most idle in their plant, eight on a trip in every phase, one under
    // repair. Planned for the day ("%Y-%m-%d"): the tasks' times, the
    // vehicles' last return and report, the trips' dispatch times; the
    // contracts run through its year.
    static Fixture Showcase(const std::string& day = "2026-12-16");

    const Account* FindAccount(const std::string& name) const;
    Marker* FindMarker(int id);
    const Marker* FindMarker(int id) const;
    Task* FindTask(const std::string& bianhao);
    const Task* FindTask(const std::string& bianhao) const;
    const Contract* FindContract(const std::string& bianhao) const;
    Vehicle* FindVehicle(const std::string& id);
    const Vehicle* FindVehicle(const std::string& id) const;
    TransportNote* FindNoteOfVehicle(const std::string& vhcID);
    const TransportNote* FindNoteOfVehicle(const std::string& vhcID) const;
    // The notes of a task, oldest first: its history, and any note under way
    // that a test put into notes alone (running).
    std::vector<NoteRecord> NotesOfTask(const std::string& rwdID) const;
    // Removes the vehicle's note, if any; true when there was one.
    bool RemoveNoteOfVehicle(const std::string& vhcID);

    // Sends an idle vehicle to a task with a new transport note of the
    // volume; empty grade, plant or site names are the task's. The volume
    // counts as delivered; the note is dated now. False with the reason when
    // refused.
    bool Dispatch(const std::string& vhcID, const std::string& rwdID, double volume, const std::string& grade,
        const std::string& plantName, const std::string& siteName, std::string& error, const std::string& now = {});
    // Ends the vehicle's trip: it is idle again, back at the plant at now;
    // cancelled, its volume no longer counts as delivered. The note it had.
    std::optional<TransportNote> EndTrip(const std::string& vhcID, bool cancel, const std::string& now);

    // Adds three finished tasks like the plant's first ones (numbers
    // "20261215901" on), receipted this morning, for the restore of finished
    // tasks (sim/tasklistactions.cpp).
    void AddFinishedTasks();

    // The plant and site markers of a task (null when unknown).
    const Marker* PlantOf(const Task& task) const;
    const Marker* SiteOf(const Task& task) const;
};

// The clock's local time in a strftime format; by default the server's
// timestamps, "%Y-%m-%d %H:%M:%S".
std::string NowText(const char* format = "%Y-%m-%d %H:%M:%S");
// The date of the clock, "%Y-%m-%d" (the moving demo's day).
std::string TodayText();

} // namespace sim
