/*
 * Prepares customer, driver and vehicle data for the records page: list rows, filters, sort order
 * and request bodies. Customer and driver code walks the field tables of fields::Customer and
 * fields::Driver, whose member accessors work on records and form values alike, so one table
 * drives both the rows and the JSON. Each save body is first filled from the table and then has
 * single members overwritten, an order that must be kept. The contract check reads the global
 * contract and customer lists; the other functions work on their arguments, apart from the session
 * values put into the customer body.
 */
#include "rules/recordrules.h"

#include "app/model/loadapply.h"
#include "app/model/recordfields.h"
#include "app/model/recordlookup.h"
#include "app/net/session.h"
#include "app/support/numbers.h"
#include "kit/gbk.h"

#include <algorithm>

#include <string_view>

namespace recordrules {

// The prefix may stand anywhere: "KH12" gives "12", and so does "xKH12".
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

int LastSelectedRow(const std::vector<int>& selectedRows)
{
    int last = -1;
    for (int row : selectedRows)
        if (row > last)
            last = row;
    return last;
}

// ---------------------------------------------------------------- customers

std::array<std::string*, fields::Customer::kColumns> CustomerForm::Columns()
{
    std::array<std::string*, fields::Customer::kColumns> columns {};
    fields::Customer::ForEach([&](const fields::Field& field, auto member) {
        if (field.column >= 0)
            columns[static_cast<std::size_t>(field.column)] = member(*this);
    });
    return columns;
}

std::vector<std::string> CustomerPickRow(const CustomerRecord& c)
{
    // The picker's columns among those of the list.
    constexpr std::size_t kPickColumns[] = { 0, 1, 2, 5, 6, 10, 11, 12 };
    const std::vector<std::string> listRow = CustomerListRow(c);
    std::vector<std::string> row;
    for (std::size_t column : kPickColumns)
        row.push_back(listRow[column]);
    return row;
}

bool CustomerPassesFilters(const CustomerRecord& c, const CustomerFilters& f)
{
    // "所有" is the choice for all customers, so it is not searched for as a name.
    if (!f.name.empty() && f.name != "所有" && !ContainsText(c.information.name, f.name))
        return false;
    return ContainsText(c.type, f.type) && ContainsText(c.jiesuan, f.jiesuan) && ContainsText(c.city, f.city);
}

// The comparison is by name, not by number: a customer sharing the name of another one that has a
// contract is reported as well. Contracts whose kh_num finds no customer are passed over.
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
    // Must come before the overwrites below, or the form's prefixed number would replace the
    // stripped one.
    fields::WriteFields<fields::Customer>(f, body);
    // The number object written over: an update's number without its "KH"
    // prefix, and the session's members.
    Json::Value& number = body["number"];
    // An update's number must still carry its "KH", since StripPrefix gives an empty text without
    // it.
    number["number"] = add ? f.number : StripPrefix(f.number, "KH");
    number["creater"] = g_strCreater;
    number["PID"] = SessionPID();
    number["userType"] = g_strUserType;
    return body;
}

void FillCustomerFromForm(CustomerRecord& c, const CustomerForm& f)
{
    fields::Customer::ForEach([&](const fields::Field& field, auto member) {
        // The number object (number and creater) is the caller's.
        if (std::string_view(field.object) != "number")
            *member(c) = *member(f);
    });
}

// ---------------------------------------------------------------- drivers

namespace {

// A driver's field in the driver requests: its own key, the id's driverID.
const char* DriverRequestKey(const fields::Field& field)
{
    return std::string_view(field.key) == "id" ? "driverID" : field.key;
}

} // namespace

Json::Value DriverBody(const DriverValues& v)
{
    Json::Value body(Json::objectValue);
    fields::Driver::ForEach(
        [&](const fields::Field& field, auto member) { body[DriverRequestKey(field)] = *member(v); });
    body["flag"] = v.flag;
    body["phoneNum"] = "";
    return body;
}

Json::Value DriverCheckBody(const std::string& driverId)
{
    Json::Value body(Json::objectValue);
    // Each driver field is sent as an empty text first, then the id is filled in, so the body has
    // the same field keys as DriverBody.
    fields::Driver::ForEach([&](const fields::Field& field, auto) { body[DriverRequestKey(field)] = ""; });
    body["driverID"] = driverId;
    body["phoneNum"] = "";
    return body;
}

std::vector<std::string> DriverListRow(const DriverRecord& row)
{
    std::vector<std::string> texts = fields::ListRow<fields::Driver>(row);
    // Column 2 comes from the table as the vehicle field's raw value; the list shows the vehicle's
    // text instead.
    texts[2] = row.vehicleText;
    return texts;
}

bool DriverMatchesFilters(const DriverRecord& row, const DriverFilters& f)
{
    // Whole-text equality, unlike the customer filters, which accept a part.
    auto matches
        = [](const std::string& field, const std::string& filter) { return filter.empty() || field == filter; };
    return matches(row.name, f.name) && matches(row.bodyID, f.bodyID) && matches(row.licenceNum, f.licenceNum);
}

// ---------------------------------------------------------------- vehicles

std::string VehicleText(const std::string& code, const std::string& nbId)
{
    return code + "(" + nbId + ")";
}

namespace {

bool AllDigits(const std::string& text)
{
    // The empty text is no number and so sorts behind the numbers.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The digits without their leading zeros ("" for a zero).
std::string_view Significant(const std::string& digits)
{
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string_view() : std::string_view(digits).substr(first);
}

} // namespace

bool InternalNumberLess(const std::string& a, const std::string& b)
{
    const bool aNumber = AllDigits(a);
    const bool bNumber = AllDigits(b);
    // Exactly one is a number, and that one goes first.
    if (aNumber != bNumber)
        return aNumber;
    if (aNumber) {
        // Compared as digit texts: no number is too long to compare.
        const std::string_view x = Significant(a);
        const std::string_view y = Significant(b);
        // Without leading zeros the longer number is the larger: "10" against "9" is decided here.
        // At equal length the text order below is the numeric order.
        if (x.size() != y.size())
            return x.size() < y.size();
        if (x != y)
            return x < y;
        // Equal values such as "007" and "7" fall back to the full text, so different texts never
        // count as equal and the sort order stays definite.
        return a < b;
    }
    return kit::GbkCompare(a, b) < 0;
}

bool RatedLoadNeedsQuestion(const std::string& ratedLoad)
{
    // "abc" and "" read as 0 and raise the question; "12t" reads as 12 and does not.
    return ReadLeadingInt(ratedLoad) <= 0;
}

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
