/*
 * Holds the dispatch windows' text matching, sort order and request bodies as functions of their
 * arguments alone; ColumnSort is the one piece that keeps state, and both bodies take their
 * session fields from AddSession.
 */
#include "dispatch/dispatchrules.h"

#include "kit/gbk.h"

namespace dispatchrules {

bool VehicleTextHoldsNbId(const std::string& vehicleText, const std::string& nbId)
{
    if (nbId.empty())
        return false;
    // The internal number is the last parenthesised part: "plate(nb)". The
    // plate itself may hold parentheses, so the match is made at the end.
    const std::string tail = "(" + nbId + ")";
    // The size test comes first because the subtraction is unsigned and would wrap for a shorter
    // text. For "A(1)(12)" the number "12" matches the last four characters, while "1" and "2" do
    // not.
    return vehicleText.size() >= tail.size() &&
           vehicleText.compare(vehicleText.size() - tail.size(), tail.size(), tail) == 0;
}

std::string DriverNumber(const std::string& driverRowId)
{
    // The prefix is dropped by length without being compared: "JS15" gives "15", and two
    // characters or fewer give an empty text.
    return driverRowId.size() > 2 ? driverRowId.substr(2) : std::string();
}

std::string TaskNumberFromListText(const std::string& listText)
{
    const std::size_t pos = listText.find("RWD");
    if (pos == std::string::npos)
        return listText;
    // Only the first "RWD" counts: "RWD0042" gives "0042", and "RWDRWD7" gives "RWD7".
    return listText.substr(pos + 3);
}

void ColumnSort::Click(int column)
{
    if (column == nColumn) {
        bAscending = !bAscending;
    } else {
        nColumn = column;
        bAscending = true;
    }
}

int CompareCells(const std::string& a, const std::string& b, bool ascending)
{
    const int r = kit::GbkCompareNoCase(a, b);
    // Negating leaves equal cells at 0 in both directions.
    return ascending ? r : -r;
}

namespace {
void AddSession(Json::Value& body, const SessionValues& session, bool withUserId)
{
    if (withUserId)
        body["userid"] = session.strUserId;
    body["creater"] = session.strCreater;
    body["PID"] = session.strPID;
    body["userType"] = session.strUserType;
}
}  // namespace

Json::Value DispatchBody(const DispatchValues& values, const SessionValues& session)
{
    Json::Value body(Json::objectValue);
    body["rwdID"] = values.strRwdId;
    body["carID"] = values.strCarId;
    body["fangliang"] = values.strFangliang;
    body["biaohao"] = values.strBiaohao;
    body["cq_name"] = values.strCqName;
    body["gd_name"] = values.strGdName;
    AddSession(body, session, true);
    body["driverID"] = values.strDriverId;
    return body;
}

Json::Value TempDriverBody(const std::string& name, const std::string& vehicleId, const SessionValues& session)
{
    Json::Value body(Json::objectValue);
    body["driverID"] = "";
    body["flag"] = "1";
    body["name"] = name;
    body["vehicleID"] = vehicleId;
    body["bodyID"] = "";
    body["licenceNum"] = "";
    body["phoneNum"] = "";
    AddSession(body, session, true);
    return body;
}

}  // namespace dispatchrules
