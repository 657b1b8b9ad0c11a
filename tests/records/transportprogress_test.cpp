// The share of the way from the plant to the site.
#include "app/model/records.h"
#include "app/model/transportprogress.h"

#include <gtest/gtest.h>

namespace {

MarkerRecord Marker(const char* lat1, const char* lng1, const char* lat2, const char* lng2)
{
    MarkerRecord m;
    m.lat1 = lat1;
    m.lng1 = lng1;
    m.lat2 = lat2;
    m.lng2 = lng2;
    return m;
}

VehicleRecord Vehicle(const char* lat, const char* lng)
{
    VehicleRecord v;
    v.lat = lat;
    v.lng = lng;
    return v;
}

TEST(TransportProgressPercent, ShareOfTheWayFromTheFirstMarkerToTheSecond)
{
    // Plant centred at 30.0,120.0; site centred at 30.0,121.0.
    const MarkerRecord plant = Marker("30.25", "119.75", "29.75", "120.25");
    const MarkerRecord site = Marker("30.25", "120.75", "29.75", "121.25");
    const struct {
        const char* lat;
        const char* lng;
        int percent;
    } cases[] = {
        { "30.0", "120.0", 0 }, // at the first centre
        { "30.0", "121.0", 100 }, // at the second
        { "30.0", "120.165", 16 }, // 16.5 per cent, truncated
        { "30.0", "120.615", 61 }, // 61.5
        { "30.0", "121.4", 77 }, // beyond the site: 1.4 / 1.8
        { "0", "0", 0 }, // unknown position: both distances 0
        { "abc", "", 0 }, // no number at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(TransportProgressPercent(plant, site, Vehicle(c.lat, c.lng)), c.percent) << c.lat << "," << c.lng;
}

TEST(TransportProgressPercent, ZeroDistanceBetweenIdenticalMarkersIsZero)
{
    const MarkerRecord same = Marker("30.0", "120.0", "30.0", "120.0");
    EXPECT_EQ(TransportProgressPercent(same, same, Vehicle("30.0", "120.0")), 0);
}

} // namespace
