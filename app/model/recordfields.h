#pragma once

// Each record kind's fields, described once: where a field stands in the
// server's documents and request bodies (the inner object of the body that
// holds it, and its key), its place in the kind's list rows, and how to reach
// it in any struct that is laid out like the kind's record (the record of the
// lists, the document of a reply, the texts of a form, the simulated server's
// own record: the same member names, nested the same way).
//
// A kind is a struct with one static function, ForEach(visit), that calls
// visit(field, member) for every field in the order of the server's
// documents; member is a generic accessor, member(r) giving the address of
// the field in r.
// The readers, appliers, list rows, form copies and request bodies are loops
// over ForEach; what a kind does apart from its fields stays beside the code
// that does it, named there.
//
// The header needs nothing but the language: the simulated server uses it as
// the client does.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace fields {

struct Field {
    // The inner object of the body that holds the field; empty for a member
    // of the body itself.
    const char* object;
    const char* key;
    // The field's column in the kind's list rows; -1 when it is not listed.
    int column = -1;
};

// "kehuguanli": a customer. The list row has 19 columns; column 0 is the
// number with its "KH" prefix.
struct Customer {
    static constexpr int kColumns = 19;

    template <class Visit> static void ForEach(Visit&& visit)
    {
        visit(Field { "number", "number", 0 }, [](auto& c) { return &c.number; });
        visit(Field { "number", "creater" }, [](auto& c) { return &c.creater; });
        visit(Field { "information", "name", 1 }, [](auto& c) { return &c.information.name; });
        visit(Field { "information", "type", 2 }, [](auto& c) { return &c.type; });
        visit(Field { "information", "city", 3 }, [](auto& c) { return &c.city; });
        visit(Field { "information", "addr", 4 }, [](auto& c) { return &c.addr; });
        visit(Field { "information", "huidan", 5 }, [](auto& c) { return &c.huidan; });
        visit(Field { "information", "jiesuan", 6 }, [](auto& c) { return &c.jiesuan; });
        visit(Field { "information", "youbian", 7 }, [](auto& c) { return &c.youbian; });
        visit(Field { "information", "xinyu", 8 }, [](auto& c) { return &c.xinyu; });
        visit(Field { "information", "fax", 9 }, [](auto& c) { return &c.fax; });
        visit(Field { "information", "remark", 18 }, [](auto& c) { return &c.remark; });
        visit(Field { "linkman", "name", 10 }, [](auto& c) { return &c.linkman.name; });
        visit(Field { "linkman", "Tel", 11 }, [](auto& c) { return &c.linkman.Tel; });
        visit(Field { "linkman", "mobile", 12 }, [](auto& c) { return &c.linkman.mobile; });
        visit(Field { "linkman", "job", 13 }, [](auto& c) { return &c.job; });
        visit(Field { "linkman", "email", 14 }, [](auto& c) { return &c.email; });
        visit(Field { "fuzeren", "name", 15 }, [](auto& c) { return &c.fuzeren.name; });
        visit(Field { "fuzeren", "Tel", 16 }, [](auto& c) { return &c.fuzeren.Tel; });
        visit(Field { "fuzeren", "mobile", 17 }, [](auto& c) { return &c.fuzeren.mobile; });
    }
};

// "hetongguanli": a contract.
struct Contract {
    template <class Visit> static void ForEach(Visit&& visit)
    {
        visit(Field { "hetonghao", "bianhao" }, [](auto& c) { return &c.bianhao; });
        visit(Field { "hetonghao", "nb_num" }, [](auto& c) { return &c.nb_num; });
        visit(Field { "information", "ht_name" }, [](auto& c) { return &c.ht_name; });
        visit(Field { "information", "gd_id" }, [](auto& c) { return &c.gd_id; });
        visit(Field { "information", "q_time" }, [](auto& c) { return &c.q_time; });
        visit(Field { "information", "z_time" }, [](auto& c) { return &c.z_time; });
        visit(Field { "information", "type" }, [](auto& c) { return &c.type; });
        visit(Field { "information", "fuzeren" }, [](auto& c) { return &c.fuzeren; });
        visit(Field { "information", "remark" }, [](auto& c) { return &c.remark; });
        visit(Field { "information", "Tel" }, [](auto& c) { return &c.Tel; });
        visit(Field { "information", "mobile" }, [](auto& c) { return &c.mobile; });
        visit(Field { "information", "jingbanren" }, [](auto& c) { return &c.jingbanren; });
        visit(Field { "information", "state" }, [](auto& c) { return &c.state; });
        visit(Field { "kehu", "kh_num" }, [](auto& c) { return &c.kh_num; });
    }
};

