#include "app/net/wholetaskrequest.h"

#include "app/model/records.h"
#include "app/net/session.h"

Json::Value BuildWholeTaskRequest(const WholeTaskFields& f, const std::string& dotype, const WholeTaskSender& sender)
{
    Json::Value root;
    root["header"]["type"] = "quorlen";
    root["header"]["obj"] = "renwudanguanli";
    root["header"]["dotype"] = dotype;

    Json::Value& body = root["body"];
    Json::Value& hetong = body["hetong"];
    hetong["ht_num"] = f.ht_num;
    hetong["ht_name"] = f.ht_name;
    hetong["gd_name"] = f.gd_name;
    hetong["type"] = f.type;
    hetong["zhuangtai"] = f.zhuangtai;
    hetong["kh_name"] = f.kh_name;
    hetong["linkman"] = f.linkman;
    hetong["Tel"] = f.Tel;
    hetong["mobile"] = f.mobile;

    Json::Value& info = body["information"];
    info["bianhao"] = f.bianhao;
    info["creater"] = sender.creater;
    info["PID"] = sender.pid;
    info["userType"] = sender.userType;
    info["pb_num"] = f.pb_num;
    info["nb_num"] = f.nb_num;
    info["proportion"] = f.proportion;
    info["q_time"] = f.q_time;
    info["z_time"] = f.z_time;
    info["sg_site"] = f.sg_site;
    info["changqu"] = f.changqu;
    info["jz_type"] = f.jz_type;
    info["car_type"] = f.car_type;
    info["car_attribute"] = f.car_attribute;
    info["plate"] = f.plate;
    info["caozuoyuan"] = f.caozuoyuan;
    info["remark"] = f.remark;

    Json::Value& yongliao = body["yongliao"];
    yongliao["biaohao"] = f.biaohao;
    yongliao["total"] = f.total;
    yongliao["guliang"] = f.guliang;
    yongliao["distance"] = f.distance;
    yongliao["slump"] = f.slump;
    yongliao["kangshen"] = f.kangshen;
    yongliao["other"] = f.other;
    yongliao["Complete"] = f.Complete;

    body["creater"] = sender.creater;
    body["PID"] = sender.pid;
    body["userType"] = sender.userType;
    root["key"] = sender.key;
    return root;
}

WholeTaskSender SessionSender()
{
    return { g_strCreater, SessionPID(), g_strUserType, g_strKey };
}

WholeTaskFields WholeTaskFromRecords(const TaskRecord& task, const ContractRecord* contract,
    const CustomerRecord* customer, const MarkerRecord& plant, const std::string& distance)
{
    WholeTaskFields f;
    f.ht_num = task.ht_num;
    if (task.remark == "ERP")
        f.ht_name = task.ht_name;
    else if (contract)
        f.ht_name = contract->ht_name;
    if (contract) {
        f.gd_name = contract->gd_id;
        f.type = contract->type;
        f.zhuangtai = contract->state;
    }
    if (customer) {
        f.kh_name = customer->information.name;
        f.linkman = customer->linkman.name;
        f.Tel = customer->linkman.Tel;
        f.mobile = customer->linkman.mobile;
    }
    f.bianhao = task.bianhao;
    f.pb_num = task.pb_num;
    f.nb_num = task.nb_num;
    f.proportion = task.proportion;
    f.q_time = task.q_time;
    f.z_time = task.z_time;
    f.sg_site = task.sg_site;
    f.changqu = plant.id;
    f.jz_type = task.jz_type;
    f.car_type = task.car_type;
    f.car_attribute = task.car_attribute;
    f.plate = task.plate;
    f.caozuoyuan = task.caozuoyuan;
    f.remark = task.remark;
    f.biaohao = task.biaohao;
    f.total = task.total;
    f.guliang = task.guliang;
    f.distance = distance;
    f.slump = task.slump;
    f.kangshen = task.kangshen;
    f.other = task.other;
    f.Complete = task.Complete;
    return f;
}
