/*
 * Holds a table of requests with the shape each must have, and checks a request against its row.
 * FindCatalogueEntry picks the row by obj, dotype, whether dotype is sent as a number, and path;
 * CheckRequest then compares the key and the body with it, using BodyMembers to split the row's
 * member list. That list is one text of blank-separated dotted paths, where "#" marks a number and
 * "?" an optional member. The table is constant, so the functions share no changing state.
 */
#include "sim/catalogue.h"

namespace sim {
namespace {

// The two paths a table row can name, shortened to keep the rows readable.
constexpr std::string_view C = kClientPath;
constexpr std::string_view S = kSchedulePath;

// The session members that nearly every request carries in its body.
#define SESSION "creater PID userType"
// A fetch after a change notice.
#define FETCH "creater PID userType id"
// The driver permission check and delete; the add and update add flag.
#define DRIVER "driverID name vehicleID bodyID licenceNum phoneNum userid " SESSION

// A customer's save: its number, information, contact and person in charge.
#define CUSTOMER                                                                                                       \
    "number.number number.creater number.PID number.userType"                                                          \
    " information.name information.type information.city information.addr information.huidan"                          \
    " information.jiesuan information.youbian information.xinyu information.fax information.remark"                    \
    " linkman.name linkman.Tel linkman.mobile linkman.job linkman.email"                                               \
    " fuzeren.name fuzeren.Tel fuzeren.mobile"

// A contract's save: its numbers, information and customer.
#define CONTRACT                                                                                                       \
    "hetonghao.bianhao hetonghao.creater hetonghao.PID hetonghao.userType hetonghao.nb_num"                            \
    " information.ht_name information.gd_id information.q_time information.z_time information.type"                    \
    " information.fuzeren information.Tel information.mobile information.state information.jingbanren"                 \
    " information.remark kehu.kh_num kehu.name kehu.type kehu.huidan kehu.jiesuan kehu.linkman kehu.Tel"               \
    " kehu.mobile"

// The whole task, saved by the task sheet and the route-length update.
#define TASK                                                                                                           \
    "hetong.ht_num hetong.ht_name hetong.gd_name hetong.type hetong.zhuangtai hetong.kh_name hetong.linkman"           \
    " hetong.Tel hetong.mobile information.bianhao information.creater information.PID information.userType"           \
    " information.pb_num information.nb_num information.proportion information.q_time information.z_time"              \
    " information.sg_site information.changqu information.jz_type information.car_type"                                \
    " information.car_attribute information.plate information.caozuoyuan information.remark"                           \
    " yongliao.biaohao yongliao.total yongliao.guliang yongliao.distance yongliao.slump yongliao.kangshen"             \
    " yongliao.other yongliao.Complete"

// obj, dotype, sent as a number, address, key, body members.
constexpr CatalogueEntry kCatalogue[] = {
    { "login", "1", false, C, false, "name pass" },
    { "login", "2", false, C, false, "name msg" }, // the key travels in body msg
    { "alldata", "1", false, C, true, SESSION " userid" },
    { "kehuguanli", "1", true, C, true, CUSTOMER " " SESSION },
    { "kehuguanli", "2", true, C, true, CUSTOMER " " SESSION },
    { "kehuguanli", "3", false, C, true, "number " SESSION },
    { "kehuguanli", "4", false, C, true, "number " SESSION },
    { "kehuguanli", "5", false, C, true, FETCH },
    { "hetongguanli", "1", true, C, true, CONTRACT " " SESSION },
    { "hetongguanli", "2", true, C, true, CONTRACT " " SESSION },
    { "hetongguanli", "3", true, C, true, "number " SESSION },
    { "hetongguanli", "4", false, C, true, "number " SESSION },
    { "hetongguanli", "5", false, C, true, FETCH },
    { "renwudanguanli", "1", false, C, true, TASK " " SESSION },
    { "renwudanguanli", "2", false, C, true, TASK " " SESSION },
    { "renwudanguanli", "3", false, C, true, "number " SESSION },
    { "renwudanguanli", "4", false, C, true, "number " SESSION },
    { "renwudanguanli", "5", false, C, true, FETCH },
    { "biaozhu", "3", false, C, true, "number type userid " SESSION },
    { "biaozhu", "4", false, C, true, "#competence number " SESSION },
    { "biaozhu", "5", false, C, true, FETCH },
    { "driver", "1", false, S, false, "flag " DRIVER },
    { "driver", "2", false, S, false, "flag " DRIVER },
    { "driver", "3", false, S, false, DRIVER },
    { "driver", "4", false, S, false, DRIVER },
    { "driver", "5", false, S, true, FETCH },
    { "SetState", "1", false, C, true, "carID state userid " SESSION },
    // The vehicle page sends flag, the vehicle edit dialog does not.
    { "SetState", "2", false, C, true, "groupName carName state carID nbID decideCount carType ?flag " SESSION },
    { "SetState", "3", false, C, true, "carID " SESSION },
    { "yunshuguanli", "1", false, C, true, "rwdID carID fangliang biaohao cq_name gd_name userid driverID " SESSION },
    { "task_concrte", "1", false, S, true, "rwd_ID " SESSION },
    { "task_concrte", "2", false, S, true, "rwd_ID " SESSION },
    { "tuiliao", "1", false, S, false, "rwdID scheduID tuiliao userid #vhcID " SESSION },
    { "schedule", "1", false, S, true, "carID " SESSION },
    { "schedule", "2", false, S, true, "carID " SESSION },
    { "vehicleDel", "1", false, S, true, "vhcid " SESSION },
    { "sorttime", "1", false, S, true, "carID sorttime " SESSION },
    { "markTime", "1", false, S, false, "PID creater vhcid usertype" }, // the user type in lower case
    { "taskFinish", "1", false, S, false, "begtime endtime " SESSION },
    { "huidanhuigun", "2", false, S, false, "id " SESSION },
    { "returnTime", "1", false, S, false, "carID userid creater finishtime PID" },
    { "udphelp", "1", false, S, false, "PID mark time vhcid" },
    { "StateData", "1", false, C, false, "creater userid vhcid PID" },
};

#undef SESSION
#undef FETCH
#undef DRIVER
#undef TASK
#undef CONTRACT
#undef CUSTOMER

} // namespace

// All four parts have to match. "kehuguanli" with dotype 1 sent as a number is found on
// kClientPath, but the same dotype sent as text, or on kSchedulePath, gives nullptr. The pointer
// leads into the constant table and stays valid for the whole run.
const CatalogueEntry* FindCatalogueEntry(
    std::string_view obj, std::string_view dotype, bool dotypeIsNumber, std::string_view path)
{
    for (const CatalogueEntry& entry : kCatalogue) {
        if (entry.obj == obj && entry.dotype == dotype && entry.number == dotypeIsNumber && entry.path == path)
            return &entry;
    }
    return nullptr;
}

// Copies of the rows in table order; changing them leaves the table as it was.
std::vector<CatalogueEntry> CatalogueEntries()
{
    return { std::begin(kCatalogue), std::end(kCatalogue) };
}

// A list "rwdID #vhcID ?flag" gives three members: rwdID a required text, vhcID a required number
// and flag an optional text, each path without its mark.
std::vector<BodyMember> BodyMembers(const CatalogueEntry& entry)
{
    std::vector<BodyMember> members;
    std::string_view rest = entry.members;
    while (!rest.empty()) {
        const std::size_t blank = rest.find(' ');
        std::string_view word = rest.substr(0, blank);
        // The last word has no blank after it; without this case npos + 1 would wrap to 0 and the
        // loop would read the same word for ever.
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
        if (word.empty())
            continue;
        BodyMember member;
        // The conditional picks which of the two flags to set, so the marks may stand in either
        // order or together, as in "#?x".
        for (; !word.empty() && (word.front() == '#' || word.front() == '?'); word.remove_prefix(1))
            (word.front() == '#' ? member.number : member.optional) = true;
        member.path = std::string(word);
        members.push_back(std::move(member));
    }
    return members;
}

// Returns the first problem as a message, or an empty text when the request fits. Members are
// checked in table order, and body members the row does not list are not reported. The request
// must be an object or null, since JsonCpp refuses member access on other types.
std::string CheckRequest(const CatalogueEntry& entry, const Json::Value& request)
{
    if (!entry.key && request.isMember("key"))
        return "不应携带字段：key";
    // On a const value a missing member reads as null, so an absent body and a body of the wrong
    // type both end in the message below.
    const Json::Value& body = request["body"];
    if (!body.isObject())
        return "缺少字段：body";
    for (const BodyMember& member : BodyMembers(entry)) {
        const Json::Value* value = &body;
        // A view into member.path, whose vector the range-for keeps alive until the loop ends.
        std::string_view rest = member.path;
        std::string walked;
        while (!rest.empty()) {
            const std::size_t dot = rest.find('.');
            const std::string name(rest.substr(0, dot));
            rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
            walked += walked.empty() ? name : "." + name;
            // JsonCpp's find() needs an object. For "number.number" with a text in body.number,
            // the first round finds the text, and the second stops here and cuts walked back to
            // "number", the part that is wrong. The body itself was checked above, so walked holds
            // a dot whenever this fails.
            if (!value->isObject())
                return "字段类型错误：" + walked.substr(0, walked.rfind('.')) + "（应为对象）";
            value = value->find(name.data(), name.data() + name.size());
            if (!value)
                break;
        }
        // Null when the walk broke off at any depth. The message names the full path, so a missing
        // information object is reported by its first listed member, such as information.name.
        if (!value) {
            // Optional covers absence only: a "?flag" that is present must still be a text.
            if (member.optional)
                continue;
            return "缺少字段：" + member.path;
        }
        // A number is a JSON integer or real; true and false are not.
        const bool fits = member.number ? value->isNumeric() && !value->isBool() : value->isString();
        // A member present as JSON null fits neither kind, so it is reported as a wrong type and
        // not as missing.
        if (!fits)
            return "字段类型错误：" + member.path + (member.number ? "（应为数字）" : "（应为文本）");
    }
    return {};
}

} // namespace sim
