// The fetches of a change notice's records: which element fetches what, the
// notice's fetches made together and taken in order, and a wait given up.
#include "app/net/session.h"
#include "app/session/noticefetches.h"
#include "kit/testresponder.h"
#include "sessionfakes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using session::NoticeFetch;
using sessiontest::RecordingPoster;

// Checks how an element of a change notice is turned into a fetch, and how session::NoticeFetches
// makes such fetches and hands out their answers. Prefetch posts a list of them together; Fetch
// then gives out each kept answer once, found by its record and not by the order of calls, and
// posts anew when none is kept. GivenUp tells by position in the prefetched list which fetches
// were dropped when the wait was given up. RecordingPoster supplies scripted answers and notes
// what was posted.
const char* const kClient = "http://127.0.0.1:9/Tarnel/ClientManagerAction.action";
// Driver fetches go here and the others in the table to kClient; the two differ so that a mix-up
// shows.
const char* const kSchedule = "http://127.0.0.1:9/Tarnel/vehiclescheduleAction.action";

// The default creater matches g_strCreater from SetUp; an element with any other one, such as
// "other", is expected to fetch nothing.
Json::Value Element(
    const std::string& type, const std::string& dotype, const std::string& id, const std::string& creater = "demo")
{
    Json::Value element;
    element["creater"] = creater;
    element["type"] = type;
    element["dotype"] = dotype;
    element["id"] = id;
    return element;
}

// Shares its name with session::NoticeFetches, so the tests write the session's class with its
// namespace.
class NoticeFetches : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        kit::TestResponder::Get()->SetExeFolder(m_folder.path().toStdString());
        // NoticeFetchOf takes no address or creater as an argument, so these globals must be set
        // before a test body calls it.
        g_strClientUrl = kClient;
        g_strScheduleUrl = kSchedule;
        g_strCreater = "demo";
    }
    QTemporaryDir m_folder;
};

struct FetchCase {
    const char* name;
    Json::Value element;
    std::optional<NoticeFetch> fetch; // obj, dotype, id, url, tag
};

void PrintTo(const FetchCase& c, std::ostream* out)
{
    *out << c.name;
}

class NoticeFetchOfElement : public NoticeFetches, public ::testing::WithParamInterface<FetchCase> { };

TEST_P(NoticeFetchOfElement, FetchOfTheElement)
{
    const FetchCase& c = GetParam();
    const std::optional<NoticeFetch> fetch = session::NoticeFetchOf(c.element);
    // Presence is compared first and fatally, so after the early return below both optionals hold
    // a value and can be dereferenced.
    ASSERT_EQ(fetch.has_value(), c.fetch.has_value());
    if (!fetch)
        return;
    EXPECT_EQ(fetch->obj, c.fetch->obj);
    EXPECT_EQ(fetch->dotype, c.fetch->dotype);
    EXPECT_EQ(fetch->id, c.fetch->id);
    EXPECT_EQ(fetch->url, c.fetch->url);
    EXPECT_EQ(fetch->tag, c.fetch->tag);
}

// All five arguments are strings in the order of NoticeFetch's fields, so the compiler would not
// notice two that were swapped.
NoticeFetch Fetch(const char* obj, const char* dotype, const char* id, const char* url, const char* tag)
{
    return NoticeFetch { obj, dotype, id, url, tag };
}

// The element's dotype is not the fetch's: "add" and "update" both ask with "5", and a vehicle
// asks with "3" and no tag. A deleted client needs no fetch but a deleted contract does. Returned
// concrete ("tuiliao") fetches its task by the id, so an empty id gives nothing.
INSTANTIATE_TEST_SUITE_P(Table, NoticeFetchOfElement,
    ::testing::Values(FetchCase { "ClientUpdate", Element("client", "update", "7"),
                          Fetch("kehuguanli", "5", "7", kClient, "UpDataClient") },
        FetchCase { "ClientDeleteFetchesNothing", Element("client", "del", "7"), std::nullopt },
        FetchCase { "ContractDeleteStillFetches", Element("contract", "del", "H1"),
            Fetch("hetongguanli", "5", "H1", kClient, "UpDataPact") },
        FetchCase {
            "Task", Element("taskConcrete", "add", "T1"), Fetch("renwudanguanli", "5", "T1", kClient, "UpDataTask") },
        FetchCase { "ReturnedConcrete", Element("tuiliao", "", "T1"),
            Fetch("renwudanguanli", "5", "T1", kClient, "UpDataTask") },
        FetchCase { "ReturnedConcreteWithoutTask", Element("tuiliao", "", ""), std::nullopt },
        FetchCase { "Driver", Element("driver", "update", "3"), Fetch("driver", "5", "3", kSchedule, "UpDataDriver") },
        FetchCase { "Vehicle", Element("vehicle", "", "101"), Fetch("SetState", "3", "101", kClient, "") },
        FetchCase { "MarkerFetchesNothing", Element("biaozhu", "update", "9"), std::nullopt },
        FetchCase { "OtherCreater", Element("client", "update", "7", "other"), std::nullopt }),
    [](const ::testing::TestParamInfo<FetchCase>& info) { return std::string(info.param.name); });

