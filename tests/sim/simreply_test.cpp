// The simulated server's full-load and state-fetch replies read without a
// refused document.
#include "app/model/replydocs.h"

#include "sim/documents.h"
#include "sim/fixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace reply;

// Feeds the simulated server's own replies to the client's reader, so the two sides cannot drift
// apart unnoticed. The full load is split into documents, each is parsed and read, and the kinds
// are counted against the plant's records; then the state reply of each vehicle is read the same
// way.
TEST(SimReply, EveryDocumentOfTheSmallPlantReads)
{
    const sim::Fixture plant = sim::Fixture::SmallPlant();
    std::map<std::size_t, int> kinds;
    const std::string allData = sim::AllDataReply(plant);
    for (std::string_view line : SplitDocuments(allData)) {
        const auto root = ParseDocument(line);
        ASSERT_TRUE(root) << line;
        AllDataDoc doc;
        ASSERT_NO_THROW(doc = ReadAllDataDoc(*root)) << line;
        // The index of the variant serves as the kind. A kind that never came counts 0 below,
        // because the map makes a zero entry when asked.
        ++kinds[doc.index()];
    }
    EXPECT_EQ(kinds[AllDataDoc(CustomerDoc()).index()], int(plant.customers.size()));
    EXPECT_EQ(kinds[AllDataDoc(ContractDoc()).index()], int(plant.contracts.size()));
    EXPECT_EQ(kinds[AllDataDoc(TaskDoc()).index()], int(plant.tasks.size()));
    EXPECT_EQ(kinds[AllDataDoc(MarkerDoc()).index()], int(plant.markers.size()));
    EXPECT_EQ(kinds[AllDataDoc(NoteDoc()).index()], int(plant.notes.size()));
    EXPECT_EQ(kinds[AllDataDoc(DriverDoc()).index()], int(plant.drivers.size()));
    // A document the reader does not know would land here without throwing.
    EXPECT_EQ(kinds[AllDataDoc(OtherDoc()).index()], 0);

    for (const sim::Vehicle& vehicle : plant.vehicles) {
        const std::string replyText = sim::StateDataReply(plant, vehicle.id, nullptr);
        for (std::string_view line : SplitDocuments(replyText)) {
            const auto root = ParseDocument(line);
            ASSERT_TRUE(root) << line;
            StateDataDoc doc;
            ASSERT_NO_THROW(doc = ReadStateDataDoc(*root)) << line;
            EXPECT_FALSE(std::holds_alternative<OtherDoc>(doc)) << line;
        }
    }
}
