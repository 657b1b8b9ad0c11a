// The requests of the windows a dispatcher opens from a card or a truck: the
// cycle times of a vehicle ("markTime"), the returned concrete of a dispatch
// ("tuiliao"), the receipt of a task ("task_concrte" "2"), the finished
// tasks ("taskFinish") and their restore ("huidanhuigun").

#include "sim/documents.h"
#include "sim/numbers.h"
#include "sim/recordactions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sim {
namespace {

// A volume as the plant's records keep it: "24", "22.5".
std::string VolumeText(double value)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", std::round(value * 10) / 10);
    return buf;
}

} // namespace

void Fixture::AddFinishedTasks()
{
    const std::string day = NowText().substr(0, 10);
    const char* const times[] = { " 07:40:00", " 09:15:00", " 10:05:00" };
    for (std::size_t i = 0; i < 3 && i < tasks.size(); ++i) {
        FinishedTask done;
        done.task = tasks[i];
        done.task.bianhao = "2026121590" + std::to_string(i + 1);
        done.task.Complete = done.task.guliang;
        done.task.sg_site = "基础底板";
        done.finishtime = day + times[i];
        finished.push_back(done);
    }
}

HttpReply RecordActions::MarkTime(const Json::Value& body) const
{
    const Vehicle* v = m_plant.FindVehicle(TextOf(body["vhcid"]));
    if (!v)
        return HttpReply::Refusal("车辆不存在");
    Json::Value extra;
    Json::Value& b = extra["body"];
    b["outFacTime"] = v->outFacTime;
    b["intoBulTime"] = v->intoBulTime;
    b["outBulTime"] = v->outBulTime;
    b["backFacTime"] = v->backFacTime;
    b["unloadingTime"] = v->unloadingTime;
    b["lastUnloadingTime"] = v->lastUnloadingTime;
    return HttpReply::Success(extra);
}

HttpReply RecordActions::ReturnedVolume(const Json::Value& body)
{
    const std::string number = TextOf(body["scheduID"]);
    auto it = std::find_if(m_plant.history.begin(), m_plant.history.end(),
        [&](const NoteRecord& r) { return !number.empty() && r.note.bianhao == number; });
    if (it == m_plant.history.end())
        return HttpReply::Refusal("运输单不存在");
    const std::string text = TextOf(body["tuiliao"]);
    const std::optional<double> read = NumberAtStart(text);
    const double returned = read.value_or(0);
    if (!read || returned < 0 || returned > it->note.fangliang)
        return HttpReply::Refusal("退料方量不正确");
    // The task's delivered volume drops by the change of the returned one;
    // the next note list and full load give both.
    if (Task* task = m_plant.FindTask(it->note.rwdID)) {
        task->Complete = VolumeText(LeadingNumber(task->Complete) - (returned - it->tuiliao));
        NotifyChange("tuiliao", "update", task->bianhao);
    }
    it->tuiliao = returned;
    return HttpReply::Success();
}

void RecordActions::RecordFinished(const Task& task)
{
    auto known = std::find_if(m_plant.finished.begin(), m_plant.finished.end(),
        [&](const FinishedTask& f) { return f.task.bianhao == task.bianhao; });
    if (known == m_plant.finished.end())
        m_plant.finished.push_back({ task, NowText() });
    else
        known->finishtime = NowText();
}

HttpReply RecordActions::FinishedTasks(const Json::Value& body) const
{
    const std::string first = TextOf(body["begtime"]);
    const std::string last = TextOf(body["endtime"]);
    std::string out;
    for (const FinishedTask& f : m_plant.finished) {
        if (f.finishtime < first || f.finishtime > last)
            continue;
        if (!out.empty())
            out += "\r\n";
        out += FastWrite(TaskDocument(f.task));
    }
    return { 200, out };
}

HttpReply RecordActions::RestoreTask(const Json::Value& body)
{
    const std::string id = TextOf(body["id"]);
    auto it = std::find_if(
        m_plant.finished.begin(), m_plant.finished.end(), [&](const FinishedTask& f) { return f.task.bianhao == id; });
    if (id.empty() || it == m_plant.finished.end())
        return HttpReply::Refusal("任务单不存在");
    // A task still open (its receipt only) stays as it is; one that had left
    // the plant's tasks joins them again.
    if (m_plant.FindTask(id)) {
        NotifyChange("taskConcrete", "update", id);
    } else {
        m_plant.tasks.push_back(it->task);
        NotifyChange("taskConcrete", "add", id);
    }
    m_plant.finished.erase(it);
    return HttpReply::Success();
}

} // namespace sim
