#pragma once

// Rules of the contract page that need no window: the form and its loading
// from a contract, the checks of a save, the request bodies ("hetongguanli"),
// the record written from the form, the site type-ahead and the query match.

#include "app/model/records.h"

#include <json/json.h>

#include <string>
#include <vector>

namespace contractrules {

// The contract form: the texts of the page's controls, the contract's own
// under the record's names.
struct ContractForm {
    std::string number; // "HT" + bianhao, or as typed for an add
    std::string nb_num, ht_name;
    std::string site; // the site marker's name
    std::string type, fuzeren, Tel, mobile, state, jingbanren, remark;
    std::string file; // the hidden contract-file edit; not sent
    // The customer, filled by the customer picker and by loading a contract.
    std::string customerName, customerType, huidan, jiesuan, linkman, linkTel, linkMobile;
    // The two date controls as "%Y-%m-%d".
    std::string q_time, z_time;
    // No control shows these: loading a contract copies them, and the save
    // and ApplyForm take the number, the site's id and the customer's number
    // they are given.
    std::string bianhao, gd_id, kh_num;
};

// The form of a contract: its texts, its site's name (empty when the marker
// is gone) and its customer's texts (left as they are when the customer is
// not known). The dates are the record's texts; see ReadDate.
void LoadContract(const ContractRecord& contract, ContractForm& form);

// A stored date "Y-M-D" read as three whole numbers; false for anything
// else (the date control then keeps its value).
bool ReadDate(const std::string& text, int& year, int& month, int& day);

// The checks of a save, in their order: project name, site name, the site
// marker, the date range. The first refusal's message, or empty when the
// save may go on; gdId receives the site marker's id.
std::string SaveRefusal(const ContractForm& form, std::string& gdId);

// The requests. dotype "4" (text) permission check and 3 (integer) delete
// carry the contract's number; the save sends 1 (add) or 2 (update) as an
// integer with the form, the number and the customer number.
Json::Value CheckRequest(const std::string& bianhao);
Json::Value DeleteRequest(const std::string& bianhao);
Json::Value SaveRequest(const ContractForm& form, int editMode, const std::string& bianhao, const std::string& gdId,
    const std::string& customerNumber);

// The record's fields from the form (all but bianhao).
void ApplyForm(
    ContractRecord& contract, const ContractForm& form, const std::string& gdId, const std::string& customerNumber);

// The text a contract stands under in the trees: its customer's name, or
// "其他" when the customer is not known or has no name.
std::string CustomerText(const ContractRecord& contract);

// The query: each non-empty filter is contained in its text.
bool QueryMatches(const std::string& customerText, const std::string& projectName, const std::string& customerFilter,
    const std::string& nameFilter);

// The names of the sites (markers of flag "1") that begin with prefix, in
// list order; every site for an empty prefix.
std::vector<std::string> SitesBeginningWith(const std::string& prefix);

} // namespace contractrules
