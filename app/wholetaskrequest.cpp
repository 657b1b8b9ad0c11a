/*
 * Copies the fields of a task form and the data of its sender into one JSON request with a header,
 * a body of three groups and a key. Values are passed on as they are, without any check, so
 * validation is up to the caller.
 */
#include "app/wholetaskrequest.h"

Json::Value BuildWholeTaskRequest(const WholeTaskFields& f, const std::string& dotype, const WholeTaskSender& sender)
{
    // A default Json::Value is null and becomes an object at the first access by key. The
    // references taken below stay valid while further keys are added beside them.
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
    // Not to be confused with "biaohao" in the yongliao group: the two keys differ by one letter
    // and come from different fields.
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

    // The sender's three values appear here a second time, directly in the body as well as under
    // "information"; a change to one place must be made in both.
    body["creater"] = sender.creater;
    body["PID"] = sender.pid;
    body["userType"] = sender.userType;
    root["key"] = sender.key;
    return root;
}