// "biaozhu": a map marker, a plant area (flag 0) or a site (flag 1). The
// document's id, flag and competence are whole numbers, its corners and
// point reals.
struct Marker {
    template <class Visit> static void ForEach(Visit&& visit)
    {
        visit(Field { "", "id" }, [](auto& m) { return &m.id; });
        visit(Field { "", "name" }, [](auto& m) { return &m.name; });
        visit(Field { "", "flag" }, [](auto& m) { return &m.flag; });
        visit(Field { "", "lat1" }, [](auto& m) { return &m.lat1; });
        visit(Field { "", "lng1" }, [](auto& m) { return &m.lng1; });
        visit(Field { "", "lat2" }, [](auto& m) { return &m.lat2; });
        visit(Field { "", "lng2" }, [](auto& m) { return &m.lng2; });
        visit(Field { "", "lat" }, [](auto& m) { return &m.lat; });
        visit(Field { "", "lng" }, [](auto& m) { return &m.lng; });
        visit(Field { "", "competence" }, [](auto& m) { return &m.competence; });
    }
};

// "driver": a driver. The document's id and vehicleID are whole numbers. The
// list row has 5 columns; column 0 is the id with its "JS" prefix, column 2
// the text of the driver's vehicle.
struct Driver {
    static constexpr int kColumns = 5;

    template <class Visit> static void ForEach(Visit&& visit)
    {
        visit(Field { "", "id", 0 }, [](auto& d) { return &d.id; });
        visit(Field { "", "licenceNum", 4 }, [](auto& d) { return &d.licenceNum; });
        visit(Field { "", "vehicleID" }, [](auto& d) { return &d.vehicleID; });
        visit(Field { "", "name", 1 }, [](auto& d) { return &d.name; });
        visit(Field { "", "bodyID", 3 }, [](auto& d) { return &d.bodyID; });
    }
};

// "renwudanguanli": a task.
struct Task {
    template <class Visit> static void ForEach(Visit&& visit)
    {
        visit(Field { "information", "changqu" }, [](auto& t) { return &t.changqu; });
        visit(Field { "information", "bianhao" }, [](auto& t) { return &t.bianhao; });
        visit(Field { "information", "pb_num" }, [](auto& t) { return &t.pb_num; });
        visit(Field { "information", "nb_num" }, [](auto& t) { return &t.nb_num; });
        visit(Field { "information", "proportion" }, [](auto& t) { return &t.proportion; });
        visit(Field { "information", "q_time" }, [](auto& t) { return &t.q_time; });
        visit(Field { "information", "qh_time" }, [](auto& t) { return &t.qh_time; });
        visit(Field { "information", "z_time" }, [](auto& t) { return &t.z_time; });
        visit(Field { "information", "zh_time" }, [](auto& t) { return &t.zh_time; });
        visit(Field { "information", "sg_site" }, [](auto& t) { return &t.sg_site; });
        visit(Field { "information", "jz_type" }, [](auto& t) { return &t.jz_type; });
        visit(Field { "information", "car_type" }, [](auto& t) { return &t.car_type; });
        visit(Field { "information", "car_attribute" }, [](auto& t) { return &t.car_attribute; });
        visit(Field { "information", "plate" }, [](auto& t) { return &t.plate; });
        visit(Field { "information", "caozuoyuan" }, [](auto& t) { return &t.caozuoyuan; });
        visit(Field { "information", "remark" }, [](auto& t) { return &t.remark; });
        visit(Field { "hetong", "ht_num" }, [](auto& t) { return &t.ht_num; });
        visit(Field { "hetong", "ht_name" }, [](auto& t) { return &t.ht_name; });
        visit(Field { "hetong", "gd_name" }, [](auto& t) { return &t.gd_name; });
        visit(Field { "yongliao", "biaohao" }, [](auto& t) { return &t.biaohao; });
        visit(Field { "yongliao", "total" }, [](auto& t) { return &t.total; });
        visit(Field { "yongliao", "guliang" }, [](auto& t) { return &t.guliang; });
        visit(Field { "yongliao", "distance" }, [](auto& t) { return &t.distance; });
        visit(Field { "yongliao", "slump" }, [](auto& t) { return &t.slump; });
        visit(Field { "yongliao", "kangshen" }, [](auto& t) { return &t.kangshen; });
        visit(Field { "yongliao", "other" }, [](auto& t) { return &t.other; });
        visit(Field { "yongliao", "Complete" }, [](auto& t) { return &t.Complete; });
        visit(Field { "yongliao", "altime" }, [](auto& t) { return &t.altime; });
    }
};

