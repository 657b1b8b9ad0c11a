// The route-length update: a vehicle reached the site of a task that had no
// route length, and the length it drove is sent to the server as the task's.

#include "app/mainwnd.h"

#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/httppost.h"
#include "app/net/secretmask.h"
#include "app/net/session.h"
#include "app/net/wholetaskrequest.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"
#include "app/support/textutil.h"
#include "kit/seams.h"

void CMainWnd::ChangeTransportDistance(TaskRecord* pTask, const std::string& distance)
{
    if (const std::optional<std::string> refusal = SendTransportDistance(pTask, distance))
        kit::MessageBox(this, *refusal, g_strBoxName, MB_OK);
}

std::optional<std::string> CMainWnd::SendTransportDistance(TaskRecord* pTask, const std::string& distance)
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

    const std::string taskNo = pTask->bianhao;
    const Json::Value request
        = BuildWholeTaskRequest(WholeTaskFromRecords(*pTask, contract, customer, *plant, distance), "2", SessionSender());
    std::string text = WriteStyledJson(request);
    WriteTraceLog("修改运距" + MaskSecrets(text));
    AnsiToUtf8(text);
    std::string replyText;
    if (!HttpPost(g_strClientUrl, text, replyText))
        return std::nullopt;
    std::string converted;
    Utf8ToAnsi(replyText, converted);
    Json::Value reply;
    ParseJson(converted, reply);
    if (reply.isObject() && JsonText(reply, "result") == "success") {
        // The task is found again by its number before it is changed.
        if (TaskRecord* task = FindTask(g_pTaskHead, taskNo)) {
            task->distance = distance;
            WriteTraceLog("修改运距成功，运距:" + distance);
        }
        return std::nullopt;
    }
    return "错误信息:" + (reply.isObject() ? JsonText(reply, "msg") : std::string());
}
