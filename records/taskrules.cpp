/*
 * Holds the rules behind the task sheet without touching its controls: filling a form from a task,
 * refusing an incomplete one, copying a form into request fields or onto a record, suggesting a
 * distance and matching queries. A task holds only the contract's number and the plant's id, so
 * names are looked up through contract, customer and marker when a form is loaded. On the way back
 * the plant's id and the joined times are passed in by the caller. SaveRefusal delivers the
 * checked hours that PlannedTime turns into those times.
 */
#include "records/taskrules.h"

#include "app/model/recordhelpers.h"
#include "app/model/recordlookup.h"
#include "app/net/request.h"
#include "app/support/numbers.h"
#include "app/support/textutil.h"
#include "records/recordrules.h"

#include <charconv>
#include <cstdio>

namespace taskrules {

// Overwrites f only where something was found: without a contract, customer, site or planned time,
// the matching fields keep what they held. Callers should therefore pass a fresh form holding just
// the values meant to survive. bShown selects the display form of the task, as against the one for
// editing.
void LoadTask(const TaskRecord& t, bool bShown, TaskForm& f)
{
    if (const ContractRecord* c = FindContract(t.ht_num)) {
        f.contractName = c->ht_name;
        f.contractType = c->type;
        f.state = c->state;
        if (const CustomerRecord* k = FindCustomer(g_pCustomerHead, c->kh_num)) {
            f.customerName = k->information.name;
            f.linkman = k->linkman.name;
            f.tel = k->linkman.Tel;
            f.mobile = k->linkman.mobile;
        }
        if (const MarkerRecord* site = FindMarker(c->gd_id, true))
            f.siteName = site->name;
    }
    // Comes after the contract lookup so that it wins over the name found there. In the editing
    // form the looked-up name stays.
    if (bShown && t.remark == "ERP")
        f.contractName = t.ht_name;
    // Task 1024 is displayed as "RWD1024" but edited as "1024", the bare number that records and
    // requests use.
    f.taskNumber = bShown ? "RWD" + t.bianhao : t.bianhao.str();
    f.mixNumber = t.pb_num;
    f.innerNumber = t.nb_num;
    f.proportion = t.proportion;
    std::string date, hour;
    if (SplitPlannedTime(t.q_time, date, hour)) {
        f.startHour = hour;
        f.startDate = date;
    }
    if (SplitPlannedTime(t.z_time, date, hour)) {
        f.endHour = hour;
        f.endDate = date;
    }
    f.pourPosition = t.sg_site;
    const MarkerRecord* plant = FindMarker(t.changqu, true);
    // Unlike the site's name, the plant is cleared when its marker is not found, even if f already
    // held one.
    f.plant = plant ? plant->name.str() : std::string();
    f.pourMethod = t.jz_type;
    f.pumpType = t.car_type;
    f.pumpAttribute = t.car_attribute;
    f.pumpPlate = t.plate;
    f.operatorName = t.caozuoyuan;
    f.remark = t.remark;
    f.grade = t.biaohao;
    f.total = t.total;
    f.volume = t.guliang;
    f.distance = t.distance;
    f.slump = t.slump;
    f.impermeability = t.kangshen;
    f.other = t.other;
    f.contractNumber = t.ht_num;
}

// Takes apart what PlannedTime joins, keeping the date and the hour and dropping minutes and
// seconds. An empty text returns false and leaves both outputs untouched, which lets LoadTask keep
// the form's earlier dates.
bool SplitPlannedTime(const std::string& text, std::string& date, std::string& hour)
{
    if (text.empty())
        return false;
    std::string rest = text;
    date = SplitString(rest, " ");
    hour = SplitString(rest, ":");
    // The hour is right-aligned in two characters: "14:00:00" or " 8:00:00".
    hour = TrimText(hour);
    return true;
}

// The hour is padded to two characters with a blank, so that times compared as text sort as times:
// " 8:00:00" comes before "14:00:00" because a blank sorts below "1". Without the padding
// "8:00:00" would come after it.
std::string PlannedTime(const std::string& date, int hour)
{
    char text[32];
    std::snprintf(text, sizeof text, "%2d:00:00", hour);
    return date + " " + text;
}

namespace {

// An hour text: empty, not a whole number, or outside 0 to 23.
std::string HourRefusal(const std::string& text, const char* emptyMessage, const char* rangeMessage, int& hour)
{
    const std::string t = TrimText(text);
    if (t.empty())
        return emptyMessage;
    if (!IsIntegerText(t))
        return "请输入一个整数。";
    long value = 0;
    // std::from_chars takes a minus but no plus, so a leading plus is skipped: "+8" gives 8. "-1"
    // and "24" are read and then fall to the range test, and a number too long for a long is
    // reported through ec with the same message.
    const char* first = t.data() + (t[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size() || value < 0 || value > 23)
        return rangeMessage;
    hour = static_cast<int>(value);
    return {};
}

} // namespace

// Returns the message of the first check that fails, or an empty text when the form may be saved.
// The two hours are outputs; after a refusal they may be unset or only partly set, so use them
// only when the result is empty.
std::string SaveRefusal(const TaskForm& f, int& startHour, int& endHour)
{
    if (f.contractName.empty())
        return "“工程合同名称”不能为空！";
    if (std::string m
        = HourRefusal(f.startHour, "“起始具体时间”不能为空！", "“起始具体时间”应在0到23之间！", startHour);
        !m.empty())
        return m;
    if (std::string m = HourRefusal(f.endHour, "“终止具体时间”不能为空！", "“终止具体时间”应在0到23之间！", endHour);
        !m.empty())
        return m;
    if (f.pourPosition.empty())
        return "“施工部位”不能为空！";
    if (f.plant.empty())
        return "“厂区”不能为空！";
    if (f.pourMethod.empty())
        return "“浇注方式”不能为空！";
    if (f.grade.empty())
        return "“用料标号”不能为空！";
    if (ReadLeadingReal(f.volume) <= 0)
        return "“任务预计方量”不能小于或等于0！";
    // Needs both hours, so it stands after their checks. The comparison is of texts and relies on
    // dates written year first with padded months and days. Equal start and end times are
    // accepted.
    if (PlannedTime(f.startDate, startHour) > PlannedTime(f.endDate, endHour))
        return "日期范围不当，请确认！";
    return {};
}

// Only renames and gathers; nothing is checked or converted. The form holds the plant by name, so
// its id comes in as plantId, and the times must already be joined.
WholeTaskFields FieldsFromForm(const TaskForm& f, const std::string& qTime, const std::string& zTime,
    const std::string& plantId, const std::string& complete)
{
    WholeTaskFields w;
    w.ht_num = f.contractNumber;
    w.ht_name = f.contractName;
    w.gd_name = f.siteName;
    w.type = f.contractType;
    w.zhuangtai = f.state;
    w.kh_name = f.customerName;
    w.linkman = f.linkman;
    w.Tel = f.tel;
    w.mobile = f.mobile;
    w.bianhao = f.taskNumber;
    w.pb_num = f.mixNumber;
    w.nb_num = f.innerNumber;
    w.proportion = f.proportion;
    w.q_time = qTime;
    w.z_time = zTime;
    w.sg_site = f.pourPosition;
    w.changqu = plantId;
    w.jz_type = f.pourMethod;
    w.car_type = f.pumpType;
    w.car_attribute = f.pumpAttribute;
    w.plate = f.pumpPlate;
    w.caozuoyuan = f.operatorName;
    w.remark = f.remark;
    w.biaohao = f.grade;
    w.total = f.total;
    w.guliang = f.volume;
    w.distance = f.distance;
    w.slump = f.slump;
    w.kangshen = f.impermeability;
    w.other = f.other;
    w.Complete = complete;
    return w;
}

// Writes the form onto the local record, leaving bianhao and ht_name as they are. Customer and
// contact texts are not copied, since LoadTask finds them again through ht_num.
void ApplyForm(
    TaskRecord& t, const TaskForm& f, const std::string& qTime, const std::string& zTime, const std::string& plantId)
{
    t.ht_num = f.contractNumber;
    t.gd_name = f.siteName;
    t.pb_num = f.mixNumber;
    t.nb_num = f.innerNumber;
    t.proportion = f.proportion;
    t.q_time = qTime;
    t.z_time = zTime;
    t.sg_site = f.pourPosition;
    t.changqu = plantId;
    t.jz_type = f.pourMethod;
    t.car_type = f.pumpType;
    t.car_attribute = f.pumpAttribute;
    t.plate = f.pumpPlate;
    t.caozuoyuan = f.operatorName;
    t.remark = f.remark;
    t.biaohao = f.grade;
    t.total = f.total;
    t.guliang = f.volume;
    t.distance = f.distance;
    t.slump = f.slump;
    t.kangshen = f.impermeability;
    t.other = f.other;
}

// Offers a distance only where none of at least 1 is entered: "12" is kept, "0.5" may be replaced.
// No value comes back when the plant is empty or either marker is unknown.
std::optional<std::string> SuggestRouteLength(
    const std::string& distance, const std::string& plant, const std::string& site)
{
    if (ReadLeadingReal(distance) >= 1.0 || plant.empty())
        return std::nullopt;
    const MarkerRecord* p = FindMarkerByName(plant);
    const MarkerRecord* s = FindMarkerByName(site);
    if (!p || !s)
        return std::nullopt;
    // A marker is an area given by two corners; its centre is their mean, so latitudes 30.0 and
    // 30.2 give 30.1.
    auto centre = [](const MarkerRecord& m, double& lat, double& lng) {
        lat = (ReadLeadingReal(m.lat1.str()) + ReadLeadingReal(m.lat2.str())) * 0.5;
        lng = (ReadLeadingReal(m.lng1.str()) + ReadLeadingReal(m.lng2.str())) * 0.5;
    };
    double plat = 0, plng = 0, slat = 0, slng = 0;
    centre(*p, plat, plng);
    centre(*s, slat, slng);
    const double km = DistanceKm(plat, plng, slat, slng);
    // Written as a negated "greater than" so that a NaN is turned away along with distances up to
    // 0.1.
    if (!(km > 0.1))
        return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%0.2f", km);
    return std::string(text);
}

// A task whose contract is not found gives two empty texts, so it passes only queries whose
// customer and contract filters are empty.
QueryTexts QueryTextsOf(const TaskRecord& task)
{
    QueryTexts texts;
    if (const ContractRecord* c = FindContract(task.ht_num)) {
        texts.contract = c->ht_name;
        if (const CustomerRecord* k = FindCustomer(g_pCustomerHead, c->kh_num))
            texts.customer = k->information.name;
    }
    return texts;
}

// All three filters must be contained in their texts, and an empty filter matches everything. "02"
// finds task "1024".
bool QueryMatches(const QueryTexts& texts, const std::string& taskNumber, const std::string& customerFilter,
    const std::string& contractFilter, const std::string& numberFilter)
{
    using recordrules::ContainsText;
    return ContainsText(texts.customer, customerFilter) && ContainsText(texts.contract, contractFilter)
        && ContainsText(taskNumber, numberFilter);
}

// Takes everything after the first "RWD", whose length is the 3: "RWD1024" gives "1024". An item
// without it, such as a group heading, gives an empty text.
std::string TaskNumberOfItem(const std::string& itemText)
{
    const std::size_t at = itemText.find("RWD");
    return at == std::string::npos ? std::string() : itemText.substr(at + 3);
}

// Asks with the bare task number alone. The request does not tell whether an edit or a delete will
// follow, so the caller brings the wording of the refusal.
Json::Value CheckRequest(const std::string& number)
{
    Json::Value body(Json::objectValue);
    body["number"] = number;
    return MakeRequest("renwudanguanli", "4", body, kSessionMembers | kWithKey);
}

Json::Value DeleteRequest(const std::string& number)
{
    Json::Value body(Json::objectValue);
    body["number"] = number;
    return MakeRequest("renwudanguanli", "3", body, kSessionMembers | kWithKey);
}

} // namespace taskrules
