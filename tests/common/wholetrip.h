// One truck's whole trip, plant to site and back, as its position reports
// give it: each step is one report's trip event and what the truck's icon
// and the board show after it. The tests that drive a trip through the push
// handlers and through the whole client read the same steps.
#pragma once

#include <string>

namespace wholetrip {

// Where a report's trip event happened.
enum class Place { Plant, Site };

// The in/out line a report announces.
enum class Said { Nothing, LeftPlant, AtSite, LeftSite, AtPlant };

struct Step {
    int flag; // trip event: 1 arrived, 2 left, 3 inside the marker
    Place mark; // the marker of the event
    double routeShare; // reported distance, as a share of the task's route length
    int phase; // the icon's phase after the report: 1 out, 2 back
    int progress; // the icon's progress after the report, in percent
    Said said;
};

inline constexpr Step kSteps[] = {
    { 3, Place::Plant, 0, 2, 0, Said::Nothing }, // loading in the plant
    { 2, Place::Plant, 0, 1, 1, Said::LeftPlant },
    { 2, Place::Plant, 0.5, 1, 50, Said::Nothing },
    // Arrivals report what was driven, a little more or less than the route.
    { 1, Place::Site, 1.02, 1, 100, Said::AtSite },
    { 3, Place::Site, 1.02, 1, 100, Said::Nothing }, // unloading
    { 2, Place::Site, 0, 2, 99, Said::LeftSite },
    { 2, Place::Site, 0.25, 2, 75, Said::Nothing },
    { 1, Place::Plant, 0.98, 2, 0, Said::AtPlant },
};

// The names and the route length a test's trip runs with.
struct Trip {
    std::string project; // the task's project, in the announcement's brackets
    std::string truck; // plate and internal number, "川A10001(01)"
    std::string plant;
    std::string site;
    double route; // the task's route length in km

    std::string Mark(const Step& s) const { return s.mark == Place::Plant ? plant : site; }
    double Distance(const Step& s) const { return s.routeShare * route; }
    // The in/out line the step announces; empty for none.
    std::string Announcement(const Step& s) const
    {
        const std::string head = "[" + project + "] " + truck + "车";
        switch (s.said) {
        case Said::LeftPlant:
            return head + "离开厂区[" + plant + "],开往[" + site + "]";
        case Said::AtSite:
            return head + "到达工地[" + site + "]";
        case Said::LeftSite:
            return head + "离开工地[" + site + "],开往[" + plant + "]";
        case Said::AtPlant:
            return head + "到达厂区[" + plant + "]";
        case Said::Nothing:
            break;
        }
        return {};
    }
};

} // namespace wholetrip