// "yunshuguanli": a transport note, every field a member of the body itself.
struct Note {
    template <class Visit> static void ForEach(Visit&& visit)
    {
        visit(Field { "", "bianhao" }, [](auto& n) { return &n.bianhao; });
        visit(Field { "", "rwdID" }, [](auto& n) { return &n.rwdID; });
        visit(Field { "", "vhcID" }, [](auto& n) { return &n.vhcID; });
        visit(Field { "", "fangliang" }, [](auto& n) { return &n.fangliang; });
        visit(Field { "", "biaohao" }, [](auto& n) { return &n.biaohao; });
        visit(Field { "", "cq_name" }, [](auto& n) { return &n.cq_name; });
        visit(Field { "", "gd_name" }, [](auto& n) { return &n.gd_name; });
    }
};

// "SetState": the dispatch state of a vehicle, in the full load, the state
// fetch and the fetch of a change notice. The document's vhcID, vhcName and
// groupName are the record's id, code (the plate) and groupname.
struct VehicleState {
    template <class Visit> static void ForEach(Visit&& visit)
    {
        visit(Field { "", "vhcID" }, [](auto& v) { return &v.id; });
        visit(Field { "", "state" }, [](auto& v) { return &v.state; });
        visit(Field { "", "rwdID" }, [](auto& v) { return &v.rwdID; });
        visit(Field { "", "vhcName" }, [](auto& v) { return &v.code; });
        visit(Field { "", "groupName" }, [](auto& v) { return &v.groupname; });
        visit(Field { "", "nb_ID" }, [](auto& v) { return &v.nb_ID; });
        visit(Field { "", "finishtime" }, [](auto& v) { return &v.finishtime; });
        visit(Field { "", "carType" }, [](auto& v) { return &v.carType; });
        visit(Field { "", "decideCount" }, [](auto& v) { return &v.decideCount; });
        visit(Field { "", "sorttime" }, [](auto& v) { return &v.sorttime; });
    }
};

// "NewTask": the last trip event of a vehicle; carID is the record's id.
struct Trip {
    template <class Visit> static void ForEach(Visit&& visit)
    {
        visit(Field { "", "carID" }, [](auto& v) { return &v.id; });
        visit(Field { "", "distance" }, [](auto& v) { return &v.distance; });
        visit(Field { "", "flag" }, [](auto& v) { return &v.flag; });
        visit(Field { "", "mark" }, [](auto& v) { return &v.mark; });
    }
};

// "1009": a vehicle group.
struct Group {
    template <class Visit> static void ForEach(Visit&& visit)
    {
        visit(Field { "", "groupname" }, [](auto& g) { return &g.groupname; });
        visit(Field { "", "customer" }, [](auto& g) { return &g.customer; });
        visit(Field { "", "groupid" }, [](auto& g) { return &g.groupid; });
        visit(Field { "", "relation" }, [](auto& g) { return &g.relation; });
    }
};

// "1011": a vehicle as the GPS platform knows it.
struct Vehicle {
    template <class Visit> static void ForEach(Visit&& visit)
    {
        visit(Field { "", "code" }, [](auto& v) { return &v.code; });
        visit(Field { "", "groupname" }, [](auto& v) { return &v.groupname; });
        visit(Field { "", "id" }, [](auto& v) { return &v.id; });
        visit(Field { "", "sim" }, [](auto& v) { return &v.sim; });
        visit(Field { "", "terminalid" }, [](auto& v) { return &v.terminalid; });
        visit(Field { "", "vhctype" }, [](auto& v) { return &v.vhctype; });
        visit(Field { "", "mobiletype" }, [](auto& v) { return &v.mobiletype; });
    }
};

