#pragma once

// The plant's records in memory: vehicles, vehicle groups, contracts, tasks,
// customers, map markers and transport notes, each kind in a singly linked
// global list (head, for most lists a tail, and a shared cursor), and the
// driver rows of the driver search page.
//
// Rules of the lists:
// - A record is created only by its list's Append function and is freed only
//   by the list (an unlink by key, RemoveTask, RemoveVehicle or
//   FreeAllRecords); a record keeps its address while it is in its list.
// - The head is null exactly when the list is empty; a tail names the last
//   node; a new node is appended at the end with next null.
// - The cursors are scratch pointers shared by the loaders and the pages; a
//   freed node never stays in a cursor.
// - Text fields hold the whole text they are given (RecordText); numbers
//   that arrive as integers are kept as their decimal text.
//
// Only the user-interface thread touches the records.

#include "app/model/ownedwindow.h"
#include "app/model/recordtext.h"

#include <QDateTime>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTaskCardWnd;

// One vehicle.
struct VehicleRecord {
    // What a card reads of each of its trucks comes first, then the rest of
    // what a position report changes, then what only the loads and pages read:
    // a report touches as few of the record's cache lines as it can.
    RecordText id; // vehicle id; key of FindVehicle
    RecordText state; // dispatch state: "空闲", "执行中", "维修中"
    RecordText rwdID; // number of the task the vehicle works for
    RecordText nb_ID; // the plant's internal number; empty when the plant does not run it
    RecordText finishtime; // time the vehicle came back to the plant
    RecordText carType; // vehicle kind, such as "泵车"
    RecordText motionState; // "运行", "停止", "怠速", "异常", "未知", "反转", "卸过料"
    RecordText veo; // speed
    RecordText code; // plate; key of FindVehicleByPlate
    RecordText gpstime; // time of the GPS fix
    RecordText states; // state words of the terminal
    RecordText posinfo; // place description
    RecordText recvtime; // time the server received the fix
    RecordText lat; // latitude
    RecordText lng; // longitude
    RecordText dir; // heading in degrees
    std::int32_t flag = 0; // last trip event: 1 arrived, 2 left, 3 inside a marker; 0 none
    double distance = 0; // distance in km reported with the trip event
    RecordText mark; // marker name of the last trip event
    bool inPlant = false; // inside the plant area
    std::int32_t plantMarkerId = -1; // id of the plant marker the vehicle is in; -1 none
    RecordText plantArriveTime; // arrival at the plant
    RecordText plantLeaveTime; // leaving the plant
    RecordText lastFinishTime; // last return time; after a cycle-time request, arrival at the site
    RecordText siteLeaveTime; // leaving the site
    RecordText projectName; // project name of the current task
    VehicleRecord* next = nullptr;
    RecordText sim; // SIM card number of the GPS terminal
    RecordText terminalid; // GPS terminal id
    RecordText groupname; // name of the vehicle group
    RecordText vhctype; // vehicle type as the GPS platform names it
    RecordText mobiletype; // terminal model
    RecordText decideCount; // rated load, decimal text
    RecordText sorttime; // queue time set by the sort action
};

// One vehicle group.
struct GroupRecord {
    RecordText customer; // customer text of the group
    RecordText groupid; // group id, echoed in message 1010
    RecordText groupname; // group name; key of FindGroup; tree node text
    RecordText relation; // comma-separated; the first item names the parent tree node
    GroupRecord* next = nullptr;
};

// One construction contract.
struct ContractRecord {
    RecordText bianhao; // contract number; key of FindContract
    RecordText nb_num; // internal contract number
    RecordText ht_name; // project name
    RecordText gd_id; // id of the site marker, decimal text
    RecordText q_time; // start date
    RecordText z_time; // end date
    RecordText type; // contract kind ("临时合同", "交易合同")
    RecordText fuzeren; // person in charge
    RecordText Tel; // telephone
    RecordText mobile; // mobile phone
    RecordText state; // contract state
    RecordText jingbanren; // person who handled it
    RecordText remark; // remark
    RecordText kh_num; // customer number
    ContractRecord* next = nullptr;
};

// One customer. The body's objects "information", "linkman" and "fuzeren"
// each give a name, and the last two a telephone and a mobile: those fields
// are named by object and key (information.name, linkman.Tel).
struct CustomerRecord {
    RecordText number; // customer number; key of FindCustomer
    struct {
        RecordText name; // customer name
    } information;
    RecordText type; // "普通" or "VIP"
    RecordText city;
    RecordText addr;
    RecordText huidan; // settlement against receipt, "是" or "否"
    RecordText jiesuan; // "现付", "提付", "回单付" or "月结"
    RecordText youbian; // postcode
    RecordText xinyu; // credit limit
    RecordText fax;
    RecordText remark;
    struct {
        RecordText name; // contact person
        RecordText Tel;
        RecordText mobile;
    } linkman;
    RecordText job; // contact's position
    RecordText email; // contact's e-mail
    struct {
        RecordText name; // person in charge
        RecordText Tel;
        RecordText mobile;
    } fuzeren;
    RecordText creater; // user who created the customer
    CustomerRecord* next = nullptr;
};

// One delivery task. It owns its card on the dispatch board.
struct TaskRecord {
    TaskRecord();
    TaskRecord(const TaskRecord&) = delete;
    TaskRecord& operator=(const TaskRecord&) = delete;

