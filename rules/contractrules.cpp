#include "rules/contractrules.h"

#include "app/model/recordfields.h"
#include "app/model/recordlookup.h"
#include "app/net/request.h"
#include "app/net/session.h"
#include "rules/recordrules.h"

#include <cstdio>

namespace contractrules {

void LoadContract(const ContractRecord& c, ContractForm& f)
{
    fields::CopyFields<fields::Contract>(c, f);
    f.number = "HT" + c.bianhao;
    const MarkerRecord* site = FindMarker(c.gd_id, true);
    f.site = site ? site->name.str() : std::string();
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

bool ReadDate(const std::string& text, int& year, int& month, int& day)
{
    int y = 0, m = 0, d = 0, used = 0;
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

std::string SaveRefusal(const ContractForm& f, std::string& gdId)
{
    gdId.clear();
    if (f.ht_name.empty())
        return "“合同工程名称”不能为空！";
    if (f.site.empty())
        return "“工地名称”不能为空！";
    const MarkerRecord* site = FindMarkerByName(f.site);
    if (!site)
        return "未找到指定的区域名称，建议重新登录！";
    if (f.q_time > f.z_time)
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

Json::Value SaveRequest(const ContractForm& f, int editMode, const std::string& bianhao, const std::string& gdId,
    const std::string& customerNumber)
{
    ContractForm sent = f;
    sent.bianhao = bianhao;
    sent.gd_id = gdId;
    sent.kh_num = customerNumber;
    Json::Value body(Json::objectValue);
    fields::WriteFields<fields::Contract>(sent, body);
    Json::Value& h = body["hetonghao"];
    h["creater"] = g_strCreater;
    h["PID"] = SessionPID();
    h["userType"] = g_strUserType;
    // The customer's texts go with its number.
    Json::Value& k = body["kehu"];
    k["name"] = f.customerName;
    k["type"] = f.customerType;
    k["huidan"] = f.huidan;
    k["jiesuan"] = f.jiesuan;
    k["linkman"] = f.linkman;
    k["Tel"] = f.linkTel;
    k["mobile"] = f.linkMobile;
    return MakeRequest("hetongguanli", editMode, body, kSessionMembers | kWithKey);
}

void ApplyForm(ContractRecord& c, const ContractForm& f, const std::string& gdId, const std::string& customerNumber)
{
    ContractForm saved = f;
    saved.bianhao = c.bianhao;
    saved.gd_id = gdId;
    saved.kh_num = customerNumber;
    fields::CopyFields<fields::Contract>(saved, c);
}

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
    for (const MarkerRecord* m = g_pMarkerHead; m; m = m->next)
        if (m->flag == "1" && m->name.str().compare(0, prefix.size(), prefix) == 0)
            names.push_back(m->name);
    return names;
}

} // namespace contractrules
