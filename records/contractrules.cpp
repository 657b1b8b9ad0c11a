/*
 * Holds the contract page's rules apart from its window: filling the form from a record, checking
 * it, building the server requests and writing a saved form back into a record. A save goes
 * through SaveRefusal, which also finds the site's id, then SaveRequest, and after the server's
 * consent ApplyForm. Sites and customers are looked up in the global lists, so those must be
 * loaded first.
 */
#include "records/contractrules.h"

#include "app/model/recordlookup.h"
#include "app/net/request.h"
#include "app/net/session.h"
#include "records/recordrules.h"

#include <cstdio>

namespace contractrules {

// The form shows the number with "HT" in front, while the record and the requests use the bare
// one: bianhao "15" is shown as "HT15". A site that is not found gives an empty site text.
void LoadContract(const ContractRecord& c, ContractForm& f)
{
    f.number = "HT" + c.bianhao;
    f.innerNumber = c.nb_num;
    f.name = c.ht_name;
    const MarkerRecord* site = FindMarker(c.gd_id, true);
    f.site = site ? site->name.str() : std::string();
    f.type = c.type;
    f.startDate = c.q_time;
    f.endDate = c.z_time;
    f.fuzeren = c.fuzeren;
    f.tel = c.Tel;
    f.mobile = c.mobile;
    f.state = c.state;
    f.handler = c.jingbanren;
    f.remark = c.remark;
    if (const CustomerRecord* k = FindCustomer(g_pCustomerHead, c.kh_num)) {
        f.customerName = k->information.name;
        f.customerType = k->type;
        f.huidan = k->huidan;
        f.jiesuan = k->jiesuan;
        f.linkman = k->linkman.name;
        f.linkTel = k->linkman.Tel;
        f.linkMobile = k->linkman.mobile;
    }
}

// Accepts "2024-5-1" and "2024-05-01 08:00", refuses "2024-5-1x", and leaves the three outputs
// untouched on failure. The day is checked only against 31, so "2023-2-30" passes here and the
// caller has to test the calendar.
bool ReadDate(const std::string& text, int& year, int& month, int& day)
{
    int y = 0, m = 0, d = 0, used = 0;
    // %n stores how many characters were read and is not counted in the result, so 3 means all
    // three numbers were found. For "2024-5-1 08:00" used is 8, the place of the blank.
    if (std::sscanf(text.c_str(), "%d-%d-%d%n", &y, &m, &d, &used) != 3)
        return false;
    // Only a time may follow the date.
    if (text[static_cast<std::size_t>(used)] != '\0' && text[static_cast<std::size_t>(used)] != ' ')
        return false;
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    year = y;
    month = m;
    day = d;
    return true;
}

// Returns the message to show, or an empty text when the form may be saved. gdId is set only in
// that last case and is empty after every refusal.
std::string SaveRefusal(const ContractForm& f, std::string& gdId)
{
    gdId.clear();
    if (f.name.empty())
        return "“合同工程名称”不能为空！";
    if (f.site.empty())
        return "“工地名称”不能为空！";
    const MarkerRecord* site = FindMarkerByName(f.site);
    if (!site)
        return "未找到指定的区域名称，建议重新登录！";
    // Compares texts, which gives date order only for the zero-padded yyyy-MM-dd form:
    // "2024-02-10" comes before "2024-10-01". Equal dates pass.
    if (f.startDate > f.endDate)
        return "日期范围不当，请确认！";
    gdId = site->id;
    return {};
}

Json::Value CheckRequest(const std::string& bianhao)
{
    Json::Value body(Json::objectValue);
    body["number"] = bianhao;
    return MakeRequest("hetongguanli", "4", body, kSessionMembers | kWithKey);
}

Json::Value DeleteRequest(const std::string& bianhao)
{
    Json::Value body(Json::objectValue);
    body["number"] = bianhao;
    return MakeRequest("hetongguanli", 3, body, kSessionMembers | kWithKey);
}

// editMode is sent as the operation: 1 adds and 2 changes, beside the 3 of DeleteRequest and the
// "4" of CheckRequest. The site travels as its id, not its name.
Json::Value SaveRequest(const ContractForm& f, int editMode, const std::string& bianhao, const std::string& gdId,
    const std::string& customerNumber)
{
    Json::Value body(Json::objectValue);
    Json::Value& h = body["hetonghao"];
    h["bianhao"] = bianhao;
    h["creater"] = g_strCreater;
    h["PID"] = SessionPID();
    h["userType"] = g_strUserType;
    h["nb_num"] = f.innerNumber;
    Json::Value& i = body["information"];
    i["ht_name"] = f.name;
    i["gd_id"] = gdId;
    i["q_time"] = f.startDate;
    i["z_time"] = f.endDate;
    i["type"] = f.type;
    i["fuzeren"] = f.fuzeren;
    i["Tel"] = f.tel;
    i["mobile"] = f.mobile;
    i["state"] = f.state;
    i["jingbanren"] = f.handler;
    i["remark"] = f.remark;
    Json::Value& k = body["kehu"];
    k["kh_num"] = customerNumber;
    k["name"] = f.customerName;
    k["type"] = f.customerType;
    k["huidan"] = f.huidan;
    k["jiesuan"] = f.jiesuan;
    k["linkman"] = f.linkman;
    k["Tel"] = f.linkTel;
    k["mobile"] = f.linkMobile;
    return MakeRequest("hetongguanli", editMode, body, kSessionMembers | kWithKey);
}

// Leaves bianhao alone, so the caller must set it on a new record. Of the customer only the number
// is kept; the other customer texts belong to the customer's own record.
void ApplyForm(ContractRecord& c, const ContractForm& f, const std::string& gdId, const std::string& customerNumber)
{
    c.nb_num = f.innerNumber;
    c.ht_name = f.name;
    c.gd_id = gdId;
    c.q_time = f.startDate;
    c.z_time = f.endDate;
    c.type = f.type;
    c.fuzeren = f.fuzeren;
    c.Tel = f.tel;
    c.mobile = f.mobile;
    c.state = f.state;
    c.jingbanren = f.handler;
    c.remark = f.remark;
    c.kh_num = customerNumber;
}

// Contracts with no known customer, or one without a name, share the text "其他", which the query's
// customer filter is matched against too.
std::string CustomerText(const ContractRecord& contract)
{
    const CustomerRecord* k = FindCustomer(g_pCustomerHead, contract.kh_num);
    if (!k || k->information.name.empty())
        return "其他";
    return k->information.name;
}

bool QueryMatches(const std::string& customerText, const std::string& projectName, const std::string& customerFilter,
    const std::string& nameFilter)
{
    return recordrules::ContainsText(customerText, customerFilter)
        && recordrules::ContainsText(projectName, nameFilter);
}

std::vector<std::string> SitesBeginningWith(const std::string& prefix)
{
    std::vector<std::string> names;
    // The comparison is by bytes and minds case: prefix "ab" takes "abc" but neither "a" nor
    // "Abc". An empty prefix takes every marker whose flag is "1".
    for (const MarkerRecord* m = g_pMarkerHead; m; m = m->next)
        if (m->flag == "1" && m->name.str().compare(0, prefix.size(), prefix) == 0)
            names.push_back(m->name);
    return names;
}

} // namespace contractrules