    RecordText bianhao; // task number; key of FindTask; shown as "RWD" + number
    RecordText pb_num; // mix order number
    RecordText nb_num; // internal number
    RecordText proportion; // design mix ratio
    RecordText q_time; // planned start, cut before its first "." (AssignTaskQTime)
    RecordText qh_time;
    RecordText z_time; // planned end
    RecordText zh_time;
    RecordText sg_site; // pour position on the site
    RecordText changqu; // id of the task's plant marker, decimal text
    RecordText jz_type; // pour method
    RecordText car_type; // pump type
    RecordText car_attribute; // pump attribute
    RecordText plate; // pump plate number
    RecordText caozuoyuan; // operator
    RecordText remark; // "ERP": automatic receipt, own project name for its vehicles
    RecordText ht_num; // contract number
    RecordText gd_name; // site name; key of the pinyin task order
    RecordText ht_name; // project name
    RecordText biaohao; // concrete grade
    RecordText total; // project total volume
    RecordText guliang; // task volume
    RecordText distance; // route length in km
    RecordText slump;
    RecordText kangshen; // impermeability grade
    RecordText other; // other requirements
    RecordText Complete; // delivered volume
    RecordText altime;
    QDateTime startTime; // planned start; the creation time until a q_time is read
    OwnedWindow<CTaskCardWnd> card; // the task's card on the dispatch board
    TaskRecord* next = nullptr;
};

// One map marker: a rectangular plant area or construction site.
struct MarkerRecord {
    RecordText id; // marker id, decimal text; key of FindMarker
    RecordText name; // marker name; key of FindMarkerByName
    RecordText flag; // "0" plant area (厂区), "1" site (工地)
    RecordText lat1; // north edge, "%f"
    RecordText lng1; // west edge, "%f"
    RecordText lat2; // south edge, "%f"
    RecordText lng2; // east edge, "%f"
    RecordText lng; // longitude of the marker's point, "%f"
    RecordText lat; // latitude of the marker's point, "%f"
    RecordText scriptId; // the id again, "%d", for the map-page scripts
    std::int32_t competence = 0; // permission level
    MarkerRecord* next = nullptr;
};

// One dispatch of a vehicle to a task.
struct TransportNoteRecord {
    RecordText bianhao; // transport-note number; key of FindTransportNote
    RecordText rwdID; // task number
    RecordText vhcID; // vehicle id; second key of FindTransportNote
    RecordText fangliang; // volume, decimal text
    RecordText biaohao; // grade
    RecordText cq_name; // plant name
    RecordText gd_name; // site name
    TransportNoteRecord* next = nullptr;
};

// One driver row of the driver search page; texts of free length.
struct DriverRecord {
    std::string id; // "JS" followed by the driver's id
    std::string name;
    std::string vehicleText; // "%s(%s)" of the vehicle's plate and internal number
    std::string bodyID; // identity-card number
    std::string licenceNum; // driving-licence number
    std::string vehicleID; // vehicle id, decimal text
    unsigned char flag = 0;
};

// The driver rows in load order; removing a row from the vector frees it.
using DriverRows = std::vector<std::unique_ptr<DriverRecord>>;

// The lists.
extern VehicleRecord* g_pVehicleHead;
extern VehicleRecord* g_pVehicleTail;
extern VehicleRecord* g_pVehicleCur;
extern GroupRecord* g_pGroupHead;
extern GroupRecord* g_pGroupTail;
extern GroupRecord* g_pGroupCur;
extern ContractRecord* g_pContractHead;
extern ContractRecord* g_pContractTail;
extern ContractRecord* g_pContractCur;
extern TaskRecord* g_pTaskHead;
extern TaskRecord* g_pTaskTail;
extern TaskRecord* g_pTaskCur;
extern CustomerRecord* g_pCustomerHead;
extern CustomerRecord* g_pCustomerTail;
extern CustomerRecord* g_pCustomerCur;
extern MarkerRecord* g_pMarkerHead;
extern MarkerRecord* g_pMarkerCur;
extern TransportNoteRecord* g_pNoteHead;

// Appending: a new empty record at the end of its list; returns it. The
// cursors are left as they are.
VehicleRecord* AppendVehicle();
GroupRecord* AppendGroup();
ContractRecord* AppendContract();
TaskRecord* AppendTask();
CustomerRecord* AppendCustomer();
MarkerRecord* AppendMarker();
TransportNoteRecord* AppendTransportNote();

// Unlinks: the first node whose key equals the text is unlinked and freed
// (a task's card is destroyed with it); the tail and the cursors stay right.
// Nothing happens without a match.
void DeleteMarker(const std::string& id);
void DeleteTransportNote(const std::string& bianhao);
void DeleteCustomer(const std::string& number);
void DeleteContract(const std::string& bianhao);
// The same for tasks and vehicles; true when a record was removed.
bool RemoveTask(const std::string& bianhao);
bool RemoveVehicle(const std::string& id);

// Frees every record of the customer, contract, task, vehicle, group,
// transport-note and marker lists, in this order (a task's card before its
// task); every head, tail and cursor ends null.
void FreeAllRecords();

// Frees every driver row and releases the vector's storage.
void FreeDriverRows(DriverRows& rows);

// Reads a task's q_time: the text is cut before its first "."; a non-empty
// result replaces startTime by the time it names, or by the current time
// when it names none. An empty q_time leaves startTime as it was.
void AssignTaskQTime(TaskRecord& task, const std::string& qTime);
