#pragma once

// Rules of the dispatch results window that need no window: the rows read
// from the reply of a task's transport notes, their state texts, the total
// row, and when a right click may offer the row menu.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace receiptrules {

// The list's columns.
enum Column : int {
    kColNote = 0, // "派车单号"
    kColNbId = 1, // "内部编号"
    kColPlate = 2, // "车牌号"
    kColVolume = 3, // "运输方量"
    kColState = 4, // "状态"
    kColTask = 5, // "任务单号"
    kColProject = 6, // "工程名称"
    kColCustomer = 7, // "客户名称"
    kColPlant = 8, // "厂区"
    kColSite = 9, // "工地"
    kColTower = 10, // "塔楼"
    kColGrade = 11, // "标号"
    kColDriver = 12, // "驾驶员"
    kColTime = 13, // "派车时间"
    kColumnCount = 14,
};
struct ColumnTitle {
    const char* pszTitle;
    int nWidth;
};
extern const ColumnTitle kColumns[kColumnCount];

// The state text of a note's flag: 1 "完成", 0 "执行中", 2 "失败", any
// other value the empty text.
std::string StateText(int flag);
// Whether a note of this flag counts into the total (finished and running).
bool CountsIntoTotal(int flag);

// The two texts of a note's vehicle.
struct VehicleTexts {
    std::string strNbId;
    std::string strPlate;
};
using VehicleLookup = std::function<std::optional<VehicleTexts>(const std::string& vehicleId)>;

// What the reply gives the list.
struct ResultsList {
    // The rows from the top: the last note of the reply first, then the
    // total row ("总计：" and the sum in the volume column).
    std::vector<std::vector<std::string>> rows;
    int nSum = 0;
    // The msg of each error document, in the reply's order.
    std::vector<std::string> errors;
    // Lines for the trace log, in order.
    std::vector<std::string> trace;
};
// Reads the reply: each CR LF separated document is traced ("回单" and the
// document); one that does not parse, names an unknown vehicle or has a
// member of the wrong type is traced and left out; an error document gives
// its msg.
ResultsList ReadResults(const std::string& reply, const VehicleLookup& findVehicle);

// Whether a right click on a row offers the row menu: a row was hit, the
// window offers a menu, and the row is a note's (not the total row, which is
// the last of rowCount).
bool OffersRowMenu(int row, int rowCount, bool bNoMenu);

// The trip of a note row for the print-out ("车次"): how many of the task's
// notes, counted from the oldest (the bottom of the list) up to this row,
// went to the row's vehicle (by plate), a failed one not counted unless it
// is the row's own. plates holds column 2 of every row from the top; "" for
// a row out of range or without a vehicle.
std::string TripOfRow(const std::vector<std::string>& plates, const std::vector<std::string>& states, int row);

} // namespace receiptrules
