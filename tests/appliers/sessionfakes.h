/*
 * Gives the session tests their fakes for the network, the board and the pages, and prints a
 * change value as text when an expectation fails. RecordingPoster notes a request before it
 * answers, takes queued answers from the front and falls back to a plain success; PostAll goes
 * through Post, so both share one record and one queue. TableBoard and TablePages answer from
 * public containers and flags, which a test fills before it calls the session. PrintTo stands in
 * namespace session beside Change because GoogleTest finds it by argument-dependent lookup.
 */
#pragma once

// The session's two seams as tests hold them: a poster that records each
// request and answers it, and a board that knows the icons a table gives.

#include "app/net/postreply.h"
#include "app/session/change.h"
#include "app/session/iconboard.h"
#include "app/session/noticepages.h"
#include "app/session/poster.h"
#include "app/support/jsonutil.h"

#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace session {

// A change value as text, for the failures' messages.
inline void PrintTo(const Change& c, std::ostream* out)
{
    // An empty list prints nothing, so a message shows only what is set. The brackets keep an
    // empty text or one with spaces visible, as in " cards: [T1] [T2]".
    auto list = [out](const char* name, const std::vector<std::string>& texts) {
        if (texts.empty())
            return;
        *out << " " << name << ":";
        for (const std::string& t : texts)
            *out << " [" << t << "]";
    };
    *out << "{";
    list("cards", c.cardsToFill);
    // Indexed by op.kind, so the words must stand in the order of the enumerators of IconOp::Kind.
    // A kind added there needs its word here, or the lookup reads past the array.
    static const char* const kOps[] = { "attach", "restart", "detach", "clear" };
    for (const IconOp& op : c.iconOps)
        *out << " " << kOps[op.kind] << " " << op.key.taskNo << "/" << op.key.vehicleId << "=" << op.phase << ","
             << op.progress << "," << op.nbId << "," << op.finishTime;
    for (const auto& [key, place] : c.iconMoves)
        *out << " icon " << key.taskNo << "/" << key.vehicleId << "=" << place.phase << "," << place.progress;
    for (const auto& [code, cells] : c.monitorRows) {
        *out << " row " << code << ":";
        for (const std::string& cell : cells)
            *out << " [" << cell << "]";
    }
    // Any kind other than Group and Vehicle prints as relabel.
    for (const TreeItem& item : c.treeItems)
        *out << " tree "
             << (item.kind == TreeItem::Group            ? "group "
                        : item.kind == TreeItem::Vehicle ? "vehicle "
                                                         : "relabel ")
             << item.parent << "/" << item.text << "/" << item.prefix;
    list("redraw", c.cardsToRedraw);
    if (c.bStripIdleInPlant)
        *out << " strip-idle-in-plant";
    if (c.bRefillMonitorTree)
        *out << " refill-monitor-tree";
    if (c.bRefillContractTree)
        *out << " refill-contract-tree";
    if (c.bStripPageText)
        *out << " strip-page-text";
    if (c.bLayOutCards)
        *out << " lay-out-cards";
    if (c.bLayOutStrip)
        *out << " strip";
    // The two counters print only when they are not zero, in line with the flags and lists.
    if (c.nAlarms)
        *out << " alarms:" << c.nAlarms;
    if (c.nInfos)
        *out << " infos:" << c.nInfos;
    for (const Announcement& a : c.announcements)
        *out << (a.bClear ? " announce-clear" : " announce [" + a.text + "|" + a.inOutLine + "]");
    list("speech", c.speech);
    list("datagrams", c.datagrams);
    list("sends", c.pushSends);
    for (const AfterBox& box : c.boxesAfter)
        *out << " box " << box.taskNo << ":" << box.text;
    list("notice-boxes", c.noticeBoxes);
    if (c.bRefillCustomerList)
        *out << " refill-customers";
    if (c.bRefillTaskTree)
        *out << " refill-task-tree";
    if (c.bRefillDriverList)
        *out << " refill-drivers";
    if (c.bRelayOutBoard)
        *out << " relayout-board";
    if (c.bRepaintBoard)
        *out << " repaint-board";
    list("card-tips", c.cardTips);
    for (const MarkerNode& node : c.markerNodes)
        *out << " node " << node.scriptId << ":" << node.mode;
    for (const MarkerPageChange& m : c.markerPage)
        *out << " marker-page " << m.id << ":" << m.mode;
    // Unlike list, this repeats the label for each row, so the row boundaries stay visible: two
    // rows of one cell print as " marker-row: [a] marker-row: [b]".
    auto rows = [out](const char* name, const std::vector<std::vector<std::string>>& table) {
        for (const std::vector<std::string>& row : table) {
            *out << " " << name << ":";
            for (const std::string& cell : row)
                *out << " [" << cell << "]";
        }
    };
    rows("customer-row", c.customerRows);
    rows("marker-row", c.markerRows);
    list("plant-combo", c.plantComboEntries);
    for (const RecordItem& item : c.contractItems)
        *out << " contract-item " << item.customer << "/" << item.middle << "/" << item.number;
    for (const RecordItem& item : c.taskItems)
        *out << " task-item " << item.customer << "/" << item.middle << "/" << item.number;
    if (c.bEmptyLoadedPages)
        *out << " empty-loaded-pages";
    *out << " }";
}

} // namespace session

