/*
 * Turns customer, driver and vehicle records into list texts and request bodies, and tests records
 * against filters. A customer goes from record to list row, from form to save body, and from form
 * back into a record; the list shows the number with "KH" in front and the save body of a change
 * cuts it off again. Driver rows and bodies are built from the field table fields::Driver, and a
 * few values are then set by hand over the result. The functions post nothing, but some read the
 * global record lists or the session's values.
 */
#include "records/recordrules.h"

#include "app/model/recordfields.h"
#include "app/model/recordlookup.h"
#include "app/net/session.h"

#include <cctype>
#include <string_view>

namespace recordrules {

// Finds the prefix anywhere in the text, not only at its start, and returns what follows its first
// occurrence. With "KH", "KH0012" gives "0012", while "0012" gives an empty text, not the text
// unchanged.
std::string StripPrefix(const std::string& text, const std::string& prefix)
{
    const std::size_t at = text.find(prefix);
    if (at == std::string::npos)
        return {};
    return text.substr(at + prefix.size());
}

bool ContainsText(const std::string& field, const std::string& filter)
{
    // Both texts are UTF-8: a lead byte never equals a continuation byte, so
    // a byte match of a whole UTF-8 text is a match of whole characters.
    return filter.empty() || field.find(filter) != std::string::npos;
}

// The selection may come in any order: { 4, 7, 2 } gives 7. An empty selection gives -1, so
// callers must test for it before using the row.
int LastSelectedRow(const std::vector<int>& selectedRows)
{
    int last = -1;
    for (int row : selectedRows)
        if (row > last)
            last = row;
    return last;
}

// ---------------------------------------------------------------- customers

std::array<std::string*, 19> CustomerForm::Columns()
{
    // The pointers lead into this form, so they are good only while it lives. Their order is that
    // of CustomerListRow's columns; a column moved in one must be moved in the other.
    return { &number, &name, &type, &city, &addr, &huidan, &jiesuan, &youbian, &xinyu, &fax, &linkmanName, &linkmanTel,
        &linkmanMobile, &job, &email, &fuzerenName, &fuzerenTel, &fuzerenMobile, &remark };
}

std::vector<std::string> CustomerListRow(const CustomerRecord& c)
{
    // "KH" is for display only: the record holds the bare number, and CustomerSaveBody strips the
    // prefix again.
    return { "KH" + c.number, c.information.name, c.type, c.city, c.addr, c.huidan, c.jiesuan, c.youbian, c.xinyu,
        c.fax, c.linkman.name, c.linkman.Tel, c.linkman.mobile, c.job, c.email, c.fuzeren.name, c.fuzeren.Tel,
        c.fuzeren.mobile, c.remark };
}

std::vector<std::string> CustomerPickRow(const CustomerRecord& c)
{
    return { "KH" + c.number, c.information.name, c.type, c.huidan, c.jiesuan, c.linkman.name, c.linkman.Tel,
        c.linkman.mobile };
}

// The filters are joined by "and", and an empty one lets everything through. Only the name filter
// knows the word "所有" (all); in the others it would be searched for as plain text.
bool CustomerPassesFilters(const CustomerRecord& c, const CustomerFilters& f)
{
    if (!f.name.empty() && f.name != "所有" && !ContainsText(c.information.name, f.name))
        return false;
    return ContainsText(c.type, f.type) && ContainsText(c.jiesuan, f.jiesuan) && ContainsText(c.city, f.city);
}

// Goes from the contracts to their customers, because a contract holds the customer's number and
// not the name. Customers who share a name count as one here, and a contract whose customer is not
// found is passed over.
bool CustomerNameHasContract(const std::string& name)
{
    for (const ContractRecord* p = g_pContractHead; p; p = p->next) {
        const CustomerRecord* c = FindCustomer(g_pCustomerHead, p->kh_num);
        if (c && c->information.name == name)
            return true;
    }
    return false;
}

Json::Value CustomerSaveBody(const CustomerForm& f, bool add)
{
    Json::Value body(Json::objectValue);
    Json::Value& number = body["number"];
    // A new number is sent as the form holds it. For a change the form's number must carry the
    // "KH" of the list: "KH0012" is sent as "0012", and a number without it would be sent empty.
    number["number"] = add ? f.number : StripPrefix(f.number, "KH");
    number["creater"] = g_strCreater;
    number["PID"] = SessionPID();
    number["userType"] = g_strUserType;

    Json::Value& i = body["information"];
    i["name"] = f.name;
    i["type"] = f.type;
    i["city"] = f.city;
    i["addr"] = f.addr;
    i["huidan"] = f.huidan;
    i["jiesuan"] = f.jiesuan;
    i["youbian"] = f.youbian;
    i["xinyu"] = f.xinyu;
    i["fax"] = f.fax;
    i["remark"] = f.remark;

    // The request groups job and email under linkman, though CustomerRecord keeps both at its top
    // level.
    Json::Value& l = body["linkman"];
    l["name"] = f.linkmanName;
    l["Tel"] = f.linkmanTel;
    l["mobile"] = f.linkmanMobile;
    l["job"] = f.job;
    l["email"] = f.email;

    Json::Value& z = body["fuzeren"];
    z["name"] = f.fuzerenName;
    z["Tel"] = f.fuzerenTel;
    z["mobile"] = f.fuzerenMobile;
    return body;
}

// Leaves c.number alone: the form's number may carry the "KH" of the list, and contracts find
// their customer by the bare one.
void FillCustomerFromForm(CustomerRecord& c, const CustomerForm& f)
{
    c.information.name = f.name;
    c.type = f.type;
    c.city = f.city;
    c.addr = f.addr;
    c.huidan = f.huidan;
    c.jiesuan = f.jiesuan;
    c.youbian = f.youbian;
    c.xinyu = f.xinyu;
    c.fax = f.fax;
    c.remark = f.remark;
    c.linkman.name = f.linkmanName;
    c.linkman.Tel = f.linkmanTel;
    c.linkman.mobile = f.linkmanMobile;
    c.job = f.job;
    c.email = f.email;
    c.fuzeren.name = f.fuzerenName;
    c.fuzeren.Tel = f.fuzerenTel;
    c.fuzeren.mobile = f.fuzerenMobile;
}

// ---------------------------------------------------------------- drivers

namespace {

// A driver's field in the driver requests: its own key, the id's driverID.
const char* DriverRequestKey(const fields::Field& field)
{
    // The string_view makes this a comparison of the characters; comparing the two const char*
    // directly would compare addresses.
    return std::string_view(field.key) == "id" ? "driverID" : field.key;
}

} // namespace

Json::Value DriverBody(const DriverValues& v)
{
    Json::Value body(Json::objectValue);
    fields::Driver::ForEach(
        [&](const fields::Field& field, auto member) { body[DriverRequestKey(field)] = *member(v); });
    // Set after the loop, so these two values stand whatever the field table wrote under the same
    // keys.
    body["flag"] = v.flag;
    body["phoneNum"] = "";
    return body;
}

Json::Value DriverCheckBody(const std::string& driverId)
{
    // The check sends the same table keys as DriverBody, but blank. The id has to be written after
    // the loop, which blanks driverID as well.
    Json::Value body(Json::objectValue);
    fields::Driver::ForEach([&](const fields::Field& field, auto) { body[DriverRequestKey(field)] = ""; });
    body["driverID"] = driverId;
    body["phoneNum"] = "";
    return body;
}

std::vector<std::string> DriverListRow(const DriverRecord& row)
{
    std::vector<std::string> texts = fields::ListRow<fields::Driver>(row);
    // Replaces the third column with the record's ready vehicle text. The index depends on the
    // order of fields::Driver and needs at least three columns there.
    texts[2] = row.vehicleText;
    return texts;
}

// Unlike the customer filters, these compare whole texts: a part of a name or number finds
// nothing. An empty filter still matches every driver.
bool DriverMatchesFilters(const DriverRecord& row, const DriverFilters& f)
{
    auto matches
        = [](const std::string& field, const std::string& filter) { return filter.empty() || field == filter; };
    return matches(row.name, f.name) && matches(row.bodyID, f.bodyID) && matches(row.licenceNum, f.licenceNum);
}

// ---------------------------------------------------------------- vehicles

std::string VehicleText(const std::string& code, const std::string& nbId)
{
    return code + "(" + nbId + ")";
}

// True when the text does not start with a whole number above 0. "12t" gives false; "", "abc",
// "-3" and "0.8" give true, the last because reading stops at the point after a 0. No number is
// built, so a long row of digits cannot overflow.
bool RatedLoadNeedsQuestion(const std::string& ratedLoad)
{
    // Read as a C library integer read does: blanks, a sign, the digits.
    std::size_t i = 0;
    while (i < ratedLoad.size() && std::isspace(static_cast<unsigned char>(ratedLoad[i])))
        ++i;
    bool negative = false;
    if (i < ratedLoad.size() && (ratedLoad[i] == '+' || ratedLoad[i] == '-'))
        negative = ratedLoad[i++] == '-';
    bool anyDigit = false;
    for (; i < ratedLoad.size() && std::isdigit(static_cast<unsigned char>(ratedLoad[i])); ++i)
        if (ratedLoad[i] != '0')
            anyDigit = true;
    // A value other than 0 is positive exactly when it carries no minus.
    return !anyDigit || negative;
}

// The record names the vehicle and its present state, while the inner number, count and type come
// from the change, so the record need not be altered before the server has answered.
Json::Value SetStateBody(const VehicleRecord& v, const VehicleChange& change, const std::string& flag)
{
    Json::Value body(Json::objectValue);
    body["groupName"] = v.groupname.str();
    body["carName"] = v.code.str();
    body["state"] = v.state.str();
    body["carID"] = v.id.str();
    body["nbID"] = change.nbID;
    body["decideCount"] = change.decideCount;
    body["carType"] = change.carType;
    body["flag"] = flag;
    return body;
}

// The result is a position in kVehicleKinds, so reordering that table changes it. The text must
// match exactly; an unknown type gives -1.
int VehicleKindIndex(const std::string& carType)
{
    int index = 0;
    for (const char* kind : kVehicleKinds) {
        if (carType == kind)
            return index;
        ++index;
    }
    return -1;
}

} // namespace recordrules