// The vehicle change ("SetState", dotype "2"): a vehicle's new internal
// number, rated load and kind, with its group, plate, state and id. carName
// is the record's code, carID its id, nbID its nb_ID.
struct VehicleInfo {
    template <class Visit> static void ForEach(Visit&& visit)
    {
        visit(Field { "", "groupName" }, [](auto& v) { return &v.groupname; });
        visit(Field { "", "carName" }, [](auto& v) { return &v.code; });
        visit(Field { "", "state" }, [](auto& v) { return &v.state; });
        visit(Field { "", "carID" }, [](auto& v) { return &v.id; });
        visit(Field { "", "nbID" }, [](auto& v) { return &v.nb_ID; });
        visit(Field { "", "decideCount" }, [](auto& v) { return &v.decideCount; });
        visit(Field { "", "carType" }, [](auto& v) { return &v.carType; });
    }
};

// The texts of a customer, a contract and a task laid out as their records,
// for the reply documents, the forms and the simulated server's records.
struct CustomerTexts {
    std::string number;
    std::string creater;
    struct {
        std::string name;
    } information;
    std::string type, city, addr, huidan, jiesuan, youbian, xinyu, fax, remark;
    struct {
        std::string name, Tel, mobile;
    } linkman;
    std::string job, email;
    struct {
        std::string name, Tel, mobile;
    } fuzeren;
};

struct ContractTexts {
    std::string bianhao, nb_num; // hetonghao
    std::string ht_name, gd_id, q_time, z_time, type, fuzeren, remark, Tel, mobile, jingbanren, state; // information
    std::string kh_num; // kehu
};

struct TaskTexts {
    std::string changqu, bianhao, pb_num, nb_num, proportion, q_time, qh_time, z_time, zh_time, sg_site, jz_type,
        car_type, car_attribute, plate, caozuoyuan, remark; // information
    std::string ht_num, ht_name, gd_name; // hetong
    std::string biaohao, total, guliang, distance, slump, kangshen, other, Complete, altime; // yongliao
};

// Copies every field of a kind from one struct to another laid out like it.
template <class Kind, class From, class To> void CopyFields(const From& from, To& to)
{
    Kind::ForEach([&](const Field&, auto member) { *member(to) = *member(from); });
}

// Every field of a kind written into a JSON object (any type with the
// operator[] of a JSON value) under its inner object and key, each value as
// convert gives it (by default as it is).
struct AsItIs {
    template <class T> const T& operator()(const T& value) const { return value; }
};
template <class Kind, class Record, class Object, class Convert = AsItIs>
void WriteFields(const Record& record, Object& json, Convert convert = {})
{
    Kind::ForEach([&](const Field& field, auto member) {
        auto& holder = *field.object ? json[field.object] : json;
        holder[field.key] = convert(*member(record));
    });
}

// Whether the field's key is one of the keys (a kind's keys name its fields
// where no key stands in two of its objects).
inline bool KeyIn(const Field& field, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys)
        if (key == field.key)
            return true;
    return false;
}

// Copies every field of a kind but those of the keys, which the caller
// treats apart.
template <class Kind, class From, class To>
void CopyFieldsBut(const From& from, To& to, std::initializer_list<std::string_view> apart)
{
    Kind::ForEach([&](const Field& field, auto member) {
        if (!KeyIn(field, apart))
            *member(to) = *member(from);
    });
}

// The texts of a record's list row, by column; a column no field fills stays
// empty (the kind's own code fills it, or a prefix).
template <class Kind, class Record> std::vector<std::string> ListRow(const Record& record)
{
    std::vector<std::string> row(static_cast<std::size_t>(Kind::kColumns));
    Kind::ForEach([&](const Field& field, auto member) {
        if (field.column >= 0)
            row[static_cast<std::size_t>(field.column)] = *member(record);
    });
    return row;
}

} // namespace fields
