/*
 * Gets the replies that the notice appliers work from, ahead of time where possible. NoticeFetchOf
 * turns a notice element into the fetch its handling will need, Prefetch posts a batch of these
 * and keeps the results by index, and Fetch hands a kept result out once or posts on the spot when
 * none matches. Prefetch therefore has to run before the elements are applied.
 */
#include "app/session/noticefetches.h"

#include "app/model/changenotice.h"
#include "app/net/changefetchrequest.h"
#include "app/net/secretmask.h"
#include "app/net/session.h"
#include "app/support/logs.h"

#include <exception>
#include <utility>

namespace session {

namespace {

// The fetches of one notice made at one time.
constexpr int kNoticeFetchesAtOnce = 4;

} // namespace

std::optional<NoticeFetch> NoticeFetchOf(const Json::Value& element)
{
    ChangeNoticeItem item;
    try {
        item = ReadChangeNoticeItem(element);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (item.creater != g_strCreater)
        return std::nullopt;
    // Deleted clients, tasks and drivers need no fetch, but a contract does: ApplyContractNotice
    // fetches even after deleting.
    const bool del = item.dotype == "del";
    // The first three values must equal what the applier passes to Fetch, or the kept reply is not
    // found and the record is posted for again.
    if (item.type == "client" && !del)
        return NoticeFetch { "kehuguanli", "5", item.id, g_strClientUrl, "UpDataClient" };
    if (item.type == "contract")
        return NoticeFetch { "hetongguanli", "5", item.id, g_strClientUrl, "UpDataPact" };
    if ((item.type == "taskConcrete" && !del) || (item.type == "tuiliao" && !item.id.empty()))
        return NoticeFetch { "renwudanguanli", "5", item.id, g_strClientUrl, "UpDataTask" };
    if (item.type == "driver" && !del)
        return NoticeFetch { "driver", "5", item.id, g_strScheduleUrl, "UpDataDriver" };
    if (item.type == "vehicle")
        return NoticeFetch { "SetState", "3", item.id, g_strClientUrl, {} };
    return std::nullopt;
}

bool NoticeFetches::Prefetch(std::vector<NoticeFetch> fetches)
{
    std::vector<net::BatchRequest> requests;
    for (const NoticeFetch& fetch : fetches) {
        net::BatchRequest request;
        request.url = fetch.url;
        request.request = MakeChangeFetchRequest(fetch.obj, fetch.dotype, fetch.id);
        request.options.form = net::ReplyForm::Text;
        request.options.requestTag = fetch.tag;
        requests.push_back(std::move(request));
    }
    std::vector<std::optional<net::Reply>> replies = m_poster.PostAll(requests, kNoticeFetchesAtOnce, "正在更新");
    int nCame = 0;
    for (std::size_t i = 0; i < fetches.size(); ++i) {
        // Replies line up with requests by index; a missing one marks its fetch as given up.
        if (i >= replies.size() || !replies[i]) {
            fetches[i].givenUp = true;
            continue;
        }
        // A failed post counts as come but keeps no reply. Of 5 fetches with 3 texts, 1 failure
        // and 1 missing, nCame is 4 and the result is false. An empty batch gives true.
        ++nCame;
        if (replies[i]->outcome != net::Outcome::PostFailed)
            fetches[i].reply = std::move(replies[i]->text);
    }
    // Read before the move, which leaves fetches with unspecified contents.
    const std::size_t total = fetches.size();
    m_fetches = std::move(fetches);
    if (nCame == static_cast<int>(total))
        return true;
    WriteTraceLog("change notice: 取消, " + std::to_string(nCame) + " of " + std::to_string(total)
        + " fetches applied, the rest dropped");
    return false;
}

bool NoticeFetches::GivenUp(std::size_t index) const
{
    // Taken fetches stay in the vector, so indexes keep the order given to Prefetch. An index past
    // the end counts as not given up.
    return index < m_fetches.size() && m_fetches[index].givenUp;
}

std::optional<std::string> NoticeFetches::Fetch(const std::string& obj, const std::string& dotype,
    const std::string& id, const std::string& url, const std::string& tag, bool bTraceReply)
{
    // Made already with the others of the notice.
    for (NoticeFetch& fetch : m_fetches) {
        // Url and tag are not compared. Two equal elements in one notice each take their own
        // entry, because a taken one is passed over.
        if (fetch.taken || fetch.obj != obj || fetch.dotype != dotype || fetch.id != id)
            continue;
        fetch.taken = true;
        if (fetch.reply && bTraceReply)
            WriteTraceLog(tag + MaskSecrets(*fetch.reply));
        // A kept fetch that failed or was given up returns none here and is not posted again.
        return std::move(fetch.reply);
    }
    net::PostOptions options;
    options.form = net::ReplyForm::Text;
    options.requestTag = tag;
    net::Reply reply = m_poster.Post(url, MakeChangeFetchRequest(obj, dotype, id), options);
    if (reply.outcome == net::Outcome::PostFailed)
        return std::nullopt;
    if (bTraceReply)
        WriteTraceLog(tag + MaskSecrets(reply.text));
    return std::move(reply.text);
}

} // namespace session
