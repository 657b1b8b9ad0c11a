// A plant in the client's record lists, built for a test one record a line:
//
//     PlantBuilder plant;
//     plant.Plant("1", "一号厂区");
//     plant.Site("11", "滨江花园工地");
//     plant.Customer("1001", "城建一公司");
//     plant.Contract("HT1").Project("滨江花园二期").Site("11").Customer("1001");
//     TaskRecord* t = plant.Task("20261216001").Contract("HT1").Plant("1").Grade("C30");
//
// Each call appends one record to its list (AppendMarker, AppendTask, …) and
// returns a small builder of that record whose setters name the fields a
// test gives and chain; the builder converts to the record's pointer. A field
// no setter names keeps the list's default (empty text, zero), so a plant
// holds exactly what its test wrote. The records stay in their lists and go
// with FreeAllRecords.
#pragma once

#include "app/model/records.h"

#include <memory>
#include <string>

namespace plantbuilder {

// The chained setters of one record: each sets one field and returns the
// builder; `record` and the conversion give the record itself.
template <typename Record, typename Self> class RecordBuilder {
public:
    explicit RecordBuilder(Record* record)
        : m_record(record)
    {
    }
    Record* record() const { return m_record; }
    operator Record*() const { return m_record; }
    Record* operator->() const { return m_record; }

protected:
    Self& Set(RecordText Record::*field, const std::string& text)
    {
        m_record->*field = text;
        return static_cast<Self&>(*this);
    }

private:
    Record* m_record;
};

// A map marker: a plant area (flag "0") or a site (flag "1").
class MarkerBuilder : public RecordBuilder<MarkerRecord, MarkerBuilder> {
public:
    using RecordBuilder::RecordBuilder;
    MarkerBuilder& Name(const std::string& s) { return Set(&MarkerRecord::name, s); }
    MarkerBuilder& Flag(const std::string& s) { return Set(&MarkerRecord::flag, s); }
    // The id again as the map pages' scripts name the marker.
    MarkerBuilder& ScriptId() { return Set(&MarkerRecord::scriptId, record()->id.str()); }
    // The corners as they come from the server: north-west, then south-east.
    MarkerBuilder& Corners(
        const std::string& lat1, const std::string& lng1, const std::string& lat2, const std::string& lng2)
    {
        Set(&MarkerRecord::lat1, lat1);
        Set(&MarkerRecord::lng1, lng1);
        Set(&MarkerRecord::lat2, lat2);
        return Set(&MarkerRecord::lng2, lng2);
    }
    // The same from numbers, written "%f" as the loads write them.
    MarkerBuilder& Corners(double lat1, double lng1, double lat2, double lng2)
    {
        return Corners(std::to_string(lat1), std::to_string(lng1), std::to_string(lat2), std::to_string(lng2));
    }
};

class CustomerBuilder : public RecordBuilder<CustomerRecord, CustomerBuilder> {
public:
    using RecordBuilder::RecordBuilder;
    CustomerBuilder& Name(const std::string& s)
    {
        record()->information.name = s;
        return *this;
    }
    CustomerBuilder& Linkman(const std::string& name, const std::string& tel = {}, const std::string& mobile = {})
    {
        record()->linkman.name = name;
        record()->linkman.Tel = tel;
        record()->linkman.mobile = mobile;
        return *this;
    }
    CustomerBuilder& Address(const std::string& s) { return Set(&CustomerRecord::addr, s); }
    CustomerBuilder& Kind(const std::string& s) { return Set(&CustomerRecord::type, s); }
    // Settlement against receipt ("是", "否") and the way of payment.
    CustomerBuilder& Settlement(const std::string& huidan, const std::string& jiesuan)
    {
        Set(&CustomerRecord::huidan, huidan);
        return Set(&CustomerRecord::jiesuan, jiesuan);
    }
};

class ContractBuilder : public RecordBuilder<ContractRecord, ContractBuilder> {
public:
    using RecordBuilder::RecordBuilder;
    ContractBuilder& Project(const std::string& s) { return Set(&ContractRecord::ht_name, s); }
    ContractBuilder& Site(const std::string& markerId) { return Set(&ContractRecord::gd_id, markerId); }
    ContractBuilder& Customer(const std::string& number) { return Set(&ContractRecord::kh_num, number); }
};

class TaskBuilder : public RecordBuilder<TaskRecord, TaskBuilder> {
public:
    using RecordBuilder::RecordBuilder;
    TaskBuilder& Contract(const std::string& s) { return Set(&TaskRecord::ht_num, s); }
    TaskBuilder& Project(const std::string& s) { return Set(&TaskRecord::ht_name, s); }
    TaskBuilder& Plant(const std::string& markerId) { return Set(&TaskRecord::changqu, markerId); }
    TaskBuilder& SiteName(const std::string& s) { return Set(&TaskRecord::gd_name, s); }
    TaskBuilder& PourAt(const std::string& s) { return Set(&TaskRecord::sg_site, s); }
    TaskBuilder& Grade(const std::string& s) { return Set(&TaskRecord::biaohao, s); }
    TaskBuilder& Volume(const std::string& s) { return Set(&TaskRecord::guliang, s); }
    TaskBuilder& Delivered(const std::string& s) { return Set(&TaskRecord::Complete, s); }
    TaskBuilder& Trips(const std::string& s) { return Set(&TaskRecord::altime, s); }
    TaskBuilder& Distance(const std::string& s) { return Set(&TaskRecord::distance, s); }
    TaskBuilder& PourMethod(const std::string& s) { return Set(&TaskRecord::jz_type, s); }
    TaskBuilder& Remark(const std::string& s) { return Set(&TaskRecord::remark, s); }
    TaskBuilder& Start(const std::string& s) { return Set(&TaskRecord::q_time, s); }
    TaskBuilder& Slump(const std::string& s) { return Set(&TaskRecord::slump, s); }
};

class VehicleBuilder : public RecordBuilder<VehicleRecord, VehicleBuilder> {
public:
    using RecordBuilder::RecordBuilder;
    VehicleBuilder& Plate(const std::string& s) { return Set(&VehicleRecord::code, s); }
    VehicleBuilder& Number(const std::string& s) { return Set(&VehicleRecord::nb_ID, s); }
    VehicleBuilder& State(const std::string& s) { return Set(&VehicleRecord::state, s); }
    VehicleBuilder& Task(const std::string& s) { return Set(&VehicleRecord::rwdID, s); }
    VehicleBuilder& Kind(const std::string& s) { return Set(&VehicleRecord::carType, s); }
    VehicleBuilder& Motion(const std::string& s) { return Set(&VehicleRecord::motionState, s); }
    VehicleBuilder& RatedLoad(const std::string& s) { return Set(&VehicleRecord::decideCount, s); }
    VehicleBuilder& Back(const std::string& s) { return Set(&VehicleRecord::finishtime, s); }
    VehicleBuilder& Group(const std::string& s) { return Set(&VehicleRecord::groupname, s); }
    VehicleBuilder& Speed(const std::string& s) { return Set(&VehicleRecord::veo, s); }
    VehicleBuilder& Mark(const std::string& s) { return Set(&VehicleRecord::mark, s); }
    VehicleBuilder& TerminalStates(const std::string& s) { return Set(&VehicleRecord::states, s); }
    VehicleBuilder& Place(const std::string& s) { return Set(&VehicleRecord::posinfo, s); }
    // The last fix: latitude, longitude and heading.
    VehicleBuilder& Fix(const std::string& lat, const std::string& lng, const std::string& dir)
    {
        Set(&VehicleRecord::lat, lat);
        Set(&VehicleRecord::lng, lng);
        return Set(&VehicleRecord::dir, dir);
    }
    VehicleBuilder& InPlant(bool in)
    {
        record()->inPlant = in;
        return *this;
    }
    // The GPS terminal: its SIM card number and its id.
    VehicleBuilder& Terminal(const std::string& sim, const std::string& id)
    {
        Set(&VehicleRecord::sim, sim);
        return Set(&VehicleRecord::terminalid, id);
    }
};

} // namespace plantbuilder

