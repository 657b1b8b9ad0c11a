#pragma once

// Rules of the task and vehicle dispatch windows that need no window: the
// match of a driver's vehicle text with an internal number, the texts read
// from the lists, the vehicle table's sort order and the request bodies.

#include <json/json.h>

#include <string>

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

// The session values every body carries.
struct SessionValues {
    std::string strUserId;
    std::string strCreater;
    std::string strPID;       // already chosen by the PID rule
    std::string strUserType;
};

// The body of the dispatch request (obj "yunshuguanli").
struct DispatchValues {
    std::string strRwdId;
    std::string strCarId;
    std::string strFangliang;
    std::string strBiaohao;
    std::string strCqName;
    std::string strGdName;
    std::string strDriverId;
};
Json::Value DispatchBody(const DispatchValues& values, const SessionValues& session);

// The body of the driver add (obj "driver", dotype "1") for a temporary
// driver: flag "1", empty driverID, bodyID, licenceNum and phoneNum.
Json::Value TempDriverBody(const std::string& name, const std::string& vehicleId, const SessionValues& session);

}  // namespace dispatchrules
