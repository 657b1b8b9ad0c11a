#pragma once

// The one road of every request: Post writes the request, converts it to
// UTF-8, posts it (HttpPost: the caller waits in the guarded loop) and
// hands back one Reply, read for its result and msg or kept as the several
// documents it carries.

#include "app/net/httppost.h"

#include <json/json.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

// What became of a request.
enum class Outcome {
    PostFailed, // no reply
    Unparsable, // a reply that is no JSON
    Refused, // result other than "success"; msg holds the reply's msg
    Success, // result "success"; for a reply not read (Text, documents): posted
};

// How a reply is taken.
enum class ReplyForm {
    // One document, converted back whole and read for its result and msg.
    Document,
    // One document, converted back whole and not read: the caller reads it
    // as its own kind (a large reply is not parsed twice).
    Text,
    // Several documents, CR LF between them, each converted back by itself
    // (ConvertReplyDocuments): a document that is not UTF-8 is left out and
    // traced, the others cost nothing. Not read for a result.
    Documents,
    // Several documents kept as they came (UTF-8): the caller checks or
    // converts each where it is, so that a large reply is not held twice.
    // Not read for a result.
    Utf8Documents,
};

struct PostOptions {
    ReplyForm form = ReplyForm::Document;
    bool compact = false; // the one-line writer instead of the styled one
    ReplyTrace trace = ReplyTrace::Lines;
    // When set, the request is traced before it is posted: the tag, then the
    // request's text with secret values masked.
    std::string requestTag {};
    // The request's name in the wait box; empty: the name its obj and
    // dotype give (RequestWaitTag).
    std::string waitTag {};
};

struct Reply {
    Outcome outcome = Outcome::PostFailed;
    std::string strMsg;
    Json::Value doc;
    // Unparsable only: the reply is JSON, but reading its result or msg
    // failed (a document that is no object, or a member that is no text);
    // strReadError holds the reader's reason where a member was no text.
    bool bReadFailed = false;
    std::string strReadError;
    // The result's text where the reply is an object and its result is text
    // (missing: empty), whatever became of its msg.
    std::optional<std::string> result;
    // The reply's text: converted back, or for Utf8Documents as it came;
    // empty after a failed post.
    std::string text;
    // How the post traced the reply: its lines, or only its size where the
    // caller traces each document itself.
    ReplyTrace traced = ReplyTrace::Lines;

    // The msg where the reply's result and msg were both read (Success,
    // Refused); empty for a reply that could not be read.
    const std::string& ReadMsg() const;
    // The documents of text, cut at each CR LF (empty lines kept).
    std::vector<std::string_view> Documents() const;
};

// Reads a reply's result and msg (its text already converted back).
Reply ReadReply(const std::string& text);

// Posts a request and takes the reply as options say. The reply's text is
// made in room (its text given up, its storage kept), so that a caller that
// posts large replies again and again need not grow a new one each time.
Reply Post(const std::string& url, const Json::Value& request, const PostOptions& options = {}, std::string room = {});

// One request of several posted together.
struct BatchRequest {
    std::string url;
    Json::Value request;
    PostOptions options;
};

// Posts the requests, at most maxParallel at a time, under one wait whose
// box counts them ("countTag n/total"). A reply for each, in their order;
// none for a request given up when the user ended the wait.
std::vector<std::optional<Reply>> PostAll(
    const std::vector<BatchRequest>& requests, int maxParallel, const std::string& countTag);

} // namespace net
