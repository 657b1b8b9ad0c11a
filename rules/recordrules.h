#pragma once

// Rules of the records page that need no window: the prefixed numbers of the
// list rows, the texts of the customer rows and form, the filters of the
// customer and driver lists, and the bodies of the customer, driver and
// vehicle requests.

#include "app/model/recordfields.h"
#include "app/model/records.h"

#include <json/json.h>

#include <array>
#include <string>
#include <vector>

namespace recordrules {

// A list row's number without its prefix: everything up to and including the
// first occurrence of prefix is removed; a text without the prefix gives the
// empty text ("KH12" → "12", "JS7" → "7").
std::string StripPrefix(const std::string& text, const std::string& prefix);

// Whether filter occurs in field, compared character by character (both are
// UTF-8, so a match never starts or ends inside a character). An empty
// filter is contained in everything.
bool ContainsText(const std::string& field, const std::string& filter);

// The row of the selected state that the toolbar acts on: the last one of
// the selected rows, given from the top; -1 when none is selected.
int LastSelectedRow(const std::vector<int>& selectedRows);

// ---------------------------------------------------------------- customers

// The texts of the customer form, laid out as CustomerRecord
// (fields::Customer). The number is "KH" + number after an update was loaded;
// the creater is not on the form (the body sends the session's).
struct CustomerForm : fields::CustomerTexts {
    // The texts by the customer list's column (0 to 18).
    std::array<std::string*, fields::Customer::kColumns> Columns();
};

// The 8 texts of a customer's row in the customer picker, columns of its
// list row: "KH" + number, name, type, receipt settlement, settlement
// method, contact name, phone and mobile.
std::vector<std::string> CustomerPickRow(const CustomerRecord& customer);

// The filters of the customer list. A customer is listed when each filter
// is empty (the name filter also when it is "所有") or contained in its
// field.
struct CustomerFilters {
    std::string type, name, jiesuan, city;
};
bool CustomerPassesFilters(const CustomerRecord& customer, const CustomerFilters& filters);

// Whether some contract's customer (found by the contract's kh_num) has
// this name; such a customer is not deleted.
bool CustomerNameHasContract(const std::string& name);

// The body of the customer add (add true) or update: the inner number
// object (with the session members), information, linkman and fuzeren. The
// number of an update is sent without its "KH" prefix; the envelope adds
// creater, PID and userType at body level.
Json::Value CustomerSaveBody(const CustomerForm& form, bool add);

// The record's fields from the form (number and creater are left to the
// caller).
void FillCustomerFromForm(CustomerRecord& customer, const CustomerForm& form);

// ---------------------------------------------------------------- drivers

// The body of the driver add and update: the driver's fields (its id as
// driverID), flag and an empty phoneNum; the envelope adds userid, creater,
// PID and userType.
struct DriverValues {
    std::string id; // the driver's number, without "JS"
    std::string name;
    std::string vehicleID;
    std::string bodyID;
    std::string licenceNum;
    std::string flag = "0";
};
Json::Value DriverBody(const DriverValues& values);
// The permission check ("4") and the delete ("3"): the id and empty texts.
Json::Value DriverCheckBody(const std::string& driverId);

// The 5 texts of a driver's row in the driver list: "JS" + id, name, the
// vehicle's text, identity-card number, licence number.
std::vector<std::string> DriverListRow(const DriverRecord& row);

// The driver list's search: every non-empty filter equals the row's field
// (name, identity-card number, licence number) exactly.
struct DriverFilters {
    std::string name, bodyID, licenceNum;
};
bool DriverMatchesFilters(const DriverRecord& row, const DriverFilters& filters);

// ---------------------------------------------------------------- vehicles

// "%s(%s)" of a plate and an internal number, the text of a vehicle in the
// trees and driver rows.
std::string VehicleText(const std::string& code, const std::string& nbId);

// The order of the driver form's vehicles: internal numbers of digits alone
// by their value ("2" before "10"), before the others, which go by their
// GBK bytes; equal values by their text ("02" before "2").
bool InternalNumberLess(const std::string& a, const std::string& b);

// Whether a rated load read as a decimal integer (leading blanks, an
// optional sign and the digits that follow; anything else reads as 0) is 0
// or less, which is asked about before it is sent.
bool RatedLoadNeedsQuestion(const std::string& ratedLoad);

// The vehicle kinds of the vehicle page's combo, by index.
inline constexpr const char* kVehicleKinds[] = { "泵车", "罐车", "铲车" };
// The combo index of a kind, or -1 for another text.
int VehicleKindIndex(const std::string& carType);

} // namespace recordrules
