// The simulated server's side of a client's session upkeep: the HTTP login
// and logout and the automatic receipts of finished tasks.
#include "sim/documents.h"
#include "sim/recordactions.h"

#include <algorithm>

namespace sim {

// Closes a finished task: it is refused while a transport note still carries its number, otherwise
// it is recorded as finished, removed and announced to the desks as a deletion.
HttpReply RecordActions::ReceiptTask(const Json::Value& body)
{
    const std::string taskNo = TextOf(body["rwd_ID"]);
    auto task
        = std::find_if(m_plant.tasks.begin(), m_plant.tasks.end(), [&](const Task& t) { return t.bianhao == taskNo; });
    if (task == m_plant.tasks.end())
        return HttpReply::Refusal("任务单不存在");
    const bool running = std::any_of(
        m_plant.notes.begin(), m_plant.notes.end(), [&](const TransportNote& n) { return n.rwdID == taskNo; });
    if (running)
        return HttpReply::Refusal("任务单还有车辆未回厂");
    // Must come before the erase: the iterator refers to the task inside the vector and is invalid
    // afterwards.
    RecordFinished(*task);
    m_plant.tasks.erase(task);
    NotifyChange("taskConcrete", "del", taskNo);
    return HttpReply::Success();
}

HttpReply RecordActions::Login(const Json::Value& body)
{
    const Account* account = m_plant.FindAccount(TextOf(body["name"]));
    Json::Value doc;
    // An unknown name and a wrong password get the same answer. The HTTP status stays 200, so a
    // client has to read the result in the document.
    if (!account || account->password != TextOf(body["pass"])) {
        doc = Result("failure", "用户名或密码错误");
        doc["body"]["result"] = "failure";
        doc["body"]["msg"] = "用户名或密码错误";
        return { 200, FastWrite(doc) };
    }
    doc = Result("success");
    doc["key"] = m_sessions.Open(account->name);
    Json::Value& b = doc["body"];
    b["result"] = "success";
    b["msg"] = "";
    b["creater"] = account->creater;
    b["PID"] = account->PID;
    b["userType"] = account->userType;
    b["userid"] = account->userid;
    return { 200, FastWrite(doc) };
}

// The session to end is found by the key in "msg" alone. The name only chooses the "creater" sent
// back, and a key that is not open still gets a success.
HttpReply RecordActions::Logout(const Json::Value& body)
{
    const Account* account = m_plant.FindAccount(TextOf(body["name"]));
    const std::string key = TextOf(body["msg"]);
    m_sessions.Close(key);
    Json::Value doc = Result("success");
    doc["creater"] = account ? account->creater : TextOf(body["name"]);
    return { 200, FastWrite(doc) };
}

} // namespace sim