net::Reply Text(const std::string& text)
{
    net::Reply reply = RecordingPoster::Accepted();
    reply.text = text;
    return reply;
}

TEST_F(NoticeFetches, MadeTogetherThenTakenOnceEachInTheirOrder)
{
    RecordingPoster poster;
    // Answers are used in the order of posting, so the first belongs to the client and the second
    // to the contract.
    poster.answers = { Text("客户7"), Text("合同H1") };
    session::NoticeFetches fetches(poster);
    EXPECT_TRUE(fetches.Prefetch({ Fetch("kehuguanli", "5", "7", kClient, "UpDataClient"),
        Fetch("hetongguanli", "5", "H1", kClient, "UpDataPact") }));
    ASSERT_EQ(poster.batches.size(), 1u);
    EXPECT_EQ(poster.batches[0], (RecordingPoster::Batch { 2, 4, "正在更新" }));
    EXPECT_FALSE(fetches.GivenUp(0));
    EXPECT_FALSE(fetches.GivenUp(1));

    // Taken in the opposite order to the prefetch, which shows that answers are matched by record.
    EXPECT_EQ(fetches.Fetch("hetongguanli", "5", "H1", kClient, "UpDataPact", true), "合同H1");
    EXPECT_EQ(fetches.Fetch("kehuguanli", "5", "7", kClient, "UpDataClient", true), "客户7");
    // Still the two posts of the prefetch: both answers were kept ones.
    EXPECT_EQ(poster.posted.size(), 2u);
    // Taken once: the same record again is fetched anew.
    poster.answers = { Text("客户7 again") };
    EXPECT_EQ(fetches.Fetch("kehuguanli", "5", "7", kClient, "UpDataClient", true), "客户7 again");
    ASSERT_EQ(poster.posted.size(), 3u);
    EXPECT_EQ(poster.posted[2].obj, "kehuguanli");
    EXPECT_EQ(poster.posted[2].dotype, "5");

    fetches.Clear();
    EXPECT_FALSE(fetches.GivenUp(0));
}

TEST_F(NoticeFetches, GivenUpWaitMarksTheRestAndAFailedPostIsNone)
{
    RecordingPoster poster;
    // One answer is enough, because giving up from position 1 leaves only position 0 to be posted.
    poster.answers = { net::Reply() };
    poster.giveUpFrom = 1;
    session::NoticeFetches fetches(poster);
    EXPECT_FALSE(fetches.Prefetch({ Fetch("kehuguanli", "5", "7", kClient, "UpDataClient"),
        Fetch("hetongguanli", "5", "H1", kClient, "UpDataPact"),
        Fetch("driver", "5", "3", kSchedule, "UpDataDriver") }));
    EXPECT_FALSE(fetches.GivenUp(0));
    EXPECT_TRUE(fetches.GivenUp(1));
    EXPECT_TRUE(fetches.GivenUp(2));
    // Position 3 lies past the three fetches and counts as not given up.
    EXPECT_FALSE(fetches.GivenUp(3));
    // The failed post is kept as none, not made again.
    EXPECT_EQ(fetches.Fetch("kehuguanli", "5", "7", kClient, "UpDataClient", false), std::nullopt);
    // A second post here would mean that the failure had been forgotten and the fetch tried again.
    EXPECT_EQ(poster.posted.size(), 1u);
}

} // namespace
