// The simulated dispatch server on loopback: serves until it is stopped
// (SIGINT or SIGTERM) and writes every request it receives as one line.
#include "sim/documents.h"
#include "sim/requestline.h"
#include "sim/simserver.h"
#include "sim/trucktrips.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

void Usage(std::FILE* out)
{
    std::fputs("usage: quorlen_sim [--http-port N] [--push-port M] [--page-port P] [--user NAME --password PASS]\n"
               "                   [--desks N] [--demo [--speed F] [--seed S]] [--hold OBJ=SECONDS]\n"
               "  --http-port N   the port of the two action addresses and the pages (0: a free one)\n"
               "  --push-port M   the port of the push connection (0: a free one)\n"
               "  --page-port P   also serve the pages on this port (0: a free one; the client opens them\n"
               "                  on conf.ini's pageport, 89 when it is not set)\n"
               "  --user, --password  the account it accepts (demo / demo when not given)\n"
               "  --desks N       N dispatchers of the company, each with its own session: the account above,\n"
               "                  then NAME2 … NAMEN, each with its own name as its password (1 when not given)\n"
               "  --demo          the plant, planned for today, works: its trucks drive, unload and come back,\n"
               "                  idle ones are sent out, and a task delivered in the morning awaits its receipt\n"
               "  --speed F       the demo's time runs F times as fast as the clock (1 when not given)\n"
               "  --seed S        the seed of the demo's choices (1 when not given)\n"
               "  --hold OBJ=SECONDS  every request of this obj is answered SECONDS late (may be repeated)\n"
               "SIGUSR1 (SIGUSR2) makes another desk change the first (last) task's remark, with a change\n"
               "notice to every desk.\n",
        out);
}

// The whole text has to be a number: "2x" leaves end at the "x" and is refused. Writing the test
// as !(value > 0) also refuses NaN. On a refusal speed keeps its old value.
bool ReadSpeed(const char* text, double& speed)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (!*text || *end || !(value > 0) || value > 1000)
        return false;
    speed = value;
    return true;
}

bool ReadSeed(const char* text, unsigned& seed)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (!*text || *end)
        return false;
    seed = static_cast<unsigned>(value);
    return true;
}

// Splits at the first "=", so "abc=1.5" gives the obj "abc" and 1.5 seconds. An empty obj is
// refused, a hold of zero is allowed, and an hour is the longest.
bool ReadHold(const char* text, std::pair<std::string, double>& hold)
{
    const std::string arg = text;
    const std::size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0)
        return false;
    char* end = nullptr;
    const char* seconds = text + eq + 1;
    const double value = std::strtod(seconds, &end);
    if (!*seconds || *end || !(value >= 0) || value > 3600)
        return false;
    hold = { arg.substr(0, eq), value };
    return true;
}

// A whole number from low to high.
bool ReadInt(const char* text, long low, long high, int& number)
{
    // A number too large for long comes back from strtol as the largest long, which lies above the
    // limits used here and is refused like any other value out of range.
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < low || value > high)
        return false;
    number = static_cast<int>(value);
    return true;
}

// Zero passes, since it asks for a free port.
bool ReadPort(const char* text, int& port)
{
    return ReadInt(text, 0, 65535, port);
}

bool ReadDesks(const char* text, int& desks)
{
    return ReadInt(text, 1, 99, desks);
}

} // namespace

