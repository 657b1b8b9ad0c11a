#pragma once

// What a sender says when its request does not succeed: for each outcome
// other than success, nothing, a text of its own, or a text followed by the
// reply's msg. PostOrSay (app/postorsay.h) shows it in a box.

#include "app/net/postreply.h"

#include <optional>
#include <string>

namespace net {

class Say {
public:
    // Nothing is said.
    static Say Nothing();
    // The text as it stands.
    static Say Text(std::string text);
    // The text, then the reply's msg as far as it was read (also where the
    // result beside it could not be).
    static Say TextThenMsg(std::string text);
    // The reply's msg alone, as far as it was read.
    static Say ReplyMsg();
    // The text, then the msg only where the reply's result and msg were
    // both read (Reply::ReadMsg).
    static Say TextThenReadMsg(std::string text);
    // The msg where the result and msg were both read and the msg is not
    // empty; otherwise the fallback.
    static Say ReadMsgOr(std::string fallback);

    // The same, in a box under this caption instead of the program's name.
    Say WithCaption(std::string caption) const;

    bool Said() const { return m_bSaid; }
    // What is said of this reply (empty where nothing is).
    std::string TextFor(const Reply& reply) const;
    // The caption; unset: the program's name.
    const std::optional<std::string>& Caption() const { return m_caption; }

private:
    enum class Msg { None, AsRead, WhenRead, WhenReadOrText };
    bool m_bSaid = false;
    std::string m_strText;
    Msg m_msg = Msg::None;
    std::optional<std::string> m_caption;
};

struct FailureSays {
    Say postFailed = Say::Nothing(); // no reply: the post failed or its wait was given up
    Say unparsable = Say::Nothing(); // a reply that is no JSON, or whose result or msg is no text
    Say refused = Say::Nothing(); // a result other than "success"
    // An unparsable reply that is JSON but whose result or msg could not be
    // read (Reply::bReadFailed); unset: as unparsable.
    std::optional<Say> unread = std::nullopt;
};

// What is said of the reply, by its outcome; nullptr for a success and for
// an outcome of which nothing is said.
const Say* FailureSay(const Reply& reply, const FailureSays& says);

// The text said of the reply; none where nothing is.
std::optional<std::string> FailureText(const Reply& reply, const FailureSays& says);

} // namespace net
