/*
 * Turns the JSON body of one transport note into a plain TaskNoteDoc through the reply:: member
 * readers, and tells from a document's root whether it marks an error instead of a note.
 */
#include "rules/tasknotes.h"

#include "app/model/replydocs.h"

namespace tasknotes {

TaskNoteDoc ReadTaskNoteDoc(const Json::Value& body)
{
    TaskNoteDoc doc;
    doc.bianhao = reply::TextMember(body, "bianhao");
    doc.fangliang = reply::IntMember(body, "fangliang");
    doc.tuiliao = reply::NumberMember(body, "tuiliao");
    doc.flag = reply::IntMember(body, "flag");
    doc.vehicleid = reply::TextMember(body, "vehicleid");
    doc.rwdID = reply::TextMember(body, "rwdID");
    doc.ht_name = reply::TextMember(body, "ht_name");
    doc.kh_name = reply::TextMember(body, "kh_name");
    doc.cq_name = reply::TextMember(body, "cq_name");
    doc.gd_name = reply::TextMember(body, "gd_name");
    doc.creatertime = reply::TextMember(body, "creatertime");
    doc.biaohao = reply::TextMember(body, "biaohao");
    doc.driverName = reply::TextMember(body, "driverName");
    return doc;
}

bool IsErrorDocument(const Json::Value& root)
{
    // JsonCpp allows find() only on an object or null, so an array or a plain value is turned away
    // first.
    if (!root.isObject())
        return false;
    const Json::Value* result = root.find("result", "result" + 6);
    return result && result->isString() && result->asString() == "failed";
}

} // namespace tasknotes
