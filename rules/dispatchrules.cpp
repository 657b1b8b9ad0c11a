#include "rules/dispatchrules.h"

#include "app/model/recordlookup.h"
#include "app/support/numbers.h"
#include "kit/gbk.h"
#include "rules/recordrules.h"

#include <algorithm>

namespace dispatchrules {

bool VehicleTextHoldsNbId(const std::string& vehicleText, const std::string& nbId)
{
    if (nbId.empty())
        return false;
    // The internal number is the last parenthesised part: "plate(nb)". The
    // plate itself may hold parentheses, so the match is made at the end.
    const std::string tail = "(" + nbId + ")";
    return vehicleText.size() >= tail.size()
        && vehicleText.compare(vehicleText.size() - tail.size(), tail.size(), tail) == 0;
}

std::string DriverNumber(const std::string& driverRowId)
{
    return driverRowId.size() > 2 ? driverRowId.substr(2) : std::string();
}

std::string TaskNumberFromListText(const std::string& listText)
{
    const std::size_t pos = listText.find("RWD");
    if (pos == std::string::npos)
        return listText;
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
    return ascending ? r : -r;
}

Json::Value DispatchBody(const DispatchValues& values)
{
    Json::Value body(Json::objectValue);
    body["rwdID"] = values.strRwdId;
    body["carID"] = values.strCarId;
    body["fangliang"] = values.strFangliang;
    body["biaohao"] = values.strBiaohao;
    body["cq_name"] = values.strCqName;
    body["gd_name"] = values.strGdName;
    body["driverID"] = values.strDriverId;
    return body;
}

Json::Value TempDriverBody(const std::string& name, const std::string& vehicleId)
{
    return recordrules::DriverBody(
        { .id = "", .name = name, .vehicleID = vehicleId, .bodyID = "", .licenceNum = "", .flag = "1" });
}

std::vector<VehicleRow> IdleVehicleRows(const VehicleRecord* head, const DriverRows& drivers)
{
    std::vector<VehicleRow> rows;
    for (const VehicleRecord* v = head; v; v = v->next) {
        if (v->state != "空闲" || v->nb_ID.empty())
            continue;
        VehicleRow row;
        row.strVehicleId = v->id;
        row.strNbId = v->nb_ID;
        row.strCarType = v->carType;
        for (const auto& d : drivers) {
            if (d && d->vehicleID == v->id.str()) {
                row.strDriver = d->name;
                break;
            }
        }
        row.strRatedLoad = v->decideCount;
        row.strFinishTime = v->finishtime;
        row.strPosInfo = v->posinfo;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<TaskRow> TaskRowsNewestFirst(const TaskRecord* head)
{
    std::vector<TaskRow> rows;
    for (const TaskRecord* t = head; t; t = t->next) {
        TaskRow row;
        row.strNumber = "RWD" + t->bianhao;
        if (const ContractRecord* c = FindContract(t->ht_num)) {
            row.strProject = c->ht_name;
            if (const CustomerRecord* k = FindCustomer(g_pCustomerHead, c->kh_num))
                row.strCustomer = k->information.name;
            if (const MarkerRecord* site = FindMarker(c->gd_id, true))
                row.strSite = site->name;
        }
        if (const MarkerRecord* plant = FindMarker(t->changqu, true))
            row.strPlant = plant->name;
        row.strPourPos = t->sg_site;
        row.strGrade = t->biaohao;
        row.strPlanned = t->guliang;
        row.strDone = t->Complete;
        rows.push_back(std::move(row));
    }
    std::reverse(rows.begin(), rows.end());
    return rows;
}

std::vector<std::string> DriverNamesForNbId(const DriverRows& drivers, const std::string& nbId)
{
    std::vector<std::string> names;
    for (const auto& d : drivers)
        if (d && VehicleTextHoldsNbId(d->vehicleText, nbId))
            names.push_back(d->name);
    return names;
}

const DriverRecord* FindKnownDriver(const DriverRows& drivers, const std::string& nbId, const std::string& name)
{
    for (const auto& d : drivers)
        if (d && d->name == name && VehicleTextHoldsNbId(d->vehicleText, nbId))
            return d.get();
    return nullptr;
}

VehicleRecord* FindVehicleByNbId(const std::string& nbId)
{
    if (nbId.empty())
        return nullptr;
    for (VehicleRecord* v = g_pVehicleHead; v; v = v->next)
        if (v->nb_ID == nbId)
            return v;
    return nullptr;
}

int WholeVolume(const std::string& text)
{
    return ReadLeadingInt(text);
}

} // namespace dispatchrules
