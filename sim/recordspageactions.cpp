// The records page's actions: the customer add, update, delete and
// permission check, the fetch of one record after a change notice, the driver
// add, update, delete and permission check, the vehicle change of the vehicle
// page (internal number, rated load, kind), and the board's vehicle
// commands that change the vehicle's record (taken out of the plant's own
// vehicles, queued). Each answers from the
// fixture and changes it, so that the next full load shows the change.

#include "app/model/recordfields.h"
#include "sim/documents.h"
#include "sim/numbers.h"
#include "sim/recordactions.h"

#include <algorithm>
#include <type_traits>

namespace sim {
namespace {

// A driver's id as the client sends it: the digits, or "JS" and the digits.
bool ReadDriverId(const std::string& text, int& id)
{
    const std::string digits = text.rfind("JS", 0) == 0 ? text.substr(2) : text;
    const std::optional<int> number = WholeNumber<int>(digits);
    id = number.value_or(id);
    return number.has_value();
}

// A driver's fields from an add or an update, but its id (the server's):
// the texts as sent, the vehicle's id the integer its text begins with.
void ReadDriver(const Json::Value& body, Driver& d)
{
    fields::Driver::ForEach([&](const fields::Field& field, auto member) {
        using Value = std::remove_pointer_t<decltype(member(d))>;
        if constexpr (std::is_same_v<Value, int>) {
            if (member(d) != &d.id)
                *member(d) = LeadingInteger(TextOf(body[field.key]));
        } else {
            *member(d) = TextOf(body[field.key]);
        }
    });
}

} // namespace

HttpReply RecordActions::AddDriver(const Json::Value& body)
{
    Driver d;
    for (const Driver& known : m_plant.drivers)
        d.id = std::max(d.id, known.id);
    ++d.id;
    ReadDriver(body, d);
    m_plant.drivers.push_back(d);
    NotifyChange("driver", "add", std::to_string(d.id));
    Json::Value extra;
    extra["msg"] = std::to_string(d.id);
    return HttpReply::Success(extra);
}

HttpReply RecordActions::CheckCustomer(const Json::Value& body)
{
    const std::string number = TextOf(body["number"]);
    const bool known = std::any_of(
        m_plant.customers.begin(), m_plant.customers.end(), [&](const Customer& c) { return c.number == number; });
    return known ? HttpReply::Success() : HttpReply::Refusal("客户不存在");
}

HttpReply RecordActions::SaveDriver(const Json::Value& body, const std::string& dotype)
{
    int id = 0;
    if (!ReadDriverId(TextOf(body["driverID"]), id))
        return HttpReply::Refusal("驾驶员不存在");
    auto it
        = std::find_if(m_plant.drivers.begin(), m_plant.drivers.end(), [id](const Driver& d) { return d.id == id; });
    if (it == m_plant.drivers.end())
        return HttpReply::Refusal("驾驶员不存在");
    if (dotype == "3") {
        m_plant.drivers.erase(it);
        NotifyChange("driver", "del", std::to_string(id));
    } else if (dotype == "2") {
        ReadDriver(body, *it);
        NotifyChange("driver", "update", std::to_string(id));
    }
    return HttpReply::Success();
}

HttpReply RecordActions::SetVehicle(const Json::Value& body)
{
    Vehicle* v = m_plant.FindVehicle(TextOf(body["carID"]));
    if (!v)
        return HttpReply::Refusal("车辆不存在");
    const std::string nbID = TextOf(body["nbID"]);
    // An internal number names one vehicle of the plant, unless the
    // dispatcher chose to use it again (flag "1").
    if (!nbID.empty() && TextOf(body["flag"]) != "1") {
        const bool used = std::any_of(m_plant.vehicles.begin(), m_plant.vehicles.end(),
            [&](const Vehicle& other) { return other.id != v->id && other.nb_ID == nbID; });
        if (used)
            return HttpReply::Refusal("该编号本站已存在");
    }
    v->nb_ID = nbID;
    v->decideCount = LeadingInteger(TextOf(body["decideCount"]));
    v->carType = TextOf(body["carType"]);
    NotifyChange("vehicle", "update", v->id);
    return HttpReply::Success();
}

HttpReply RecordActions::DeleteVehicle(const Json::Value& body)
{
    Vehicle* v = m_plant.FindVehicle(TextOf(body["vhcid"]));
    if (!v)
        return HttpReply::Refusal("车辆不存在");
    // The truck stays a truck of the company, on its trip if it has one;
    // it is no longer one of the plant's own.
    v->nb_ID.clear();
    NotifyChange("vehicleDel", "del", v->id);
    return HttpReply::Success();
}

HttpReply RecordActions::SortTime(const Json::Value& body)
{
    Vehicle* v = m_plant.FindVehicle(TextOf(body["carID"]));
    if (!v)
        return HttpReply::Refusal("车辆不存在");
    v->sorttime = TextOf(body["sorttime"]);
    return HttpReply::Success();
}

HttpReply RecordActions::SaveCustomer(const Json::Value& body, const std::string& dotype)
{
    // Add (1) and update (2) carry the number inside body number; delete (3)
    // at body level.
    std::string number = TextOf(body["number"].isObject() ? body["number"]["number"] : body["number"]);
    auto it = std::find_if(
        m_plant.customers.begin(), m_plant.customers.end(), [&](const Customer& c) { return c.number == number; });
    if (dotype == "3") {
        if (it == m_plant.customers.end())
            return HttpReply::Refusal("客户不存在");
        m_plant.customers.erase(it);
        NotifyChange("client", "del", number);
        return HttpReply::Success();
    }
    const Json::Value& i = body["information"];
    if (TextOf(i["name"]).empty())
        return HttpReply::Refusal("客户名称不能为空");
    if (dotype == "2" && it == m_plant.customers.end())
        return HttpReply::Refusal("客户不存在");
    if (dotype == "1") {
        long long next = 1001;
        for (const Customer& c : m_plant.customers) {
            if (const std::optional<long long> value = WholeNumber<long long>(c.number))
                next = std::max(next, *value + 1);
        }
        m_plant.customers.push_back(Customer());
        it = std::prev(m_plant.customers.end());
        it->number = std::to_string(next);
    }
    Customer& c = *it;
    fields::Customer::ForEach([&](const fields::Field& field, auto member) {
        // The number stays the plant's; the creater is the envelope's.
        if (std::string_view(field.object) != "number")
            *member(c) = TextOf(body[field.object][field.key]);
    });
    c.creater = TextOf(body["creater"]);
    NotifyChange("client", dotype == "1" ? "add" : "update", c.number);
    Json::Value doc = Result("success", dotype == "1" ? c.number : std::string());
    return { 200, FastWrite(doc) };
}

HttpReply RecordActions::FetchOne(const std::string& obj, const Json::Value& body)
{
    const std::string id = TextOf(body[obj == "SetState" ? "carID" : "id"]);
    Json::Value doc;
    if (obj == "kehuguanli") {
        auto it = std::find_if(
            m_plant.customers.begin(), m_plant.customers.end(), [&](const Customer& c) { return c.number == id; });
        if (it != m_plant.customers.end())
            doc = CustomerDocument(*it);
    } else if (obj == "hetongguanli") {
        if (const Contract* c = m_plant.FindContract(id))
            doc = ContractDocument(*c);
    } else if (obj == "renwudanguanli") {
        if (const Task* t = m_plant.FindTask(id))
            doc = TaskDocument(*t);
    } else if (obj == "biaozhu") {
        const std::optional<int> number = WholeNumber<int>(id);
        const Marker* m = number ? m_plant.FindMarker(*number) : nullptr;
        if (m)
            doc = MarkerDocument(*m);
    } else if (obj == "driver") {
        std::string digits = id.rfind("JS", 0) == 0 ? id.substr(2) : id;
        auto it = std::find_if(m_plant.drivers.begin(), m_plant.drivers.end(),
            [&](const Driver& d) { return std::to_string(d.id) == digits; });
        if (it != m_plant.drivers.end())
            doc = DriverDocument(*it);
    } else if (obj == "SetState") {
        if (const Vehicle* v = m_plant.FindVehicle(id))
            doc = VehicleStateDocument(*v);
    } else {
        return HttpReply::Success();
    }
    if (doc.isNull())
        return HttpReply::Refusal("记录不存在");
    doc["result"] = "success";
    doc["msg"] = "";
    return { 200, FastWrite(doc) };
}

} // namespace sim