namespace sessiontest {

// What a request asked for: its url's action and its obj/dotype (or the
// plant-arrival notice's dotype alone).
struct Posted {
    // The whole url as Post was given it, not cut down to its action.
    std::string url;
    // Empty, like dotype, when the request has no header object to read it from.
    std::string obj;
    std::string dotype;
    // A copy of the full request, so a test can look into the body after the call has returned.
    Json::Value request;
};

class RecordingPoster final : public session::Poster {
public:
    using session::Poster::Post;
    // Records first and answers second, so a refused or failed post is in posted too. With two
    // answers queued, the first post takes the first, the second the other, and a third gets
    // Accepted(). The using declaration above keeps the base's overloads visible, which this one
    // would hide by its name.
    net::Reply Post(
        const std::string& url, const Json::Value& request, const net::PostOptions& options, std::string) override
    {
        // On a const Json::Value a missing member reads as null and is not inserted, so a request
        // without a header is recorded with empty texts. The isObject test comes first because
        // indexing a string or an array by name throws.
        const Json::Value& header = request.isObject() ? request["header"] : request;
        posted.push_back({ url, header.isObject() ? JsonText(header, "obj") : std::string(),
            header.isObject() ? JsonText(header, "dotype") : std::string(), request });
        if (!answers.empty()) {
            net::Reply reply = std::move(answers.front());
            answers.pop_front();
            return reply;
        }
        (void)options;
        return Accepted();
    }

    // Each request in turn, as Post takes it; those from giveUpFrom on are
    // given up, as when the user ends the wait.
    std::vector<std::optional<net::Reply>> PostAll(
        const std::vector<net::BatchRequest>& requests, int maxParallel, const std::string& countTag) override
    {
        // Noted before the posts and with the full size asked for, so requests given up below
        // still count here.
        batches.push_back({ requests.size(), maxParallel, countTag });
        std::vector<std::optional<net::Reply>> replies;
        for (std::size_t i = 0; i < requests.size(); ++i) {
            // A request given up gets an empty optional and never reaches Post, so it is not in
            // posted and uses up no answer. With giveUpFrom 1 and three requests the result is one
            // reply and two empties, still one entry for each request.
            if (i >= giveUpFrom)
                replies.emplace_back();
            else
                replies.emplace_back(Post(requests[i].url, requests[i].request, requests[i].options));
        }
        return replies;
    }

    // The fields and the raw text say the same, for callers that read either one. A test that
    // needs another body replaces text and keeps the outcome.
    static net::Reply Accepted()
    {
        net::Reply reply;
        reply.outcome = net::Outcome::Success;
        reply.result = "success";
        reply.text = R"({"result":"success","msg":""})";
        return reply;
    }
    // The message goes into strMsg only; the raw text carries the failure without it.
    static net::Reply Refused(const std::string& msg)
    {
        net::Reply reply;
        reply.outcome = net::Outcome::Refused;
        reply.result = "fail";
        reply.strMsg = msg;
        reply.text = R"({"result":"fail"})";
        return reply;
    }

    // The defaulted comparison lets a test check a whole batch in one expectation.
    struct Batch {
        std::size_t count;
        int maxParallel;
        std::string countTag;
        bool operator==(const Batch&) const = default;
    };
    std::vector<Posted> posted;
    // Used up from the front, so a test queues its answers in the order the session will post.
    std::deque<net::Reply> answers;
    std::vector<Batch> batches;
    // The largest std::size_t, which no index reaches, so by default nothing is given up.
    std::size_t giveUpFrom = static_cast<std::size_t>(-1);
};

class TableBoard final : public session::IconBoard {
public:
    // Writes icon only when one is found; on false the caller's value stays as it was. The key
    // needs both parts, so one vehicle can have icons on two tasks at once.
    bool FindIcon(const TaskRecord& task, const std::string& vehicleId, TripIcon& icon) const override
    {
        const auto found = icons.find({ task.bianhao.str(), vehicleId });
        if (found == icons.end())
            return false;
        icon = found->second;
        return true;
    }
    bool HasCard(const TaskRecord& task) const override { return cards.count(task.bianhao.str()) > 0; }

    std::set<std::string> cards; // task numbers

    // Keyed by task number, then vehicle id.
    std::map<std::pair<std::string, std::string>, TripIcon> icons;
};

// The pages as a table gives them: the records the forms edit, what the
// customer list shows, the driver list's rows, the board's sort and whether
// a card can be made.
class TablePages final : public session::NoticePages {
public:
    // A type without an entry gives an empty string, the same as an entry that holds one.
    std::string EditedRecord(const std::string& type) const override
    {
        const auto it = edited.find(type);
        return it == edited.end() ? std::string() : it->second;
    }
    bool CustomerListed(const CustomerRecord&) const override { return bCustomerListed; }
    bool CustomerRowShown(const std::string& number) const override { return shownCustomers.count(number) > 0; }
    // Hands out the table's own rows, so what the session writes through the pointer can be read
    // in drivers afterwards. With bDriverPage false it gives null.
    DriverRows* DriverList() override { return bDriverPage ? &drivers : nullptr; }
    int BoardSortOrder() const override { return nSort; }
    // Notes the task number before it answers, so cardsMade lists the attempts, including those
    // answered with false.
    bool MakeTaskCard(TaskRecord& task) override
    {
        cardsMade.push_back(task.bianhao.str());
        return bCardsMade;
    }

    std::map<std::string, std::string> edited;
    bool bCustomerListed = true;
    std::set<std::string> shownCustomers;
    bool bDriverPage = true;
    DriverRows drivers;
    int nSort = 1;
    bool bCardsMade = true;
    std::vector<std::string> cardsMade;
};

} // namespace sessiontest
