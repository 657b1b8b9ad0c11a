// The session's own replies: the socket login's answer and the logout
// request, read without a window.
#include "app/net/session.h"
#include "app/session/sessionreplies.h"
#include "kit/testresponder.h"
#include "sessionfakes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using sessiontest::RecordingPoster;

// Uses EXPECT because ASSERT needs a function that returns void. A text that fails to parse marks
// the test as failed, and the test runs on with whatever body holds.
Json::Value Parse(const std::string& text)
{
    Json::Value body;
    EXPECT_TRUE(ParseJson(text, body));
    return body;
}

struct LoginCase {
    const char* name;
    const char* body;
    // When false, the test does not look at refusal at all.
    bool bAnswers;
    // No value means the login was accepted. An empty string is a refusal that came without a
    // text, as NoResultIsARefusal expects.
    std::optional<std::string> refusal;
};

// Without this GoogleTest would print the struct as raw bytes in its messages.
void PrintTo(const LoginCase& c, std::ostream* out)
{
    *out << c.name;
}

class SocketLogin : public ::testing::TestWithParam<LoginCase> { };

TEST_P(SocketLogin, AnswerAndRefusal)
{
    const LoginCase& c = GetParam();
    const Json::Value body = Parse(c.body);
    EXPECT_EQ(session::AnswersSocketLogin(body), c.bAnswers);
    // An answer to another command is not the login's, so there is no refusal to read from it.
    if (c.bAnswers) {
        EXPECT_EQ(session::SocketLoginRefusal(body), c.refusal);
    }
}

// The last argument names the tests after their cases, so the names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, SocketLogin,
    ::testing::Values(LoginCase { "OtherCommand", R"({"cmd":"1002","result":"succeed"})", false, std::nullopt },
        LoginCase { "Success", R"({"cmd":"1000","result":"succeed","userid":9})", true, std::nullopt },
        LoginCase { "WrongPassword",
            R"({"cmd":"1000","result":"fail","text":"Login Failed - User Password Is Incorrect"})", true,
            "用户名或密码错误" },
        LoginCase { "LoggedInElsewhere",
            R"({"cmd":"1000","result":"fail","text":"Login Failed - User Name Is Logined Already"})", true,
            "该用户已在别处登录" },
        LoginCase { "OtherTextAsItCame", R"({"cmd":"1000","result":"fail","text":"账号已停用"})", true, "账号已停用" },
        LoginCase { "NoResultIsARefusal", R"({"cmd":"1000"})", true, "" }),
    [](const ::testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.name); });

// The id arrives as a JSON number and is expected as text. An object in place of the refusal's
// text has to throw rather than pass as an empty refusal.
TEST(SocketLoginMembers, UserIdAndMembersOfTheWrongType)
{
    EXPECT_EQ(session::SocketLoginUserId(Parse(R"({"userid":9})")), "9");
    EXPECT_ANY_THROW(session::SocketLoginRefusal(Parse(R"({"cmd":"1000","result":"fail","text":{"a":1}})")));
}

struct LogoutCase {
    const char* name;
    std::optional<std::string> reply; // none: the post fails
    session::LogoutReply::Kind kind;
    // Tells a reply that is no JSON from a real refusal, since both expect the kind Refused.
    bool bUnparsable;
    const char* msg;
    // The globals after the call. SetUp starts them at K1 and demo, so those two values mean the
    // reply left them alone.
    const char* keyAfter;
    const char* createrAfter;
};

void PrintTo(const LogoutCase& c, std::ostream* out)
{
    *out << c.name;
}

class Logout : public ::testing::TestWithParam<LogoutCase> {
protected:
    // The globals are set afresh for each case because an accepted logout overwrites them: the K2
    // left by one case would otherwise be the key the next one sends.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        kit::TestResponder::Get()->SetExeFolder(m_folder.path().toStdString());
        g_strClientUrl = "http://127.0.0.1:9/Tarnel/ClientManagerAction.action";
        g_strKey = "K1";
        g_strCreater = "demo";
    }
    QTemporaryDir m_folder;
};

TEST_P(Logout, ReplyKeptOrTold)
{
    const LogoutCase& c = GetParam();
    RecordingPoster poster;
    // A table text goes through net::ReadReply, so its outcome comes from the body. A case without
    // one queues a default Reply, because an empty queue would make the poster answer with
    // success.
    poster.answers.push_back(c.reply ? net::ReadReply(*c.reply) : net::Reply());
    const session::LogoutReply logout = session::PostLogout(poster, "张三");
    // Has to be fatal, since the lines below index the first request.
    ASSERT_EQ(poster.posted.size(), 1u);
    EXPECT_EQ(poster.posted[0].obj, "login");
    EXPECT_EQ(poster.posted[0].dotype, "2");
    EXPECT_EQ(poster.posted[0].request["body"]["name"], "张三");
    // K1 is the key from before the call. The Accepted case ends with K2, so this also shows that
    // the old key was the one sent.
    EXPECT_EQ(poster.posted[0].request["body"]["msg"], "K1");
    EXPECT_EQ(logout.kind, c.kind);
    EXPECT_EQ(logout.bUnparsable, c.bUnparsable);
    EXPECT_EQ(logout.msg, c.msg);
    EXPECT_EQ(g_strKey, c.keyAfter);
    EXPECT_EQ(g_strCreater, c.createrAfter);
}

// The msg decides whether an accepted reply counts: as an object it gives Unread and changes
// neither global. A creater of the wrong type costs only itself; the key still becomes K2 and the
// creater stays demo.
INSTANTIATE_TEST_SUITE_P(Table, Logout,
    ::testing::Values(LogoutCase { "Accepted", R"({"result":"success","msg":"K2","creater":"李四"})",
                          session::LogoutReply::Done, false, "", "K2", "李四" },
        LogoutCase { "AcceptedWithCreaterNoText", R"({"result":"success","msg":"K2","creater":{"a":1}})",
            session::LogoutReply::Done, false, "", "K2", "demo" },
        LogoutCase { "MsgNoText", R"({"result":"success","msg":{"a":1}})", session::LogoutReply::Unread, false, "",
            "K1", "demo" },
        LogoutCase { "Refused", R"({"result":"fail","msg":"会话已过期"})", session::LogoutReply::Refused, false,
            "会话已过期", "K1", "demo" },
        LogoutCase { "NoJson", "<html>", session::LogoutReply::Refused, true, "", "K1", "demo" },
        LogoutCase { "NotPosted", std::nullopt, session::LogoutReply::NotPosted, false, "", "K1", "demo" }),
    [](const ::testing::TestParamInfo<LogoutCase>& info) { return std::string(info.param.name); });

} // namespace
