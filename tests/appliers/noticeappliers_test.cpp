// The records of change notices written by the session: a table of the
// records before, the notice and its fetch, the records after and what the
// pages are to show.
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/session.h"
#include "app/session/change.h"
#include "app/session/noticeappliers.h"
#include "app/session/noticefetches.h"
#include "kit/testresponder.h"
#include "sessionfakes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using session::Change;
using sessiontest::RecordingPoster;

// Applies one contract notice per table row through session::ApplyContractNotice and checks the
// fetch posted, the contracts left in the global list and the Change for the pages. The poster
// holds a single scripted answer, either JSON pasted together by ContractReply without escaping or
// a failed post. The fixture empties the global lists before and after a case, so a row describes
// the complete state before the notice.
std::string ContractReply(const std::string& number, const std::string& name)
{
    return R"({"header":{"obj":"hetongguanli"},"body":{"hetonghao":{"bianhao":")" + number
        + R"("},"information":{"ht_name":")" + name + R"("}}})";
}

struct ContractCase {
    const char* name;
    bool bKnown; // contract H1 "旧名" before
    const char* mode;
    // A reply whose text reports a failure is a different case from none: there the post itself
    // went through.
    std::optional<std::string> reply; // none: the post fails
    // Given in list order; an empty vector means that the contract is gone.
    std::vector<std::string> after; // "number:name" of each contract
    bool bFollow; // the strip's page line and the cards follow
};

void PrintTo(const ContractCase& c, std::ostream* out)
{
    *out << c.name;
}

class ContractNotice : public ::testing::TestWithParam<ContractCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        kit::TestResponder::Get()->SetExeFolder(m_folder.path().toStdString());
        FreeAllRecords();
        g_strClientUrl = "http://127.0.0.1:9/Tarnel/ClientManagerAction.action";
    }
    void TearDown() override { FreeAllRecords(); }
    QTemporaryDir m_folder;
};

TEST_P(ContractNotice, RecordsAndPages)
{
    const ContractCase& c = GetParam();
    if (c.bKnown) {
        ContractRecord* contract = AppendContract();
        contract->bianhao = "H1";
        contract->ht_name = "旧名";
    }
    RecordingPoster poster;
    if (c.reply) {
        net::Reply reply = RecordingPoster::Accepted();
        reply.text = *c.reply;
        poster.answers.push_back(reply);
    } else {
        // A default net::Reply counts as a failed post, unlike Accepted(), which the other branch
        // starts from.
        poster.answers.push_back(net::Reply());
    }
    // Nothing is prefetched, so applying the notice has to post its fetch itself.
    session::NoticeFetches fetches(poster);
    Change change;
    session::ApplyContractNotice("H1", c.mode, fetches, change);

    // One post is expected in each row, even for a delete or for an add of a contract already
    // known.
    ASSERT_EQ(poster.posted.size(), 1u);
    EXPECT_EQ(poster.posted[0].obj, "hetongguanli");
    EXPECT_EQ(poster.posted[0].dotype, "5");
    std::vector<std::string> after;
    for (const ContractRecord* k = g_pContractHead; k; k = k->next)
        after.push_back(k->bianhao + ":" + k->ht_name);
    EXPECT_EQ(after, c.after);
    // Comparing the whole Change shows that an add of a known contract leaves all the pages alone.
    Change expected;
    expected.bRefillContractTree = c.bFollow || std::string(c.mode) == "del";
    expected.bStripPageText = c.bFollow;
    expected.bLayOutCards = c.bFollow;
    EXPECT_EQ(change, expected);
}

// Add and update differ only for a known contract: add keeps "旧名" although the reply brings "新名",
// while update overwrites it. An update of an unknown contract makes it. When the fetch fails the
// record stays as it was, yet the pages are still told to follow.
INSTANTIATE_TEST_SUITE_P(Table, ContractNotice,
    ::testing::Values(ContractCase { "AddOfANewOne", false, "add", ContractReply("H1", "新名"), { "H1:新名" }, true },
        ContractCase { "AddOfAKnownOneChangesNothing", true, "add", ContractReply("H1", "新名"), { "H1:旧名" }, false },
        ContractCase { "UpdateOverwrites", true, "update", ContractReply("H1", "新名"), { "H1:新名" }, true },
        ContractCase {
            "UpdateOfAnUnknownOneMakesIt", false, "update", ContractReply("H1", "新名"), { "H1:新名" }, true },
        // A deleted contract is fetched all the same, but its reply does not
        // bring it back.
        ContractCase { "DeleteIsNotMadeAgainByItsFetch", true, "del", ContractReply("H1", "新名"), {}, true },
        ContractCase { "DeleteOfAGoneOne", true, "del", R"({"result":"fail"})", {}, true },
        ContractCase { "FailedFetchStillFollows", true, "update", std::nullopt, { "H1:旧名" }, true }),
    [](const ::testing::TestParamInfo<ContractCase>& info) { return std::string(info.param.name); });

} // namespace
