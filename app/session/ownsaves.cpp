/*
 * Tells the clerk when the record open in a form was changed or deleted elsewhere. Note stamps a
 * save, TakeEcho spends that stamp on the next notice of the same type and id, and
 * TellEditedRecordChanged adds a box text only when no fresh stamp matched.
 */
#include "app/session/ownsaves.h"

#include <cstdlib>

namespace session {

void OwnSaves::Note(const std::string& type, const std::string& id, const QDateTime& now)
{
    if (!id.empty())
        m_saves[type + "/" + id] = now;
}

bool OwnSaves::TakeEcho(const std::string& type, const std::string& id, const QDateTime& now)
{
    const auto own = m_saves.find(type + "/" + id);
    if (own == m_saves.end())
        return false;
    // The gap counts in either direction, so a clock set back slightly after the save still
    // matches: 60 seconds is an echo, 61 is not.
    const bool bEcho = std::abs(own->second.secsTo(now)) <= 60;
    m_saves.erase(own);
    return bEcho;
}

void TellEditedRecordChanged(const std::string& type, const std::string& id, const std::string& mode,
    OwnSaves& ownSaves, const NoticePages& pages, const QDateTime& now, Change& change)
{
    if (id.empty() || (mode != "update" && mode != "del"))
        return;
    // Asked before the forms are, so the stamp is used up even when no form is editing the record.
    if (ownSaves.TakeEcho(type, id, now))
        return;
    std::string record;
    if (type == "contract" && pages.EditedRecord("contract") == id)
        record = "合同HT" + id;
    else if ((type == "taskConcrete" || type == "tuiliao") && pages.EditedRecord("taskConcrete") == id)
        record = "任务单RWD" + id;
    else if (type == "client" && pages.EditedRecord("client") == id)
        record = "客户KH" + id;
    else if (type == "driver" && pages.EditedRecord("driver") == id)
        record = "驾驶员JS" + id;
    if (record.empty())
        return;
    change.noticeBoxes.push_back(record + (mode == "del" ? "已被其他用户删除" : "已被其他用户修改"));
}

} // namespace session
