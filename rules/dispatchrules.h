#pragma once

// Rules of the task and vehicle dispatch windows that need no window: the
// match of a driver's vehicle text with an internal number, the texts read
// from the lists, the vehicle table's sort order and the request bodies.

#include "app/model/records.h"

#include <json/json.h>

#include <string>
#include <vector>

namespace dispatchrules {

// Whether a driver's vehicle text ("%s(%s)" of plate and internal number)
// holds exactly this internal number between its parentheses. An empty
// internal number matches nothing.
bool VehicleTextHoldsNbId(const std::string& vehicleText, const std::string& nbId);

// A driver row's id without its "JS" prefix (the first two characters).
std::string DriverNumber(const std::string& driverRowId);

// A task number as the task list shows it ("RWD" + number) without
// everything up to and including the first "RWD"; a text without "RWD" is
// kept whole.
std::string TaskNumberFromListText(const std::string& listText);

// The sort of the vehicle table: the last column and direction, kept for
// the program's life. A click on the same column reverses the direction, a
// click on another sorts it ascending.
struct ColumnSort {
    int nColumn = 0;
    bool bAscending = true;
    void Click(int column);
};
// The table's compare of two cell texts: without regard to case, in the
// original text order; reversed when descending.
int CompareCells(const std::string& a, const std::string& b, bool ascending);

// The request's own members of the dispatch (obj "yunshuguanli"); the
// envelope adds userid, creater, PID and userType.
struct DispatchValues {
    std::string strRwdId;
    std::string strCarId;
    std::string strFangliang;
    std::string strBiaohao;
    std::string strCqName;
    std::string strGdName;
    std::string strDriverId;
};
Json::Value DispatchBody(const DispatchValues& values);

// The request's own members of the driver add (obj "driver", dotype "1")
// for a temporary driver: flag "1", empty driverID, bodyID, licenceNum and
// phoneNum.
Json::Value TempDriverBody(const std::string& name, const std::string& vehicleId);

// ---------------------------------------------------------------- lists

// One row of the task dispatch window's vehicle table: every idle vehicle
// with an internal number, in list order.
struct VehicleRow {
    std::string strVehicleId;
    std::string strNbId;
    std::string strCarType;
    std::string strDriver; // name of the first driver row of the vehicle
    std::string strRatedLoad;
    std::string strFinishTime;
    std::string strPosInfo;
};
std::vector<VehicleRow> IdleVehicleRows(const VehicleRecord* head, const DriverRows& drivers);

// One row of the vehicle dispatch window's task list; the last task of the
// list comes first.
struct TaskRow {
    std::string strNumber; // "RWD" + number
    std::string strProject;
    std::string strCustomer;
    std::string strPlant;
    std::string strSite;
    std::string strPourPos;
    std::string strGrade;
    std::string strPlanned;
    std::string strDone;
};
std::vector<TaskRow> TaskRowsNewestFirst(const TaskRecord* head);

// The names of the driver rows whose vehicle text holds this internal
// number, in row order.
std::vector<std::string> DriverNamesForNbId(const DriverRows& drivers, const std::string& nbId);

// The driver row that already has this name for the vehicle of this
// internal number, or null.
const DriverRecord* FindKnownDriver(const DriverRows& drivers, const std::string& nbId, const std::string& name);

// The first vehicle whose internal number is exactly this one; an empty
// number names no vehicle.
VehicleRecord* FindVehicleByNbId(const std::string& nbId);

// The whole-number reading of a volume text ("2.5" reads 2, "abc" 0).
int WholeVolume(const std::string& text);

} // namespace dispatchrules
