// What a sender says of a request that did not succeed: by the reply's
// outcome, its own text, the reply's msg as read or only where both result
// and msg were read, a fallback for an empty msg, and the reply that is JSON
// but could not be read told apart from one that is no JSON.
#include "app/net/failuresays.h"
#include "app/net/postreply.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using net::Say;

// The replies of the table, as the server may give them; none: the post
// failed (or its wait was given up).
const std::optional<std::string> kPostFailed;
const std::optional<std::string> kSuccess = R"({"result":"success","msg":"9"})";
const std::optional<std::string> kRefused = R"({"result":"fail","msg":"无权限"})";
const std::optional<std::string> kRefusedNoMsg = R"({"result":"fail","msg":""})";
const std::optional<std::string> kNoJson = "<html>busy</html>";
// The msg is read, the result beside it is no text.
const std::optional<std::string> kHalfRead = R"({"result":{"code":1},"msg":"半读"})";
const std::optional<std::string> kNoObject = "[1,2]";

net::Reply ReplyOf(const std::optional<std::string>& text)
{
    return text ? net::ReadReply(*text) : net::Reply();
}

struct SayCase {
    const char* name;
    std::optional<std::string> reply;
    net::FailureSays says;
    std::optional<std::string> said;
};

class FailureSaysTable : public ::testing::TestWithParam<SayCase> { };

TEST_P(FailureSaysTable, SaysWhatTheSenderSays)
{
    const SayCase& c = GetParam();
    EXPECT_EQ(net::FailureText(ReplyOf(c.reply), c.says), c.said);
}

const net::FailureSays kEverything { .postFailed = Say::Text("连接服务器失败"),
    .unparsable = Say::Text("设置失败"),
    .refused = Say::TextThenMsg("错误信息:") };
const net::FailureSays kStateSays { .postFailed = Say::Text("连接服务器失败"),
    .unparsable = Say::Text("设置状态失败1"),
    .refused = Say::Text("设置状态失败1"),
    .unread = Say::Text("设置状态失败2") };
const net::FailureSays kMsgAsRead { .unparsable = Say::TextThenMsg("错误信息:"),
    .refused = Say::TextThenMsg("错误信息:") };
const net::FailureSays kMsgWhenRead { .unparsable = Say::TextThenReadMsg("错误信息："),
    .refused = Say::TextThenReadMsg("错误信息：") };
const net::FailureSays kPermission { .unparsable = Say::ReadMsgOr("用户无该权限"),
    .refused = Say::ReadMsgOr("用户无该权限") };

INSTANTIATE_TEST_SUITE_P(Outcomes, FailureSaysTable,
    ::testing::Values(SayCase { "FailedPostSaysItsText", kPostFailed, kEverything, "连接服务器失败" },
        SayCase { "FailedPostSaysNothingUnasked", kPostFailed, kMsgAsRead, std::nullopt },
        SayCase { "SuccessSaysNothing", kSuccess, kEverything, std::nullopt },
        SayCase { "NoJsonSaysItsText", kNoJson, kEverything, "设置失败" },
        SayCase { "RefusalFollowedByMsg", kRefused, kEverything, "错误信息:无权限" },
        SayCase { "RefusalAloneSaysOnlyMsg", kRefused, { .refused = Say::ReplyMsg() }, "无权限" },
        SayCase { "RefusalSaysNothingUnasked", kRefused, { .postFailed = Say::Text("x") }, std::nullopt },
        // A msg read beside a result that could not be: said where the
        // sender takes the msg as read, not where it takes a read msg only.
        SayCase { "HalfReadMsgAsRead", kHalfRead, kMsgAsRead, "错误信息:半读" },
        SayCase { "HalfReadMsgWhenRead", kHalfRead, kMsgWhenRead, "错误信息：" },
        SayCase { "RefusalMsgWhenRead", kRefused, kMsgWhenRead, "错误信息：无权限" },
        SayCase { "PermissionRefusalSaysMsg", kRefused, kPermission, "无权限" },
        SayCase { "PermissionEmptyMsgFallsBack", kRefusedNoMsg, kPermission, "用户无该权限" },
        SayCase { "PermissionHalfReadFallsBack", kHalfRead, kPermission, "用户无该权限" },
        // A reply that is JSON but could not be read, apart from no JSON.
        SayCase { "UnreadObjectToldApart", kHalfRead, kStateSays, "设置状态失败2" },
        SayCase { "UnreadNoObjectToldApart", kNoObject, kStateSays, "设置状态失败2" },
        SayCase { "NoJsonIsNotUnread", kNoJson, kStateSays, "设置状态失败1" },
        SayCase { "RefusalIsNotUnread", kRefused, kStateSays, "设置状态失败1" },
        SayCase { "UnreadWithoutItsOwnAsUnparsable", kNoObject, kEverything, "设置失败" }),
    [](const ::testing::TestParamInfo<SayCase>& info) { return std::string(info.param.name); });

TEST(FailureSays, CaptionIsTheSendersWhereGiven)
{
    const net::FailureSays says { .postFailed = Say::Text("服务器异常，请稍后再试！").WithCaption(std::string()),
        .refused = Say::ReplyMsg() };
    const net::Say* pFailed = net::FailureSay(net::Reply(), says);
    ASSERT_NE(pFailed, nullptr);
    EXPECT_EQ(pFailed->Caption(), std::optional<std::string>(std::string()));
    EXPECT_EQ(pFailed->TextFor(net::Reply()), "服务器异常，请稍后再试！");
    const net::Say* pRefused = net::FailureSay(ReplyOf(kRefused), says);
    ASSERT_NE(pRefused, nullptr);
    EXPECT_EQ(pRefused->Caption(), std::nullopt);
}

} // namespace
