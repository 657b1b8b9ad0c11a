// The simulated server's contracts and tasks ("hetongguanli",
// "renwudanguanli"): permission checks ("4") answered from its records,
// adds that give the new number in msg, updates and deletes that change the
// records, so that the next full load shows them; each change is told to the
// dispatchers as a change notice.

#include "app/model/recordfields.h"
#include "sim/documents.h"
#include "sim/numbers.h"
#include "sim/recordactions.h"

#include <algorithm>

namespace sim {

namespace {

// The number after a text's leading non-digits ("2026001", also as an older
// record may have it, "HT2026001", gives 2026001), or -1.
long long TrailingNumber(const std::string& text)
{
    const std::size_t at = text.find_first_of("0123456789");
    if (at == std::string::npos)
        return -1;
    return WholeNumber<long long>(std::string_view(text).substr(at)).value_or(-1);
}

// The contract's fields from a save's body; its number stays the server's.
void ReadContract(const Json::Value& body, Contract& c)
{
    fields::Contract::ForEach([&](const fields::Field& field, auto member) {
        if (member(c) != &c.bianhao)
            *member(c) = TextOf((*field.object ? body[field.object] : body)[field.key]);
    });
}

// The task's fields from a whole-task body; its number, the delivered volume
// and trip count (Complete, altime), qh_time and zh_time stay the server's
// own, and the site is read apart.
void ReadTask(const Json::Value& body, const Fixture& f, Task& t)
{
    fields::Task::ForEach([&](const fields::Field& field, auto member) {
        if (!fields::KeyIn(field, { "bianhao", "gd_name", "qh_time", "zh_time", "Complete", "altime" }))
            *member(t) = TextOf(body[field.object][field.key]);
    });
    // The site is named by its marker; the route-length update sends the
    // contract's marker id here instead, which leaves the name as it was.
    const std::string site = TextOf(body["hetong"]["gd_name"]);
    for (const Marker& m : f.markers)
        if (m.flag == 1 && m.name == site)
            t.gd_name = site;
}

} // namespace

HttpReply RecordActions::ContractAction(const std::string& dotype, const Json::Value& body)
{
    auto& contracts = m_plant.contracts;
    if (dotype == "4" || dotype == "3") {
        const std::string number = TextOf(body["number"]);
        auto it
            = std::find_if(contracts.begin(), contracts.end(), [&](const Contract& c) { return c.bianhao == number; });
        if (it == contracts.end())
            return HttpReply::Refusal("合同不存在");
        if (dotype == "4")
            return HttpReply::Success();
        const bool used = std::any_of(
            m_plant.tasks.begin(), m_plant.tasks.end(), [&](const Task& t) { return t.ht_num == number; });
        if (used)
            return HttpReply::Refusal("该合同下有任务单，不能删除");
        contracts.erase(it);
        NotifyChange("contract", "del", number);
        return HttpReply::Success();
    }
    if (dotype != "1" && dotype != "2")
        return HttpReply::Success();
    if (TextOf(body["information"]["ht_name"]).empty())
        return HttpReply::Refusal("合同名称不能为空");
    Contract* c = nullptr;
    if (dotype == "2") {
        const std::string number = TextOf(body["hetonghao"]["bianhao"]);
        auto it
            = std::find_if(contracts.begin(), contracts.end(), [&](const Contract& k) { return k.bianhao == number; });
        if (it == contracts.end())
            return HttpReply::Refusal("合同不存在");
        c = &*it;
    } else {
        long long next = 2026001;
        for (const Contract& k : contracts)
            next = std::max(next, TrailingNumber(k.bianhao) + 1);
        contracts.push_back(Contract());
        c = &contracts.back();
        c->bianhao = std::to_string(next);
    }
    ReadContract(body, *c);
    NotifyChange("contract", dotype == "1" ? "add" : "update", c->bianhao);
    Json::Value extra;
    extra["msg"] = dotype == "1" ? c->bianhao : std::string();
    return HttpReply::Success(extra);
}

HttpReply RecordActions::TaskAction(const std::string& dotype, const Json::Value& body)
{
    auto& tasks = m_plant.tasks;
    if (dotype == "4" || dotype == "3") {
        const std::string number = TextOf(body["number"]);
        auto it = std::find_if(tasks.begin(), tasks.end(), [&](const Task& t) { return t.bianhao == number; });
        if (it == tasks.end())
            return HttpReply::Refusal("任务单不存在");
        if (dotype == "3") {
            tasks.erase(it);
            NotifyChange("taskConcrete", "del", number);
        }
        return HttpReply::Success();
    }
    if (dotype != "1" && dotype != "2")
        return HttpReply::Success();
    Task* t = nullptr;
    if (dotype == "2") {
        t = m_plant.FindTask(TextOf(body["information"]["bianhao"]));
        if (!t)
            return HttpReply::Refusal("任务单不存在");
    } else {
        if (!m_plant.FindContract(TextOf(body["hetong"]["ht_num"])))
            return HttpReply::Refusal("合同不存在");
        long long next = 1;
        for (const Task& k : tasks)
            next = std::max(next, TrailingNumber(k.bianhao) + 1);
        tasks.push_back(Task());
        t = &tasks.back();
        t->bianhao = std::to_string(next);
        t->Complete = "0";
        t->altime = "0";
    }
    Task changed = *t;
    ReadTask(body, m_plant, changed);
    if (dotype == "1" && !m_plant.PlantOf(changed)) {
        tasks.pop_back();
        return HttpReply::Refusal("厂区不存在");
    }
    *t = changed;
    NotifyChange("taskConcrete", dotype == "1" ? "add" : "update", t->bianhao);
    Json::Value extra;
    extra["msg"] = dotype == "1" ? t->bianhao : std::string();
    return HttpReply::Success(extra);
}

} // namespace sim
