/*
 * Turns the reply to a query for transport notes into the rows of a results list, and answers
 * questions about those rows. ReadResults splits and parses the text, resolves each note's vehicle
 * through the caller's lookup, and collects rows, sum, error messages and trace lines in one pass.
 * OffersRowMenu and TripOfRow rely on the order it leaves: newest note on top, total row last.
 */
#include "rules/receiptrules.h"

#include "app/model/replydocs.h"
#include "rules/tasknotes.h"

#include <cstdio>

namespace receiptrules {

// Entries stand in the order of the Column enum, which indexes the row texts too; a moved title
// needs its constant moved with it.
const ColumnTitle kColumns[kColumnCount] = {
    { "派车单号", 100 },
    { "内部编号", 100 },
    { "车牌号", 100 },
    { "运输方量", 100 },
    { "状态", 100 },
    { "任务单号", 100 },
    { "工程名称", 100 },
    { "客户名称", 100 },
    { "厂区", 100 },
    { "工地", 100 },
    { "塔楼", 100 },
    { "标号", 100 },
    { "驾驶员", 100 },
    { "派车时间", 150 },
};

std::string StateText(int flag)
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

// Notes with flag 2 or an unknown flag still get a row but add nothing to the sum.
bool CountsIntoTotal(int flag)
{
    return flag == 1 || flag == 0;
}

namespace {

std::string IntText(int n)
{
    char sz[16];
    std::snprintf(sz, sizeof sz, "%d", n);
    return sz;
}

} // namespace

ResultsList ReadResults(const std::string& replyText, const VehicleLookup& findVehicle)
{
    ResultsList list;
    std::vector<std::vector<std::string>> notes; // in the reply's order
    for (std::string_view line : reply::SplitDocuments(replyText)) {
        if (line.empty())
            continue;
        list.trace.push_back("回单" + std::string(line));
        std::string error;
        std::optional<Json::Value> root = reply::ParseDocument(line, &error);
        if (!root) {
            list.trace.push_back(error);
            continue;
        }
        try {
            if (tasknotes::IsErrorDocument(*root)) {
                // find takes the key as a begin and end pointer, hence the + 3, and gives null for
                // a missing msg, which becomes an empty error text.
                const Json::Value* msg = root->find("msg", "msg" + 3);
                list.errors.push_back(msg && msg->isString() ? msg->asString() : std::string());
                continue;
            }
            const tasknotes::TaskNoteDoc note = tasknotes::ReadTaskNoteDoc(reply::ObjectMember(*root, "body"));
            // Looked up before the sum is touched, so a note left out for its vehicle never counts
            // into the total.
            const std::optional<VehicleTexts> vehicle = findVehicle(note.vehicleid);
            if (!vehicle) {
                list.trace.push_back("车辆" + note.vehicleid + "未找到");
                continue;
            }
            if (CountsIntoTotal(note.flag))
                list.nSum += note.fangliang;
            // Cells not assigned below, such as kColTower, stay empty.
            std::vector<std::string> row(kColumnCount);
            row[kColNote] = note.bianhao;
            row[kColNbId] = vehicle->strNbId;
            row[kColPlate] = vehicle->strPlate;
            row[kColVolume] = IntText(note.fangliang);
            row[kColState] = StateText(note.flag);
            row[kColTask] = note.rwdID;
            row[kColProject] = note.ht_name;
            row[kColCustomer] = note.kh_name;
            row[kColPlant] = note.cq_name;
            row[kColSite] = note.gd_name;
            row[kColGrade] = note.biaohao;
            row[kColDriver] = note.driverName;
            row[kColTime] = note.creatertime;
            notes.push_back(std::move(row));
        } catch (const std::exception& e) {
            list.trace.push_back(e.what());
        }
    }
    list.rows.assign(notes.rbegin(), notes.rend());
    std::vector<std::string> total(kColumnCount);
    total[kColNote] = "总计：";
    total[kColVolume] = IntText(list.nSum);
    list.rows.push_back(std::move(total));
    return list;
}

bool OffersRowMenu(int row, int rowCount, bool bNoMenu)
{
    return !bNoMenu && row >= 0 && row < rowCount - 1;
}

// With plates A, B, A, A from the top and the third failed, row 0 starts at 1, skips the third,
// counts the fourth and gives "2". The total row has an empty plate and so gives "".
std::string TripOfRow(const std::vector<std::string>& plates, const std::vector<std::string>& states, int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= plates.size() || plates[row].empty())
        return std::string();
    int nTrip = 1;
    for (std::size_t i = row + 1; i < plates.size(); ++i) {
        const bool bFailed = i < states.size() && states[i] == StateText(2);
        if (plates[i] == plates[row] && !bFailed)
            ++nTrip;
    }
    return std::to_string(nTrip);
}

} // namespace receiptrules
