/*
 * Reads pushed change notices and the replies fetched for them into typed items and documents, and
 * writes those documents into records. A reply that does not parse, or is not the kind wanted,
 * gives an empty optional, so a caller tests that before it fills anything. DecideNoticeApply only
 * picks the action and changes no record. Filling a task also looks up markers and contracts among
 * the local records, so its site name and route length depend on what is known here at that
 * moment.
 */
#include "app/model/changenotice.h"

#include "app/model/loadapply.h"
#include "app/model/loadrules.h"
#include "app/model/recordfields.h"
#include "app/model/recordhelpers.h"
#include "app/model/recordlookup.h"
#include "app/support/jsonutil.h"
#include "app/support/numbers.h"
#include "app/support/textutil.h"

#include <utility>
#include <variant>

namespace {

// Drops every bracket wherever it stands, not just an outer pair: "[a[1]]" becomes "a1".
std::string WithoutBrackets(std::string text)
{
    std::erase_if(text, [](char c) { return c == '[' || c == ']'; });
    return text;
}

} // namespace

ChangeNoticeItem ReadChangeNoticeItem(const Json::Value& element)
{
    ChangeNoticeItem item;
    item.creater = TrimText(JsonText(element, "creater"));
    item.type = TrimText(JsonText(element, "type"));
    item.dotype = TrimText(JsonText(element, "dotype"));
    item.id = JsonText(element, "id");
    return item;
}

// For "a,b,c,[12],[add]#x" the loop drops a, b and c, the next piece gives id "12", and the text
// up to "#" gives mode "add".
MarkerChangeItem ReadMarkerChangeItem(const std::string& data)
{
    // SplitString takes the front piece off the text it is given, so the work is done on a copy
    // and the order of the calls decides which field is read.
    std::string rest = data;
    for (int i = 0; i < 3; ++i)
        SplitString(rest, ",");
    MarkerChangeItem item;
    item.id = WithoutBrackets(SplitString(rest, ","));
    item.mode = WithoutBrackets(SplitString(rest, "#"));
    return item;
}

namespace {

// The document itself tells its family, and Doc is the one wanted: a contract's reply read as a
// customer gives nothing instead of a half-filled customer.
template <class Doc> std::optional<Doc> FetchedDoc(const std::string& reply)
{
    Json::Value root;
    if (!ParseJson(reply, root) || !root.isObject())
        return std::nullopt;
    reply::AllDataDoc doc = reply::ReadAllDataDoc(root);
    if (Doc* found = std::get_if<Doc>(&doc))
        return std::move(*found);
    return std::nullopt;
}

// The root of a reply whose result is "success".
std::optional<Json::Value> SuccessRoot(const std::string& reply)
{
    Json::Value root;
    if (!ParseJson(reply, root) || !root.isObject())
        return std::nullopt;
    if (JsonText(root, "result") != "success")
        return std::nullopt;
    return root;
}

} // namespace

std::optional<reply::CustomerDoc> ReadFetchedCustomer(const std::string& reply)
{
    return FetchedDoc<reply::CustomerDoc>(reply);
}

std::optional<reply::ContractDoc> ReadFetchedContract(const std::string& reply)
{
    return FetchedDoc<reply::ContractDoc>(reply);
}

std::optional<reply::TaskDoc> ReadFetchedTask(const std::string& reply)
{
    return FetchedDoc<reply::TaskDoc>(reply);
}

// Here the record lies under "body" and its family is not checked; only the result is, so the
// caller must know that it asked for a driver.
std::optional<reply::DriverDoc> ReadFetchedDriver(const std::string& reply)
{
    const std::optional<Json::Value> root = SuccessRoot(reply);
    if (!root)
        return std::nullopt;
    return reply::ReadDriverDoc(reply::ObjectMember(*root, "body"));
}

std::optional<reply::StateDoc> ReadFetchedVehicle(const std::string& reply)
{
    const std::optional<Json::Value> root = SuccessRoot(reply);
    if (!root)
        return std::nullopt;
    return reply::ReadStateDoc(reply::ObjectMember(*root, "body"));
}

// An "update" for an unknown record creates it, so a record whose "add" never arrived here still
// appears. A repeated "add" changes nothing.
NoticeApply DecideNoticeApply(const std::string& mode, bool known)
{
    if (mode == "add")
        return known ? NoticeApply::Nothing : NoticeApply::Create;
    if (mode == "update")
        return known ? NoticeApply::Overwrite : NoticeApply::Create;
    return known ? NoticeApply::Overwrite : NoticeApply::Ignore;
}

void FillCustomer(CustomerRecord& c, const reply::CustomerDoc& doc)
{
    // A notice leaves the creater the record has.
    const RecordText creater = c.creater;
    fields::CopyFields<fields::Customer>(doc, c);
    c.creater = creater;
}

void FillContract(ContractRecord& c, const reply::ContractDoc& doc)
{
    fields::CopyFields<fields::Contract>(doc, c);
}

TaskNoticeFill FillNoticeTask(TaskRecord& task, const reply::TaskDoc& doc)
{
    TaskNoticeFill fill;
    // The site name of the reply counts only as the name of a known marker.
    const std::string siteBefore = task.gd_name;
    // FillTask writes gd_name along with the rest, which is why the old name is saved before it
    // and put back after it; a name without a marker then leaves the old one standing.
    FillTask(task, doc);
    task.gd_name = siteBefore;
    if (const MarkerRecord* named = FindMarkerByName(doc.gd_name)) {
        fill.showMarkers.push_back(named->scriptId);
        task.gd_name = named->name;
    }
    // Looked up after the fill, so this is the plant of the fetched document and not the one the
    // task had before.
    const MarkerRecord* plant = FindMarker(task.changqu, true);
    if (plant)
        fill.showMarkers.push_back(plant->scriptId);
    else
        fill.traces.push_back("任务" + task.bianhao + "未找到厂区" + task.changqu + "对应标注");

    const ContractRecord* contract = FindContract(task.ht_num);
    if (!contract) {
        fill.traces.push_back("任务" + task.bianhao + "未找到编号" + task.ht_num + "对应合同");
        return fill;
    }
    const MarkerRecord* site = FindMarker(contract->gd_id, true);
    if (!site)
        return fill;
    // The contract's site has the last word over the name in the reply. Both markers are listed,
    // so one script id can stand in showMarkers twice.
    task.gd_name = site->name;
    fill.showMarkers.push_back(site->scriptId);
    // A length other than 0 is kept. The plant is tested here because a missing one was only
    // traced above, while the site is known by now.
    if (ReadLeadingReal(task.distance.str()) == 0 && plant) {
        // The middle of the two corners: latitudes 31.2 and 31.0 give 31.1.
        auto centre = [](const MarkerRecord& m, bool lat) {
            return lat ? (ReadLeadingReal(m.lat1.str()) + ReadLeadingReal(m.lat2.str())) / 2
                       : (ReadLeadingReal(m.lng1.str()) + ReadLeadingReal(m.lng2.str())) / 2;
        };
        const double km
            = DistanceKm(centre(*plant, true), centre(*plant, false), centre(*site, true), centre(*site, false));
        // Stored first and then read back, so the text reported for the server is exactly the one
        // the record holds.
        task.distance = FormatFixed(km, 2);
        fill.computedDistance = task.distance.str();
    }
    return fill;
}

std::string TaskCardLimitTrace(const std::string& taskNo, int cards)
{
    return "任务" + taskNo + "未创建：任务卡已达" + std::to_string(cards) + "张";
}
