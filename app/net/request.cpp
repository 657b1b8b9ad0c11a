/*
 * Builds requests and handles the text of replies that carry several documents. MakeRequest puts
 * together header, body and the fields its flags ask for; RequestWaitTag reads obj and dotype back
 * out of such a request to find its display name. Of the two reply functions,
 * ConvertReplyDocuments keeps empty pieces and SplitReplyDocuments drops blank ones.
 */
#include "app/net/request.h"

#include "app/model/replydocs.h"
#include "app/net/session.h"
#include "app/support/logs.h"
#include "app/support/textutil.h"

Json::Value MakeRequest(const std::string& obj, const Json::Value& dotype, Json::Value body, unsigned flags)
{
    if (!body.isObject())
        body = Json::Value(Json::objectValue);
    // The flagged fields are written after the caller's body is in place, so they replace members
    // of the same name.
    if (flags & kWithCreater)
        body["creater"] = g_strCreater;
    if (flags & kWithPID)
        body["PID"] = SessionPID();
    if (flags & kWithUserType)
        body["userType"] = g_strUserType;
    if (flags & kWithUserId)
        body["userid"] = g_strUserId;

    Json::Value root(Json::objectValue);
    root["header"]["type"] = "quorlen";
    root["header"]["obj"] = obj;
    root["header"]["dotype"] = dotype;
    root["body"] = std::move(body);
    // The key goes in the root, beside header and body, not into the body like the other flagged
    // fields.
    if (flags & kWithKey)
        root["key"] = g_strKey;
    return root;
}

std::string ConvertReplyDocuments(const std::string& raw)
{
    std::string converted;
    converted.reserve(raw.size());
    std::string document;
    int nDocument = 0;
    for (std::string_view line : reply::SplitDocuments(raw)) {
        const std::string piece(line);
        // Counted before the check, so the number in the log is the place in the raw reply, from
        // 1, with left-out documents included.
        ++nDocument;
        Utf8ToAnsi(piece, document);
        // An empty result from a piece that had bytes is the sign of a failed conversion. A piece
        // that was empty already passes and keeps its line.
        if (document.empty() && !piece.empty()) {
            WriteTraceLog("reply document " + std::to_string(nDocument) + " left out: not UTF-8");
            continue;
        }
        converted += document;
        // Written after the last document too: A and B come out as A CR LF B CR LF.
        converted += "\r\n";
    }
    return converted;
}

std::vector<std::string> SplitReplyDocuments(const std::string& reply)
{
    std::vector<std::string> docs;
    for (std::string_view line : reply::SplitDocuments(reply)) {
        if (line.find_first_not_of(" \t\r\n\f\v") != std::string_view::npos)
            docs.emplace_back(line);
    }
    return docs;
}

std::string RequestWaitTag(const Json::Value& request)
{
    struct Name {
        const char* obj;
        const char* dotype; // nullptr: any
        const char* name;
    };
    // The first match wins, so a row with nullptr must come after the rows of the same obj that
    // name a dotype: "driver" with "3" finds its own row, with "1" it falls to the last one.
    static constexpr Name kNames[] = {
        { "login", "1", "登录" },
        { "login", "2", "注销" },
        { "alldata", nullptr, "加载数据" },
        { "kehuguanli", "3", "删除客户" },
        { "kehuguanli", "4", "检查权限" },
        { "kehuguanli", "5", "更新客户" },
        { "kehuguanli", nullptr, "保存客户" },
        { "hetongguanli", "3", "删除合同" },
        { "hetongguanli", "4", "检查权限" },
        { "hetongguanli", "5", "更新合同" },
        { "hetongguanli", nullptr, "保存合同" },
        { "renwudanguanli", "3", "删除任务单" },
        { "renwudanguanli", "4", "检查权限" },
        { "renwudanguanli", "5", "更新任务单" },
        { "renwudanguanli", nullptr, "保存任务单" },
        { "biaozhu", "3", "删除标注" },
        { "biaozhu", "4", "检查权限" },
        { "biaozhu", "5", "更新标注" },
        { "driver", "3", "删除司机" },
        { "driver", "4", "检查权限" },
        { "driver", "5", "更新司机" },
        { "driver", nullptr, "保存司机" },
        { "SetState", "1", "设置车辆状态" },
        { "SetState", "2", "保存车辆" },
        { "SetState", "3", "更新车辆" },
        { "yunshuguanli", nullptr, "派车" },
        { "task_concrte", "1", "查询派车单" },
        { "task_concrte", "2", "回单" },
        { "tuiliao", nullptr, "退料" },
        { "schedule", "1", "车辆返回" },
        { "schedule", "2", "取消派车" },
        { "vehicleDel", nullptr, "删除车辆" },
        { "sorttime", nullptr, "车辆排序" },
        { "markTime", nullptr, "标记时间" },
        { "taskFinish", nullptr, "完成任务" },
        { "huidanhuigun", nullptr, "恢复回单" },
        { "returnTime", nullptr, "返回时间" },
        { "udphelp", nullptr, "到站" },
        { "StateData", nullptr, "车辆状态" },
    };
    // Read through const references, so a missing member gives null and is not added to the
    // request. The isObject test comes first because jsoncpp does not allow a lookup by name in
    // other kinds, such as text.
    const Json::Value& header = request.isObject() ? request["header"] : Json::Value::nullSingleton();
    if (!header.isObject())
        return std::string();
    const Json::Value& obj = header["obj"];
    const Json::Value& dotype = header["dotype"];
    const std::string strObj = obj.isString() ? obj.asString() : std::string();
    // A dotype may be text or a whole number; 3 and "3" find the same row.
    std::string strDotype;
    if (dotype.isString())
        strDotype = dotype.asString();
    else if (dotype.isIntegral())
        strDotype = std::to_string(dotype.asLargestInt());
    for (const Name& name : kNames)
        if (strObj == name.obj && (!name.dotype || strDotype == name.dotype))
            return name.name;
    // Without a row the obj itself is the name: "biaozhu" with "1" gives "biaozhu". It is empty
    // when obj is no text.
    return strObj;
}
