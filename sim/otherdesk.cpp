// Another dispatcher of the plant at work on the server: now and then a task
// is added or a customer changed, and every desk is told by a change notice.

#include "sim/documents.h"
#include "sim/numbers.h"
#include "sim/simserver.h"

#include <algorithm>
#include <cstdio>

namespace sim {
std::string SimServer::OtherDeskAddsTask()
{
    std::string number;
    {
        std::lock_guard lock(m_mutex);
        number = AddTaskAsOtherDesk(static_cast<unsigned>(m_requests.UpcomingNumber()));
    }
    SendChangeNotices();
    return number;
}

std::string SimServer::OtherDeskChangesCustomer()
{
    std::string number;
    {
        std::lock_guard lock(m_mutex);
        number = ChangeCustomerAsOtherDesk(static_cast<unsigned>(m_requests.UpcomingNumber()));
    }
    SendChangeNotices();
    return number;
}

std::string SimServer::OtherDeskChangesTask(const std::string& number)
{
    std::string changed;
    {
        std::lock_guard lock(m_mutex);
        changed = ChangeTaskAsOtherDesk(number);
    }
    SendChangeNotices();
    return changed;
}

std::string SimServer::ChangeTaskAsOtherDesk(const std::string& number)
{
    Task* t
        = number.empty() ? (m_fixture.tasks.empty() ? nullptr : &m_fixture.tasks.front()) : m_fixture.FindTask(number);
    if (!t)
        return {};
    t->remark = "另一调度台修改" + NowText("%H:%M:%S");
    NotifyChange("taskConcrete", "update", t->bianhao);
    return t->bianhao;
}

std::string SimServer::AddTaskAsOtherDesk(unsigned pick)
{
    std::vector<const Marker*> plants;
    for (const Marker& m : m_fixture.markers) {
        if (m.flag == 0)
            plants.push_back(&m);
    }
    if (m_fixture.tasks.empty() || m_fixture.contracts.empty() || plants.empty())
        return {};
    long long last = 0;
    for (const Task& t : m_fixture.tasks)
        last = std::max(last, WholeNumber<long long>(t.bianhao).value_or(-1));
    const Contract& contract = m_fixture.contracts[pick % m_fixture.contracts.size()];
    const Marker* site = nullptr;
    if (long long id = WholeNumber<long long>(contract.gd_id).value_or(-1); id >= 0)
        site = m_fixture.FindMarker(static_cast<int>(id));
    // The other fields as the other desk's last task had them.
    Task t = m_fixture.tasks.back();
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
    m_fixture.tasks.push_back(t);
    NotifyChange("taskConcrete", "add", t.bianhao);
    return t.bianhao;
}

std::string SimServer::ChangeCustomerAsOtherDesk(unsigned pick)
{
    if (m_fixture.customers.empty())
        return {};
    Customer& c = m_fixture.customers[pick % m_fixture.customers.size()];
    c.xinyu = std::to_string(100000 + 10000 * (pick % 20));
    c.remark = "额度调整" + NowText("%H:%M");
    NotifyChange("client", "update", c.number);
    return c.number;
}

} // namespace sim
