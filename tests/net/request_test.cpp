// The request envelope, the PID rule, the text helpers and secret masking.
#include "app/net/postreply.h"
#include "app/net/request.h"
#include "app/net/secretmask.h"
#include "app/net/session.h"
#include "app/support/jsonutil.h"
#include "app/support/textutil.h"

#include <gtest/gtest.h>

namespace {

// Gives each test the same logged-in session. MakeRequest reads these globals, so they are set
// before every test and emptied after it.
class Envelope : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_strCreater = "zhang";
        g_strPID = "17";
        g_strUserType = "1";
        g_strUserId = "42";
        g_strKey = "K-123";
    }
    void TearDown() override
    {
        g_strCreater.clear();
        g_strPID.clear();
        g_strUserType.clear();
        g_strUserId.clear();
        g_strKey.clear();
    }
};

TEST_F(Envelope, PidRuleByUserType)
{
    struct Case {
        const char* userType;
        const char* pid;
    };
    // Only the exact type "2" sends the creater as PID. The row "22" shows that the whole text is
    // compared, not its first character, and an empty type uses the stored PID.
    for (const Case& c : { Case { "2", "zhang" }, Case { "1", "17" }, Case { "", "17" }, Case { "22", "17" } }) {
        g_strUserType = c.userType;
        const Json::Value req = MakeRequest("alldata", "1", Json::Value(), kSessionMembers);
        EXPECT_EQ(req["body"]["PID"].asString(), c.pid) << c.userType;
        EXPECT_EQ(req["body"]["userType"].asString(), c.userType);
    }
}

TEST_F(Envelope, MembersByFlags)
{
    Json::Value body;
    body["bianhao"] = "R1";
    // The two extra flags come on top of the session members. The user id joins the caller's own
    // members in the body, while the key sits beside header and body at the top level.
    const Json::Value withAll = MakeRequest("renwudanguanli", "4", body, kSessionMembers | kWithUserId | kWithKey);
    EXPECT_EQ(withAll["header"]["type"].asString(), "quorlen");
    EXPECT_EQ(withAll["header"]["obj"].asString(), "renwudanguanli");
    EXPECT_EQ(withAll["header"]["dotype"].asString(), "4");
    EXPECT_EQ(withAll["body"]["bianhao"].asString(), "R1");
    EXPECT_EQ(withAll["body"]["creater"].asString(), "zhang");
    EXPECT_EQ(withAll["body"]["userid"].asString(), "42");
    EXPECT_EQ(withAll["key"].asString(), "K-123");

    // The state fetch: creater, userid and PID, no userType, no key.
    const Json::Value state = MakeRequest("StateData", "1", Json::Value(), kWithCreater | kWithPID | kWithUserId);
    EXPECT_FALSE(state["body"].isMember("userType"));
    EXPECT_FALSE(state.isMember("key"));
    EXPECT_EQ(state["body"]["PID"].asString(), "17");

    // The login: nothing of the session.
    const Json::Value login = MakeRequest("login", "1", Json::Value(), 0);
    // A null body with no flags must still go out as an empty object, not as null.
    EXPECT_EQ(login["body"].size(), 0u);
    EXPECT_TRUE(login["body"].isObject());
    EXPECT_FALSE(login.isMember("key"));

    // An integer dotype stays an integer.
    const Json::Value add = MakeRequest("kehuguanli", 1, Json::Value(), kSessionMembers | kWithKey);
    EXPECT_TRUE(add["header"]["dotype"].isInt());
}

