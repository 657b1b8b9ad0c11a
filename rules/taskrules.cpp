/*
 * Moves a task between its record, the texts of the task form and the requests sent for it.
 * LoadTask fills the form from the record, its contract, customer and site. SaveRefusal checks the
 * form and hands back the two hours; PlannedTime makes from them the time texts that
 * FieldsFromForm and ApplyForm take. The names come from looked-up records such as the list at
 * g_pCustomerHead, so a record not found there leaves its texts unfilled.
 */
#include "rules/taskrules.h"

#include "app/model/recordfields.h"
#include "app/model/recordhelpers.h"
#include "app/model/recordlookup.h"
#include "app/net/request.h"
#include "app/support/numbers.h"
#include "app/support/textutil.h"
#include "rules/recordrules.h"

#include <charconv>
#include <cstdio>

namespace taskrules {

void LoadTask(const TaskRecord& t, bool bShown, TaskForm& f)
{
    // The number, the project name and the site as the sheet shows them, below.
    fields::CopyFieldsBut<fields::Task>(t, f, { "bianhao", "ht_name", "gd_name" });
    if (const ContractRecord* c = FindContract(t.ht_num)) {
        f.ht_name = c->ht_name;
        SetContractMembers(f, c, FindCustomer(g_pCustomerHead, c->kh_num));
        if (const MarkerRecord* site = FindMarker(c->gd_id, true))
            f.gd_name = site->name;
    }
    // This has to follow the contract lookup, which has just put the contract's project name into
    // ht_name; on a double click an "ERP" task gets its own name back.
    if (bShown && t.remark == "ERP")
        f.ht_name = t.ht_name;
    f.bianhao = bShown ? "RWD" + t.bianhao : t.bianhao.str();
    std::string date, hour;
    if (SplitPlannedTime(t.q_time, date, hour)) {
        f.startHour = hour;
        f.startDate = date;
    }
    if (SplitPlannedTime(t.z_time, date, hour)) {
        f.endHour = hour;
        f.endDate = date;
    }
    const MarkerRecord* plant = FindMarker(t.changqu, true);
    f.plant = plant ? plant->name.str() : std::string();
}

bool SplitPlannedTime(const std::string& text, std::string& date, std::string& hour)
{
    if (text.empty())
        return false;
    // With a one-digit hour PlannedTime writes two blanks: the first ends the date, the second
    // stays in the hour piece, and the trim turns " 8" into "8".
    std::string rest = text;
    date = SplitString(rest, " ");
    hour = SplitString(rest, ":");
    // The hour is right-aligned in two characters: "14:00:00" or " 8:00:00".
    hour = TrimText(hour);
    return true;
}

std::string PlannedTime(const std::string& date, int hour)
{
    // The blank that pads a one-digit hour keeps these texts in time order when compared as text:
    // " 8:00:00" sorts before "14:00:00", while "8:00:00" would sort after it.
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
    // std::from_chars takes no leading plus, so "+8" is read from its second character. A minus is
    // read and then refused by the range test, as is a number too large for long.
    const char* first = t.data() + (t[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size() || value < 0 || value > 23)
        return rangeMessage;
    // Set only for an accepted text; a refusal leaves the caller's hour as it was.
    hour = static_cast<int>(value);
    return {};
}

} // namespace

std::string SaveRefusal(const TaskForm& f, int& startHour, int& endHour)
{
    if (f.ht_name.empty())
        return "“工程合同名称”不能为空！";
    if (std::string m
        = HourRefusal(f.startHour, "“起始具体时间”不能为空！", "“起始具体时间”应在0到23之间！", startHour);
        !m.empty())
        return m;
    if (std::string m = HourRefusal(f.endHour, "“终止具体时间”不能为空！", "“终止具体时间”应在0到23之间！", endHour);
        !m.empty())
        return m;
    if (f.sg_site.empty())
        return "“施工部位”不能为空！";
    if (f.plant.empty())
        return "“厂区”不能为空！";
    if (f.jz_type.empty())
        return "“浇注方式”不能为空！";
    if (f.biaohao.empty())
        return "“用料标号”不能为空！";
    if (ReadLeadingReal(f.guliang) <= 0)
        return "“任务预计方量”不能小于或等于0！";
    // Needs the hours filled by the two checks above. The text comparison works because both dates
    // are year first with padded parts and PlannedTime pads the hour: on one day 8 to 14 passes,
    // 14 to 8 is refused, and equal times pass.
    if (PlannedTime(f.startDate, startHour) > PlannedTime(f.endDate, endHour))
        return "日期范围不当，请确认！";
    return {};
}

WholeTaskFields FieldsFromForm(const TaskForm& f, const std::string& qTime, const std::string& zTime,
    const std::string& plantId, const std::string& complete)
{
    // Copies only the WholeTaskFields part of the form; the typed hours, the picker dates and the
    // plant's name stay behind, which is why the times and the plant id come in as arguments.
    WholeTaskFields w = f;
    w.q_time = qTime;
    w.z_time = zTime;
    w.changqu = plantId;
    w.Complete = complete;
    return w;
}

void ApplyForm(
    TaskRecord& t, const TaskForm& f, const std::string& qTime, const std::string& zTime, const std::string& plantId)
{
    // The project name stays the task's own (an "ERP" task's differs from
    // its contract's).
    fields::CopyFieldsBut<fields::Task>(f, t, { "bianhao", "ht_name", "qh_time", "zh_time", "Complete", "altime" });
    // Set after the copy, so that the built times and the marker's id win over whatever the form
    // held in these fields.
    t.q_time = qTime;
    t.z_time = zTime;
    t.changqu = plantId;
}

std::optional<std::string> SuggestRouteLength(
    const std::string& distance, const std::string& plant, const std::string& site)
{
    if (ReadLeadingReal(distance) >= 1.0 || plant.empty())
        return std::nullopt;
    const MarkerRecord* p = FindMarkerByName(plant);
    const MarkerRecord* s = FindMarkerByName(site);
    if (!p || !s)
        return std::nullopt;
    auto centre = [](const MarkerRecord& m, double& lat, double& lng) {
        lat = (ReadLeadingReal(m.lat1.str()) + ReadLeadingReal(m.lat2.str())) * 0.5;
        lng = (ReadLeadingReal(m.lng1.str()) + ReadLeadingReal(m.lng2.str())) * 0.5;
    };
    double plat = 0, plng = 0, slat = 0, slng = 0;
    centre(*p, plat, plng);
    centre(*s, slat, slng);
    const double km = DistanceKm(plat, plng, slat, slng);
    // Written as a negated test so that a distance that is not a number is refused too.
    if (!(km > 0.1))
        return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%0.2f", km);
    return std::string(text);
}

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

bool QueryMatches(const QueryTexts& texts, const std::string& taskNumber, const std::string& customerFilter,
    const std::string& contractFilter, const std::string& numberFilter)
{
    using recordrules::ContainsText;
    return ContainsText(texts.customer, customerFilter) && ContainsText(texts.contract, contractFilter)
        && ContainsText(taskNumber, numberFilter);
}

std::string TaskNumberOfItem(const std::string& itemText)
{
    const std::size_t at = itemText.find("RWD");
    // Skips the three characters of the mark LoadTask puts before a shown number: "RWD1024" gives
    // "1024".
    return at == std::string::npos ? std::string() : itemText.substr(at + 3);
}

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

const std::vector<std::string>& Grades()
{
    static const std::vector<std::string> grades = {
        "C10",
        "C15",
        "C20",
        "C25",
        "C25P6",
        "C30",
        "C30P6",
        "C30P8",
        "C30无收缩性",
        "C35",
        "C35P8",
        "C35抗折4.5",
        "C35抗折5.0",
        "C40",
        "C40P8",
        "C45",
        "C45P8",
        "C50",
        "C55",
        "C60",
        "C65",
    };
    return grades;
}

} // namespace taskrules
