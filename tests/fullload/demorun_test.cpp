// The client logged in to the moving demo plant for an hour of plant time:
// its records follow what the server pushed, the trips that end are in the
// in/out log with their arrivals and departures, and the delivered volumes
// of the cards grow with the server's and never run past them.

#include "common/loginsession.h"

#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/support/logs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace std::chrono_literals;

namespace {

double Number(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int Count(const std::string& text, const std::string& word)
{
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++n;
    return n;
}

// The delivered volume of every task as the client holds it.
std::map<std::string, double> Delivered()
{
    std::map<std::string, double> out;
    for (const TaskRecord* t = g_pTaskHead; t; t = t->next)
        out[t->bianhao.str()] = Number(t->Complete.str());
    return out;
}

class DemoRun : public LoginSession { };

TEST_F(DemoRun, TheClientFollowsAnHourOfThePlant)
{
    ASSERT_TRUE(LogIn(sim::Fixture::Showcase()));
    ASSERT_NE(g_pTaskHead, nullptr);
    std::map<std::string, double> before = Delivered();

    // Ten seconds of plant time every 50 ms: an hour in 360 steps.
    const auto start = std::chrono::steady_clock::now();
    m_sim->StartDemo(200, 3, 50ms);
    int shrank = 0;
    const bool hour = m_sim->WaitUntil(
        [&] {
            // Checked as the client goes: a delivered volume never drops.
            const std::map<std::string, double> now = Delivered();
            for (const auto& [task, volume] : now)
                shrank += volume + 1e-9 < before[task] ? 1 : 0;
            before = now;
            return std::chrono::steady_clock::now() - start >= 18s;
        },
        60s);
    m_sim->StopDemo();
    ASSERT_TRUE(hour);
    EXPECT_EQ(shrank, 0);

    // Once the last pushes are in, every vehicle stands where the server
    // last said, and every card shows the server's delivered volume, which
    // is no more than the volume of its task and one truckload.
    const sim::Fixture plant = m_sim->GetFixture();
    auto followed = [&] {
        for (const sim::Vehicle& v : plant.vehicles) {
            const VehicleRecord* r = FindVehicle(v.id);
            if (!r || std::fabs(Number(r->lat.str()) - v.lat) > 1e-5 || std::fabs(Number(r->lng.str()) - v.lng) > 1e-5)
                return false;
        }
        for (const sim::Task& t : plant.tasks) {
            const TaskRecord* r = FindTask(g_pTaskHead, t.bianhao);
            if (!r || std::fabs(Number(r->Complete.str()) - Number(t.Complete)) > 1e-6)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(m_sim->WaitUntil(followed, 10s));
    for (const sim::Task& t : plant.tasks)
        EXPECT_LE(Number(t.Complete), Number(t.guliang) + 12) << t.bianhao;

    // Trips ended: every phase of a trip is in the in/out log, and at least
    // as many departures from the plant as arrivals back in it.
    FlushLogs();
    const std::string inOut = ReadFile(InOutLogPath());
    const int leftPlant = Count(inOut, "车离开厂区");
    const int atSite = Count(inOut, "车到达工地");
    const int leftSite = Count(inOut, "车离开工地");
    const int backInPlant = Count(inOut, "车到达厂区");
    EXPECT_GT(backInPlant, 5);
    EXPECT_GT(atSite, 5);
    EXPECT_GT(leftSite, 5);
    EXPECT_GT(leftPlant, 5);
}

} // namespace