TEST(TextHelpers, SplitString)
{
    struct Case {
        std::string text;
        std::string delimiter;
        bool trim;
        bool anyOf;
        std::string token;
        std::string rest;
    };
    // The token is returned and the text keeps what follows the delimiter; without a delimiter the
    // whole text is the token. "x" and "x," therefore both leave an empty rest, so a trailing
    // empty field can't be noticed. In the last row the cut is at the semicolon, position 2, and
    // the delimiter's length of 2 is skipped, so the rest starts at position 4 and the "c" is
    // lost.
    const Case cases[] = {
        { "a,b,c", ",", false, false, "a", "b,c" },
        { "abc", ",", false, false, "abc", "" },
        { "", ",", false, false, "", "" },
        { ",x", ",", false, false, "", "x" },
        { "x,", ",", false, false, "x", "" },
        { "{a}\r\n{b}\r\n", "\r\n", false, false, "{a}", "{b}\r\n" },
        { "2024-05-01 07:00:00  text", " ", false, false, "2024-05-01", "07:00:00  text" },
        { "  a  ;b", ";", true, false, "a", "b" },
        // Any of the characters; the whole delimiter length is skipped.
        { "ab;cd,ef", ",;", false, true, "ab", "d,ef" },
    };
    for (const Case& c : cases) {
        // SplitString shortens its argument in place, so each row works on a copy.
        std::string text = c.text;
        EXPECT_EQ(SplitString(text, c.delimiter, c.trim, c.anyOf), c.token) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

TEST(TextHelpers, Utf8ToAnsiRefusesInvalidUtf8)
{
    // The old content shows that the out text is replaced on success and emptied on failure, never
    // left as it was.
    std::string out = "old";
    Utf8ToAnsi("中文 text", out);
    EXPECT_EQ(out, "中文 text");
    Utf8ToAnsi(std::string("\xD6\xD0\xCE\xC4"), out); // GBK bytes, not UTF-8
    EXPECT_EQ(out, "");
    // The reply itself as the out text.
    std::string reply = "{\"result\":\"success\"}";
    Utf8ToAnsi(std::string(reply), reply);
    EXPECT_EQ(reply, "{\"result\":\"success\"}");
}

TEST(TextHelpers, AnsiToUtf8KeepsValidTextAndDropsBadBytes)
{
    std::string text = "调度 ok";
    AnsiToUtf8(text);
    EXPECT_EQ(text, "调度 ok");
    // 0xFF can't occur in UTF-8, and 0xC3 opens a two-byte character whose second byte is missing.
    // Just these bytes go and the text around them stays, whereas Utf8ToAnsi gives up the whole
    // text.
    text = std::string("a\xFF") + "调" + "\xC3";
    AnsiToUtf8(text);
    EXPECT_EQ(text, "a调");
}

TEST(JsonGetters, NullAndMissingReadEmpty)
{
    Json::Value doc;
    ASSERT_TRUE(ParseJson(R"({"a":null,"b":"null","c":7,"d":"x","e":[1]})", doc));
    EXPECT_EQ(JsonText(doc, "a"), "");
    EXPECT_EQ(JsonText(doc, "b"), "null"); // the text stays whole
    EXPECT_EQ(JsonText(doc, "missing"), "");
    EXPECT_EQ(JsonText(doc, "c"), "7");
    // A null or missing member counts as 0, but text that is no number throws, so a caller must be
    // ready for the exception.
    EXPECT_EQ(JsonInt(doc, "a"), 0);
    EXPECT_EQ(JsonInt(doc, "missing"), 0);
    EXPECT_EQ(JsonInt(doc, "c"), 7);
    EXPECT_THROW(JsonInt(doc, "d"), Json::Exception);
    EXPECT_THROW(JsonText(doc, "e"), Json::Exception);
    EXPECT_EQ(JsonText(doc["d"], "x"), ""); // not an object
}

TEST(JsonGetters, TextViewsReadWhatJsonTextReads)
{
    // JsonText is the yardstick here, not fixed values. Member "g" holds a NUL character: the
    // comparison covers the full length, so a view that stopped at the NUL would fail.
    const char* const docs[] = {
        R"({"a":null,"b":"null","c":7,"d":"x","f":true,"g":"川A\u0000B","h":-1.5})",
        R"({"d":"","c":"07","x":{"a":"inner"}})",
        R"(["a","b"])",
        R"("a")",
    };
    const char* const keys[] = { "a", "b", "c", "d", "f", "g", "h", "missing" };
    for (const char* text : docs) {
        Json::Value doc;
        ASSERT_TRUE(ParseJson(text, doc));
        // One slot per key, and new arrays for every document, so nothing read from the previous
        // one can pass for a result.
        std::string_view views[std::size(keys)];
        std::string kept[std::size(keys)];
        JsonTextViews(doc, keys, views, kept);
        for (std::size_t i = 0; i < std::size(keys); ++i)
            EXPECT_EQ(views[i], JsonText(doc, keys[i])) << text << " " << keys[i];
    }
    // A member JsonText refuses is refused here too.
    Json::Value doc;
    ASSERT_TRUE(ParseJson(R"({"a":"x","e":[1]})", doc));
    std::string_view views[2];
    std::string kept[2];
    // The first key reads well and the second is an array: one bad member makes the whole call
    // throw.
    const char* const refused[] = { "a", "e" };
    EXPECT_THROW(JsonTextViews(doc, refused, views, kept), Json::Exception);
}

TEST(JsonReader, NestingPastTheLimitFailsInsteadOfThrowing)
{
    // Builds arrays within arrays: nested(3) is "[[[]]]".
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    Json::Value doc;
    EXPECT_TRUE(ParseJson(nested(900), doc));
    EXPECT_TRUE(doc.isArray());
    // JsonCpp's reader throws when nesting goes past its stack limit; ParseJson has to turn that
    // into false. The document must end up null, not still holding the array parsed before.
    for (const int depth : { 1002, 100000 }) {
        bool parsed = true;
        EXPECT_NO_THROW(parsed = ParseJson(nested(depth), doc)) << depth;
        EXPECT_FALSE(parsed) << depth;
        EXPECT_TRUE(doc.isNull()) << depth;
    }
}

TEST(SecretMask, MasksPassKeyAndLogoutMsg)
{
    struct Case {
        std::string in;
        unsigned flags;
        std::string out;
    };
    // A masked string keeps its quotes, but a number or an object becomes bare asterisks, so the
    // result is for reading and need not parse as JSON. Escapes are followed: the value in the
    // second row runs past its escaped quote, and a brace inside a string doesn't end an object. A
    // value cut off by the end of the line gets a closing quote.
    const Case cases[] = {
        { R"({"body":{"name":"u","pass":"secret"}})", kMaskPassAndKey, R"({"body":{"name":"u","pass":"***"}})" },
        { "   \"pass\" : \"se\\\"cr\\\\et\",", kMaskPassAndKey, "   \"pass\" : \"***\"," },
        { R"({"key":"K\"1}","result":"success"})", kMaskPassAndKey, R"({"key":"***","result":"success"})" },
        { R"({"key":12345,"x":1})", kMaskPassAndKey, R"({"key":***,"x":1})" },
        { R"({"key":{"a":"}"},"x":1})", kMaskPassAndKey, R"({"key":***,"x":1})" },
        // A value that only looks like a member name is left alone.
        { R"({"name":"pass","msg":"K-1"})", kMaskPassAndKey, R"({"name":"pass","msg":"K-1"})" },
        { R"({"name":"pass","msg":"K-1"})", kMaskMsgToo, R"({"name":"pass","msg":"***"})" },
        // A line cut inside the value.
        { R"("key" : "abc)", kMaskPassAndKey, R"("key" : "***")" },
        { "no json at all", kMaskPassAndKey, "no json at all" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskSecrets(c.in, c.flags), c.out) << c.in;
}

TEST(Replies, SplitDocuments)
{
    const auto docs = SplitReplyDocuments("{\"a\":1}\r\n\r\n{\"b\":2}\r\n");
    // The blank line between the two and the line end after the last yield no documents. The
    // assertion stops the test before the elements are accessed if the count is wrong.
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0], "{\"a\":1}");
    EXPECT_EQ(docs[1], "{\"b\":2}");
}

