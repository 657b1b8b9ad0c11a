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
// - Text fields keep their width in GBK bytes (FixedText); numbers that
//   arrive as integers are kept as their decimal text.
//
// Only the user-interface thread touches the records.

#include "app/model/fixedtext.h"
#include "app/model/ownedwindow.h"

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
    FixedText<20> id;          // vehicle id; key of FindVehicle
    FixedText<250> state;      // dispatch state: "空闲", "执行中", "维修中"
    FixedText<20> rwdID;       // number of the task the vehicle works for
    FixedText<20> nb_ID;       // the plant's internal number; empty when the plant does not run it
    FixedText<30> finishtime;  // time the vehicle came back to the plant
    FixedText<20> carType;     // vehicle kind, such as "泵车"
    FixedText<10> motionState;        // "运行", "停止", "怠速", "异常", "未知", "反转", "卸过料"
    FixedText<20> veo;         // speed
    FixedText<20> code;        // plate; key of FindVehicleByPlate
    FixedText<60> gpstime;     // time of the GPS fix
    FixedText<250> states;     // state words of the terminal
    FixedText<314> posinfo;    // place description
    FixedText<42> recvtime;    // time the server received the fix
    FixedText<20> lat;         // latitude
    FixedText<20> lng;         // longitude
    FixedText<20> dir;         // heading in degrees
    std::int32_t flag = 0;     // last trip event: 1 arrived, 2 left, 3 inside a marker; 0 none
    double distance = 0;       // distance in km reported with the trip event
    FixedText<250> mark;       // marker name of the last trip event
    bool inPlant = false;      // inside the plant area
    std::int32_t plantMarkerId = -1;  // id of the plant marker the vehicle is in; -1 none
    FixedText<30> plantArriveTime;    // arrival at the plant
    FixedText<30> plantLeaveTime;     // leaving the plant
    FixedText<30> lastFinishTime;     // last return time; after a cycle-time request, arrival at the site
    FixedText<30> siteLeaveTime;      // leaving the site
    FixedText<100> projectName;       // project name of the current task
    VehicleRecord* next = nullptr;
    FixedText<20> sim;         // SIM card number of the GPS terminal
    FixedText<20> terminalid;  // GPS terminal id
    FixedText<30> groupname;   // name of the vehicle group
    FixedText<30> vhctype;     // vehicle type as the GPS platform names it
    FixedText<20> mobiletype;  // terminal model
    FixedText<20> decideCount; // rated load, decimal text
    FixedText<30> sorttime;           // queue time set by the sort action
};

// One vehicle group.
struct GroupRecord {
    FixedText<250> customer;   // customer text of the group
    FixedText<20> groupid;     // group id, echoed in message 1010
    FixedText<250> groupname;  // group name; key of FindGroup; tree node text
    FixedText<252> relation;   // comma-separated; the first item names the parent tree node
    GroupRecord* next = nullptr;
};

// One construction contract.
struct ContractRecord {
    FixedText<50> bianhao;     // contract number; key of FindContract
    FixedText<250> nb_num;     // internal contract number
    FixedText<250> ht_name;    // project name
    FixedText<250> gd_id;      // id of the site marker, decimal text
    FixedText<20> q_time;      // start date
    FixedText<20> z_time;      // end date
    FixedText<20> type;        // contract kind ("临时合同", "交易合同")
    FixedText<20> fuzeren;     // person in charge
    FixedText<20> Tel;         // telephone
    FixedText<20> mobile;      // mobile phone
    FixedText<20> state;       // contract state
    FixedText<20> jingbanren;  // person who handled it
    FixedText<20> remark;      // remark
    FixedText<20> kh_num;      // customer number
    ContractRecord* next = nullptr;
};