int main(int argc, char** argv)
{
    sim::SimServer::Options options;
    options.httpPort = 18080;
    options.pushPort = 18081;
    std::string user = "demo";
    std::string password = "demo";
    bool demo = false;
    double speed = 1;
    unsigned seed = 1;
    int desks = 1;
    std::vector<std::pair<std::string, double>> holds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last matches none of its branches and ends up as
        // a bad argument, as does one whose value cannot be read.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        } else if (arg == "--http-port" && hasValue && ReadPort(argv[i + 1], options.httpPort)) {
            // Steps over the value, which would otherwise be read as the next option.
            ++i;
        } else if (arg == "--push-port" && hasValue && ReadPort(argv[i + 1], options.pushPort)) {
            ++i;
        } else if (arg == "--page-port" && hasValue && ReadPort(argv[i + 1], options.pagePort)) {
            ++i;
        } else if (arg == "--demo") {
            demo = true;
        } else if (arg == "--speed" && hasValue && ReadSpeed(argv[i + 1], speed)) {
            ++i;
        } else if (arg == "--seed" && hasValue && ReadSeed(argv[i + 1], seed)) {
            ++i;
        } else if (arg == "--desks" && hasValue && ReadDesks(argv[i + 1], desks)) {
            ++i;
        } else if (std::pair<std::string, double> hold; arg == "--hold" && hasValue && ReadHold(argv[i + 1], hold)) {
            // Holds add up over repeated options and are handed to the server in the order given.
            holds.push_back(hold);
            ++i;
        } else if (arg == "--user" && hasValue) {
            // The next argument is taken as it stands, even when it looks like an option.
            user = argv[++i];
        } else if (arg == "--password" && hasValue) {
            password = argv[++i];
        } else {
            std::fprintf(stderr, "quorlen_sim: bad argument \"%s\"\n", arg.c_str());
            Usage(stderr);
            return 2;
        }
    }

    // Every thread started from here on leaves the stop signals to sigwait.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // SIGUSR1 and SIGUSR2: another desk changes the first or the last task
    // now (for a test that needs a change notice at a moment of its choosing).
    sigaddset(&stopSignals, SIGUSR1);
    sigaddset(&stopSignals, SIGUSR2);
    // A blocked signal stays pending until sigwait takes it. Left unblocked, SIGUSR1 would end the
    // process by its default action. New threads inherit the mask, so this has to come before the
    // server starts any.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // The demo works the day it runs, with a task delivered in the morning
    // for a receipt; without it the plant keeps its fixed day, the same on
    // every run.
    sim::Fixture plant = demo ? sim::Fixture::Showcase(sim::TodayText()) : sim::Fixture::Showcase();
    if (demo) {
        // The plant is still a local here, so it can be changed without the server's lock.
        sim::TruckTrips::AddFinishedTask(plant, sim::TodayText());
        sim::TruckTrips::SettleIdleTrucks(plant, std::time(nullptr));
    }
    // The plant is moved into the server; from here on it is reached through the server's methods.
    sim::SimServer server(std::move(plant), options);
    // Replaces the accounts the plant came with, before a client can try to log in.
    server.SetDesks(desks, user, password);
    // Seconds become whole milliseconds, with the rest cut off: 1.5 gives 1500.
    for (const auto& [obj, seconds] : holds)
        server.HoldReplies(obj, std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
    // The listener runs on the server's threads while main prints too; the mutex keeps a line and
    // its line break together.
    std::mutex outMutex;
    server.SetRequestListener([&outMutex](const sim::Request& r) {
        const std::string line = sim::RequestLine(r);
        std::lock_guard lock(outMutex);
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    });
    if (!server.Start()) {
        std::fprintf(stderr, "quorlen_sim: cannot listen on %s (http %d, push %d): %s\n", options.host.c_str(),
            options.httpPort, options.pushPort, server.StartError().c_str());
        return 1;
    }
    if (demo)
        server.StartDemo(speed, seed);
    {
        // Requests may already be arriving, so this line takes the same mutex as the listener. It
        // names the ports really bound, which matters when 0 was asked for, and the flush lets a
        // program reading a pipe see them at once.
        std::lock_guard lock(outMutex);
        if (server.PagePort() > 0)
            std::printf(
                "listening http=%d push=%d pages=%d\n", server.HttpPort(), server.PushPort(), server.PagePort());
        else
            std::printf("listening http=%d push=%d\n", server.HttpPort(), server.PushPort());
        std::fflush(stdout);
    }
    int signal = 0;
    // SIGUSR1 and SIGUSR2 keep the loop going; SIGINT, SIGTERM or an error of sigwait ends it.
    while (sigwait(&stopSignals, &signal) == 0 && (signal == SIGUSR1 || signal == SIGUSR2)) {
        std::string last;
        if (signal == SIGUSR2) {
            // A copy taken under the server's lock, so the last task can be read from it while
            // requests go on changing the plant.
            const sim::Fixture fixture = server.GetFixture();
            last = fixture.tasks.empty() ? std::string() : fixture.tasks.back().bianhao;
        }
        // An empty number stands for the first task, which is what SIGUSR1 wants. On SIGUSR2 with
        // no tasks, last is empty too, so the call is skipped rather than changing the wrong task.
        const std::string number = signal == SIGUSR1 || !last.empty() ? server.OtherDeskChangesTask(last) : last;
        std::fprintf(stderr, "quorlen_sim: the other desk changed task %s\n", number.c_str());
        std::fflush(stderr);
    }
    // Locals are destroyed in reverse order, so outMutex goes before server. Stopping here joins
    // the HTTP threads that call the listener while the mutex still exists.
    server.Stop();
    return 0;
}