// Each document is cut where it lies: a reply of 300,000 documents is cut in
// one pass (cutting it by copying the rest after every line would take
// hours).
TEST(Replies, SplitManyDocuments)
{
    std::string reply;
    const int count = 300000;
    // A line holding a single space follows each document; it must be skipped as well, or the
    // count would double.
    for (int i = 0; i < count; ++i)
        reply += "{\"header\":{\"obj\":\"SetState\"},\"n\":" + std::to_string(i) + "}\r\n \r\n";
    const auto docs = SplitReplyDocuments(reply);
    ASSERT_EQ(docs.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(docs.front(), "{\"header\":{\"obj\":\"SetState\"},\"n\":0}");
    EXPECT_EQ(docs.back(), "{\"header\":{\"obj\":\"SetState\"},\"n\":299999}");
}

// What a reply's result and msg make of it: a reply that is no JSON, no
// object, or whose result or msg is no text cannot be read; a missing member
// reads empty; the result is kept where it is text whatever the msg is.
TEST(Replies, ReadReplyOutcomes)
{
    using net::Outcome;
    struct Case {
        const char* text;
        Outcome outcome;
        const char* msg; // strMsg
        const char* readMsg; // ReadMsg()
        const char* result; // nullptr: not read
        bool readFailed;
        bool readError; // strReadError set
    };
    // Only the result "success" with a readable msg is a Success; numbers are read as text, so 5
    // is simply a refusal. Text that doesn't parse leaves both failure flags false. A parsed
    // document that is no object sets bReadFailed alone, and a result or msg of the wrong type
    // sets strReadError too. With a bad result, strMsg still holds "m" while ReadMsg() gives empty
    // text.
    const Case cases[] = {
        { R"({"result":"success","msg":"K1"})", Outcome::Success, "K1", "K1", "success", false, false },
        { R"({"result":"fail","msg":"不行"})", Outcome::Refused, "不行", "不行", "fail", false, false },
        { R"({"result":"fail"})", Outcome::Refused, "", "", "fail", false, false },
        { R"({"msg":"m"})", Outcome::Refused, "m", "m", "", false, false },
        { R"({"result":5,"msg":7})", Outcome::Refused, "7", "7", "5", false, false },
        { "not json", Outcome::Unparsable, "", "", nullptr, false, false },
        { "", Outcome::Unparsable, "", "", nullptr, false, false },
        { "[1,2]", Outcome::Unparsable, "", "", nullptr, true, false },
        { R"("success")", Outcome::Unparsable, "", "", nullptr, true, false },
        { R"({"result":"success","msg":{"a":1}})", Outcome::Unparsable, "", "", "success", true, true },
        { R"({"result":{},"msg":"m"})", Outcome::Unparsable, "m", "", nullptr, true, true },
        { R"({"result":["success"]})", Outcome::Unparsable, "", "", nullptr, true, true },
    };
    for (const Case& c : cases) {
        const net::Reply reply = net::ReadReply(c.text);
        EXPECT_EQ(reply.outcome, c.outcome) << c.text;
        EXPECT_EQ(reply.strMsg, c.msg) << c.text;
        EXPECT_EQ(reply.ReadMsg(), c.readMsg) << c.text;
        // A missing result member counts as read and empty; no value at all means it could not be
        // read.
        EXPECT_EQ(reply.result.has_value(), c.result != nullptr) << c.text;
        // The optional is only dereferenced when it holds a value; a mismatch has already been
        // reported by the check above.
        if (c.result && reply.result) {
            EXPECT_EQ(*reply.result, c.result) << c.text;
        }
        EXPECT_EQ(reply.bReadFailed, c.readFailed) << c.text;
        EXPECT_EQ(!reply.strReadError.empty(), c.readError) << c.text;
    }
}

} // namespace
