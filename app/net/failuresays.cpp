/*
 * Chooses the message for a failed request and builds its text. The factories pair a fixed text
 * with a rule for adding the reply's msg. FailureSay picks the entry for the reply's outcome, and
 * FailureText has that entry's TextFor apply the rule.
 */
#include "app/net/failuresays.h"

#include <utility>

namespace net {

Say Say::Nothing()
{
    return Say();
}

Say Say::Text(std::string text)
{
    Say say;
    say.m_bSaid = true;
    say.m_strText = std::move(text);
    return say;
}

Say Say::TextThenMsg(std::string text)
{
    Say say = Text(std::move(text));
    say.m_msg = Msg::AsRead;
    return say;
}

Say Say::ReplyMsg()
{
    return TextThenMsg(std::string());
}

Say Say::TextThenReadMsg(std::string text)
{
    Say say = Text(std::move(text));
    say.m_msg = Msg::WhenRead;
    return say;
}

Say Say::ReadMsgOr(std::string fallback)
{
    Say say = Text(std::move(fallback));
    say.m_msg = Msg::WhenReadOrText;
    return say;
}

Say Say::WithCaption(std::string caption) const
{
    Say say = *this;
    say.m_caption = std::move(caption);
    return say;
}

std::string Say::TextFor(const Reply& reply) const
{
    if (!m_bSaid)
        return std::string();
    switch (m_msg) {
    case Msg::None:
        return m_strText;
    case Msg::AsRead:
        // With the text "Failed: " and the msg "busy" this gives "Failed: busy".
        return m_strText + reply.strMsg;
    case Msg::WhenRead:
        return m_strText + reply.ReadMsg();
    case Msg::WhenReadOrText:
        return reply.ReadMsg().empty() ? m_strText : reply.ReadMsg();
    }
    return m_strText;
}

const Say* FailureSay(const Reply& reply, const FailureSays& says)
{
    const Say* pSay = nullptr;
    switch (reply.outcome) {
    case Outcome::Success:
        return nullptr;
    case Outcome::PostFailed:
        pSay = &says.postFailed;
        break;
    case Outcome::Unparsable:
        // An unread entry that is set but says nothing silences the case; it does not fall back to
        // unparsable.
        pSay = reply.bReadFailed && says.unread ? &*says.unread : &says.unparsable;
        break;
    case Outcome::Refused:
        pSay = &says.refused;
        break;
    }
    // The pointer leads into says, so it must not outlive it.
    return pSay && pSay->Said() ? pSay : nullptr;
}

std::optional<std::string> FailureText(const Reply& reply, const FailureSays& says)
{
    // An entry that is said but comes out empty still returns an engaged optional, unlike the
    // nullopt below.
    if (const Say* pSay = FailureSay(reply, says))
        return pSay->TextFor(reply);
    return std::nullopt;
}

} // namespace net