// One customer. The body's objects "information", "linkman" and "fuzeren"
// each give a name, and the last two a telephone and a mobile: those fields
// are named by object and key (information.name, linkman.Tel).
struct CustomerRecord {
    FixedText<20> number;   // customer number; key of FindCustomer
    struct {
        FixedText<30> name;  // customer name
    } information;
    FixedText<20> type;     // "普通" or "VIP"
    FixedText<20> city;
    FixedText<60> addr;
    FixedText<20> huidan;   // settlement against receipt, "是" or "否"
    FixedText<20> jiesuan;  // "现付", "提付", "回单付" or "月结"
    FixedText<20> youbian;  // postcode
    FixedText<20> xinyu;    // credit limit
    FixedText<20> fax;
    FixedText<20> remark;
    struct {
        FixedText<10> name;  // contact person
        FixedText<20> Tel;
        FixedText<20> mobile;
    } linkman;
    FixedText<20> job;      // contact's position
    FixedText<50> email;    // contact's e-mail
    struct {
        FixedText<20> name;  // person in charge
        FixedText<20> Tel;
        FixedText<20> mobile;
    } fuzeren;
    FixedText<20> creater;  // user who created the customer
    CustomerRecord* next = nullptr;
};

// One delivery task. It owns its card on the dispatch board.
struct TaskRecord {
    TaskRecord();
    TaskRecord(const TaskRecord&) = delete;
    TaskRecord& operator=(const TaskRecord&) = delete;

    FixedText<20> bianhao;        // task number; key of FindTask; shown as "RWD" + number
    FixedText<20> pb_num;         // mix order number
    FixedText<20> nb_num;         // internal number
    FixedText<20> proportion;     // design mix ratio
    FixedText<20> q_time;         // planned start, cut before its first "." (AssignTaskQTime)
    FixedText<20> qh_time;
    FixedText<20> z_time;         // planned end
    FixedText<20> zh_time;
    FixedText<100> sg_site;       // pour position on the site
    FixedText<100> changqu;       // id of the task's plant marker, decimal text
    FixedText<20> jz_type;        // pour method
    FixedText<20> car_type;       // pump type
    FixedText<20> car_attribute;  // pump attribute
    FixedText<20> plate;          // pump plate number
    FixedText<20> caozuoyuan;     // operator
    FixedText<20> remark;         // "ERP": automatic receipt, own project name for its vehicles
    FixedText<50> ht_num;         // contract number
    FixedText<250> gd_name;       // site name; key of the pinyin task order
    FixedText<400> ht_name;       // project name
    FixedText<100> biaohao;       // concrete grade
    FixedText<20> total;          // project total volume
    FixedText<20> guliang;        // task volume
    FixedText<20> distance;       // route length in km
    FixedText<20> slump;
    FixedText<20> kangshen;       // impermeability grade
    FixedText<250> other;         // other requirements
    FixedText<20> Complete;       // delivered volume
    FixedText<10> altime;
    QDateTime startTime;          // planned start; the creation time until a q_time is read
    OwnedWindow<CTaskCardWnd> card;  // the task's card on the dispatch board
    TaskRecord* next = nullptr;
};

// One map marker: a rectangular plant area or construction site.
struct MarkerRecord {
    FixedText<250> id;        // marker id, decimal text; key of FindMarker
    FixedText<250> name;      // marker name; key of FindMarkerByName
    FixedText<2> flag;        // "0" plant area (厂区), "1" site (工地)
    FixedText<20> lat1;       // north edge, "%f"
    FixedText<20> lng1;       // west edge, "%f"
    FixedText<20> lat2;       // south edge, "%f"
    FixedText<20> lng2;       // east edge, "%f"
    FixedText<20> lng;        // longitude of the marker's point, "%f"
    FixedText<20> lat;        // latitude of the marker's point, "%f"
    FixedText<22> scriptId;   // the id again, "%d", for the map-page scripts
    std::int32_t competence = 0;  // permission level
    MarkerRecord* next = nullptr;
};

// One dispatch of a vehicle to a task.
struct TransportNoteRecord {
    FixedText<20> bianhao;     // transport-note number; key of FindTransportNote
    FixedText<20> rwdID;       // task number
    FixedText<20> vhcID;       // vehicle id; second key of FindTransportNote
    FixedText<20> fangliang;   // volume, decimal text
    FixedText<100> biaohao;    // grade
    FixedText<250> cq_name;    // plant name
    FixedText<250> gd_name;    // site name
    TransportNoteRecord* next = nullptr;
};

// One driver row of the driver search page; texts of free length.
struct DriverRecord {
    std::string id;           // "JS" followed by the driver's id
    std::string name;
    std::string vehicleText;  // "%s(%s)" of the vehicle's plate and internal number
    std::string bodyID;       // identity-card number
    std::string licenceNum;   // driving-licence number
    std::string vehicleID;    // vehicle id, decimal text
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
