/*
 * Sends a driven length to the server inside the whole task's data and stores it in the task only
 * after the server answers success. A missing contract or customer is passed on as null, but
 * without the task or its plant's marker nothing is posted.
 */
#include "app/session/routelength.h"

#include "app/model/recordlookup.h"
#include "app/net/session.h"
#include "app/net/wholetaskrequest.h"
#include "app/support/logs.h"

namespace session {

std::optional<std::string> SendTransportDistance(Poster& poster, TaskRecord* pTask, const std::string& distance)
{
    if (!pTask)
        return std::nullopt;
    WriteTraceLog("HT");
    const ContractRecord* contract = FindContract(pTask->ht_num);
    if (contract)
        WriteTraceLog("REMAR:" + pTask->remark);
    WriteTraceLog("KH");
    const CustomerRecord* customer = contract ? FindCustomer(g_pCustomerHead, contract->kh_num) : nullptr;
    WriteTraceLog(pTask->changqu.str());
    const MarkerRecord* plant = FindMarker(pTask->changqu, true);
    if (!plant)
        return std::nullopt;

    // Copied before the post, because the task's record may be gone by the time the reply is in.
    const std::string taskNo = pTask->bianhao;
    const Json::Value request = BuildWholeTaskRequest(
        WholeTaskFromRecords(*pTask, contract, customer, *plant, distance), "2", SessionSender());
    net::PostOptions options;
    options.requestTag = "修改运距";
    options.waitTag = "修改运距";
    const net::Reply reply = poster.Post(g_strClientUrl, request, options);
    // Without a reply there is no refusal to show, and the task keeps its old distance.
    if (reply.outcome == net::Outcome::PostFailed)
        return std::nullopt;
    // Decided by the result alone: a msg that is no text does not undo it.
    if (reply.result == "success") {
        // The task is found again by its number before it is changed.
        if (TaskRecord* task = FindTask(g_pTaskHead, taskNo)) {
            task->distance = distance;
            WriteTraceLog("修改运距成功，运距:" + distance);
        }
        return std::nullopt;
    }
    // An absent result compares unequal to success, so such a reply ends here as a refusal too.
    return "错误信息:" + reply.strMsg;
}

} // namespace session
