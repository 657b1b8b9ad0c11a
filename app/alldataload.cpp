// The full load's and the reload's run over one "alldata" reply: the
// documents read on a worker, applied on the windows' thread a slice at a
// time, and what they changed shown.

#include "app/alldataload.h"

#include "app/model/loadrules.h"
#include "app/net/request.h"
#include "app/net/session.h"
#include "app/presenter.h"
#include "app/session/alldataapplier.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"
#include "kit/gbk.h"
#include "kit/guardedwait.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

// One run of a load over the reply's documents: the full load (Fresh, with
// the rows, tree items and combo entries that show the records) or the
// reload (Update: records only, besides the cards and icons). The session
// writes the records; the presenter shows what they changed.
class AllDataLoad {
public:
    AllDataLoad(Presenter& presenter, session::NoticePages& pages, int& taskCount, LoadPolicy policy)
        : m_presenter(presenter)
        , m_applier(policy, pages, presenter, taskCount)
    {
        m_presenter.BeginLoad();
    }

    ~AllDataLoad()
    {
        Flush();
        m_presenter.EndLoad();
    }
    AllDataLoad(const AllDataLoad&) = delete;
    AllDataLoad& operator=(const AllDataLoad&) = delete;

    // The document's rows wait for their lists; the rest of what it
    // changed is shown at once, so that the next documents find the cards'
    // icons as they are.
    void Apply(const reply::AllDataDoc& doc, std::string_view line)
    {
        session::Change change;
        m_applier.Apply(doc, line, change);
        MoveRows(change.customerRows, m_rows.customerRows);
        MoveRows(change.markerRows, m_rows.markerRows);
        if (!change.Empty())
            m_presenter.Show(change);
        if (m_rows.customerRows.size() >= kRowsPerFlush || m_rows.markerRows.size() >= kRowsPerFlush)
            Flush();
    }

    // The rows so far into their lists, in one change of each.
    void Flush() { m_presenter.Show(m_rows); }

private:
    // Rows wait for their list in runs of this many at most: the texts of
    // thousands of rows are not held twice, as row texts and list items.
    static constexpr std::size_t kRowsPerFlush = 512;

    static void MoveRows(std::vector<std::vector<std::string>>& from, std::vector<std::vector<std::string>>& to)
    {
        for (std::vector<std::string>& row : from)
            to.push_back(std::move(row));
        from.clear();
    }

    Presenter& m_presenter;
    session::AllDataApplier m_applier;
    session::Change m_rows; // the rows waiting for their lists
};

} // namespace

net::Reply PostAllData(std::string room)
{
    const Json::Value request
        = MakeRequest("alldata", "1", Json::Value(Json::objectValue), kSessionMembers | kWithUserId | kWithKey);
    // The reply is checked line by line: a line that is not UTF-8 costs only
    // itself. Each line is traced as it is applied.
    net::PostOptions options;
    options.form = net::ReplyForm::Utf8Documents;
    options.trace = ReplyTrace::SizeOnly;
    return net::Post(g_strClientUrl, request, options, std::move(room));
}

namespace {

// A document of the reply as the worker read it.
struct ReadDocument {
    std::string_view line; // as it is in the reply; empty when not UTF-8
    std::optional<reply::AllDataDoc> doc; // none: empty, not JSON, or failed
    bool failed = false; // its reading threw: traced "catch"
};

// What the worker hands over, batch by batch.
struct ReadDocuments {
    std::mutex mutex;
    std::condition_variable taken; // a batch was taken: the worker may read on
    std::deque<std::vector<ReadDocument>> batches;
    bool done = false;
    std::function<void()> wake;
    void Wake()
    {
        if (wake)
            wake();
    }
};

// A batch of this many documents goes to the windows' thread at once; the
// worker reads at most this many batches ahead.
constexpr std::size_t kReadBatch = 256;
constexpr std::size_t kBatchesAhead = 4;
// The windows' thread applies documents for about this long before it
// handles its events again.
constexpr auto kApplySlice = std::chrono::milliseconds(8);

ReadDocument ReadOneDocument(std::string_view cut, Json::Value& root)
{
    ReadDocument read;
    // A line that is not UTF-8 is taken as empty. The line is read where it
    // is in the reply, which outlives the load.
    read.line = kit::IsValidUtf8(cut) ? cut : std::string_view();
    try {
        // The line is UTF-8 (checked above) or empty: it goes to the parser
        // as it is, without a second check.
        if (read.line.find_first_not_of(" \t\r\n") == std::string::npos || !ParseJson(read.line, root))
            return read;
        read.doc = reply::ReadAllDataDoc(root);
    } catch (const std::exception&) {
        read.failed = true;
    }
    return read;
}

void ApplyOneDocument(const ReadDocument& read, AllDataLoad& load)
{
    WriteTraceLog("askall", read.line);
    if (read.failed) {
        WriteTraceLog("catch", read.line);
        return;
    }
    if (!read.doc)
        return;
    try {
        load.Apply(*read.doc, read.line);
    } catch (const std::exception&) {
        // The document ends where it failed; the load goes on.
    }
}

// Hands each document of the reply to the load, in order. The documents are
// read (cut, checked, parsed) on a worker while this thread applies those
// read already, a slice at a time, in the guarded loop: the windows answer
// meanwhile, and nothing else of the program runs.
void ApplyDocuments(const net::Reply& reply, AllDataLoad& load)
{
    // A trace line or more for each of thousands of documents: written to
    // the file together.
    const LogBatch logBatch;
    auto state = std::make_shared<ReadDocuments>();
    std::thread worker([state, &reply] {
        Json::Value root;
        std::vector<ReadDocument> batch;
        auto hand = [&](bool last) {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->taken.wait(lock, [&] { return state->batches.size() < kBatchesAhead; });
            if (!batch.empty())
                state->batches.push_back(std::exchange(batch, {}));
            state->done = last;
            state->Wake();
        };
        for (std::string_view cut : reply.Documents()) {
            batch.push_back(ReadOneDocument(cut, root));
            if (batch.size() >= kReadBatch)
                hand(false);
        }
        hand(true);
    });
    std::vector<ReadDocument> applying;
    std::size_t next = 0;
    bool finished = false;
    auto step = [&] {
        const auto until = std::chrono::steady_clock::now() + kApplySlice;
        for (;;) {
            if (next == applying.size()) {
                const std::lock_guard<std::mutex> lock(state->mutex);
                if (state->batches.empty()) {
                    finished = state->done;
                    return;
                }
                applying = std::move(state->batches.front());
                state->batches.pop_front();
                state->taken.notify_one();
                next = 0;
            }
            ApplyOneDocument(applying[next++], load);
            if (std::chrono::steady_clock::now() >= until) {
                // More is left: the loop turns once before the next slice.
                const std::lock_guard<std::mutex> lock(state->mutex);
                state->Wake();
                return;
            }
        }
    };
    kit::WaitGuarded({
        .text = [] { return std::string("加载数据"); },
        .finished = [&] { return finished; },
        .setWake =
            [&state](std::function<void()> wake) {
                const std::lock_guard<std::mutex> lock(state->mutex);
                state->wake = std::move(wake);
            },
        .step = step,
        .cancellable = false,
    });
    worker.join();
    load.Flush();
}

} // namespace

void ApplyAllData(
    const net::Reply& reply, Presenter& presenter, session::NoticePages& pages, int& taskCount, LoadPolicy policy)
{
    AllDataLoad load(presenter, pages, taskCount, policy);
    ApplyDocuments(reply, load);
}
