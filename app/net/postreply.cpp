/*
 * Turns JSON requests into posted text and what comes back into Reply values. Post handles one
 * request and PostAll a batch; both go through RequestText on the way out and TakeReply on the way
 * back, so a batched reply is formed just as a single one. Only the Document form is parsed, by
 * ReadReply; for the other forms the outcome tells no more than whether the post went through.
 */
#include "app/net/postreply.h"

#include "app/model/replydocs.h"
#include "app/net/request.h"
#include "app/net/secretmask.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"
#include "app/support/textutil.h"

namespace net {

namespace {

// The request's text as it is posted, traced under its tag.
std::string RequestText(const Json::Value& request, const PostOptions& options)
{
    std::string text = options.compact ? WriteFastJson(request) : WriteStyledJson(request);
    // Traced before the conversion below, so the log gets the writer's text and not the posted
    // UTF-8 bytes.
    if (!options.requestTag.empty())
        WriteTraceLog(options.requestTag + MaskSecrets(text));
    AnsiToUtf8(text);
    return text;
}

// The reply taken as options say.
Reply TakeReply(bool posted, std::string raw, const PostOptions& options)
{
    if (options.form == ReplyForm::Documents)
        raw = ConvertReplyDocuments(raw);
    else if (options.form != ReplyForm::Utf8Documents)
        Utf8ToAnsi(raw); // converted where it is: a large reply is not held twice
    Reply reply;
    // A failed post skips the parser; its empty text would otherwise come out as Unparsable
    // instead of PostFailed.
    if (posted && options.form == ReplyForm::Document)
        reply = ReadReply(raw);
    else
        reply.outcome = posted ? Outcome::Success : Outcome::PostFailed;
    // Set after ReadReply, which hands back a whole new Reply: text and traced set earlier would
    // be overwritten.
    reply.text = std::move(raw);
    reply.traced = options.trace;
    return reply;
}

} // namespace

Reply Post(const std::string& url, const Json::Value& request, const PostOptions& options, std::string room)
{
    const std::string text = RequestText(request, options);
    std::string raw = std::move(room);
    raw.clear();
    const bool posted
        = HttpPost(url, text, raw, options.trace, options.waitTag.empty() ? RequestWaitTag(request) : options.waitTag);
    return TakeReply(posted, std::move(raw), options);
}

std::vector<std::optional<Reply>> PostAll(
    const std::vector<BatchRequest>& requests, int maxParallel, const std::string& countTag)
{
    std::vector<PostJob> jobs(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        jobs[i].url = requests[i].url;
        jobs[i].body = RequestText(requests[i].request, requests[i].options);
        jobs[i].trace = requests[i].options.trace;
    }
    PostWait wait;
    wait.tag = countTag;
    wait.counted = true;
    HttpPostMany(jobs, maxParallel, wait);
    // Slots start empty and share their index with requests and jobs. A job given up leaves its
    // slot empty, while one that failed gets a Reply with PostFailed.
    std::vector<std::optional<Reply>> replies(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i)
        if (!jobs[i].givenUp)
            replies[i] = TakeReply(jobs[i].ok, std::move(jobs[i].reply), requests[i].options);
    return replies;
}

Reply ReadReply(const std::string& text)
{
    Reply reply;
    if (!ParseJson(text, reply.doc) || !reply.doc.isObject()) {
        reply.outcome = Outcome::Unparsable;
        // A document that holds no members: its result cannot be read.
        reply.bReadFailed = !reply.doc.isNull();
        return reply;
    }
    // Each member is read by itself: a sender that decides by the result
    // alone still has it where the msg is no text.
    bool bRead = true;
    try {
        reply.strMsg = JsonText(reply.doc, "msg");
    } catch (const Json::Exception& e) {
        bRead = false;
        reply.strReadError = e.what();
    }
    try {
        reply.result = JsonText(reply.doc, "result");
    } catch (const Json::Exception& e) {
        bRead = false;
        // When both members fail, this replaces the msg's reason: the result's is the one kept.
        reply.strReadError = e.what();
    }
    if (bRead) {
        // bRead still true means the assignment above took place, so result holds a value here.
        // The match is exact: "Success" or a missing result counts as Refused.
        reply.outcome = *reply.result == "success" ? Outcome::Success : Outcome::Refused;
    } else {
        reply.outcome = Outcome::Unparsable;
        reply.bReadFailed = true;
    }
    return reply;
}

const std::string& Reply::ReadMsg() const
{
    // Static because a reference is returned: it must outlive the call.
    static const std::string kNone;
    return outcome == Outcome::Success || outcome == Outcome::Refused ? strMsg : kNone;
}

std::vector<std::string_view> Reply::Documents() const
{
    // The views point into text, so they hold only while this Reply lives and its text is
    // unchanged.
    return reply::SplitDocuments(text);
}

} // namespace net