class PlantBuilder {
public:
    // A marker of the given flag.
    plantbuilder::MarkerBuilder Marker(const std::string& id, const std::string& name, const std::string& flag)
    {
        plantbuilder::MarkerBuilder m(AppendMarker());
        m->id = id;
        return m.Name(name).Flag(flag);
    }
    // A plant area ("0") and a site ("1").
    plantbuilder::MarkerBuilder Plant(const std::string& id, const std::string& name) { return Marker(id, name, "0"); }
    plantbuilder::MarkerBuilder Site(const std::string& id, const std::string& name) { return Marker(id, name, "1"); }

    plantbuilder::CustomerBuilder Customer(const std::string& number, const std::string& name = {})
    {
        plantbuilder::CustomerBuilder c(AppendCustomer());
        c->number = number;
        return c.Name(name);
    }
    plantbuilder::ContractBuilder Contract(const std::string& bianhao)
    {
        plantbuilder::ContractBuilder c(AppendContract());
        c->bianhao = bianhao;
        return c;
    }
    plantbuilder::TaskBuilder Task(const std::string& bianhao)
    {
        plantbuilder::TaskBuilder t(AppendTask());
        t->bianhao = bianhao;
        return t;
    }
    plantbuilder::VehicleBuilder Vehicle(const std::string& id)
    {
        plantbuilder::VehicleBuilder v(AppendVehicle());
        v->id = id;
        return v;
    }
    // A driver row appended to the driver search page's rows.
    static DriverRecord& Driver(DriverRows& drivers, const std::string& id, const std::string& name,
        const std::string& vehicleText, const std::string& vehicleId)
    {
        auto d = std::make_unique<DriverRecord>();
        d->id = id;
        d->name = name;
        d->vehicleText = vehicleText;
        d->vehicleID = vehicleId;
        drivers.push_back(std::move(d));
        return *drivers.back();
    }
};
