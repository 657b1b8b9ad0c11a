// Another dispatcher of the plant at work on the server: now and then a task
// is added or a customer changed, and every desk is told by a change notice.

#include "sim/documents.h"
#include "sim/numbers.h"
#include "sim/recordactions.h"

#include <algorithm>
#include <cstdio>

namespace sim {

std::string RecordActions::ChangeTaskAsOtherDesk(const std::string& number)
{
    Task* t = number.empty() ? (m_plant.tasks.empty() ? nullptr : &m_plant.tasks.front()) : m_plant.FindTask(number);
    if (!t)
        return {};
    t->remark = "另一调度台修改" + NowText("%H:%M:%S");
    NotifyChange("taskConcrete", "update", t->bianhao);
    return t->bianhao;
}

std::string RecordActions::AddTaskAsOtherDesk(unsigned pick)
{
    std::vector<const Marker*> plants;
    for (const Marker& m : m_plant.markers) {
        if (m.flag == 0)
            plants.push_back(&m);
    }
    if (m_plant.tasks.empty() || m_plant.contracts.empty() || plants.empty())
        return {};
    long long last = 0;
    for (const Task& t : m_plant.tasks)
        last = std::max(last, WholeNumber<long long>(t.bianhao).value_or(-1));
    const Contract& contract = m_plant.contracts[pick % m_plant.contracts.size()];
    const Marker* site = nullptr;
    if (long long id = WholeNumber<long long>(contract.gd_id).value_or(-1); id >= 0)
        site = m_plant.FindMarker(static_cast<int>(id));
    // The other fields as the other desk's last task had them.
    Task t = m_plant.tasks.back();
    t.bianhao = std::to_string(last + 1);
    t.changqu = std::to_string(plants[pick % plants.size()]->id);
    t.ht_num = contract.bianhao;
    t.ht_name = contract.ht_name;
    t.gd_name = site ? site->name : std::string();
    t.q_time = NowText() + ".0";
    t.remark = "";
    t.guliang = std::to_string(60 + 12 * (pick % 10));
    t.distance = "";
    t.Complete = "0";
    t.altime = "0";
    m_plant.tasks.push_back(t);
    NotifyChange("taskConcrete", "add", t.bianhao);
    return t.bianhao;
}

std::string RecordActions::ChangeCustomerAsOtherDesk(unsigned pick)
{
    if (m_plant.customers.empty())
        return {};
    Customer& c = m_plant.customers[pick % m_plant.customers.size()];
    c.xinyu = std::to_string(100000 + 10000 * (pick % 20));
    c.remark = "额度调整" + NowText("%H:%M");
    NotifyChange("client", "update", c.number);
    return c.number;
}

} // namespace sim
