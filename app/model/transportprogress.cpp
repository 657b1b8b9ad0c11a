#include "app/model/transportprogress.h"

#include "app/model/recordhelpers.h"
#include "app/model/records.h"
#include "app/support/numbers.h"

#include <cmath>
#include <string>

namespace {

// A record's number text in the C notation; 0 when it holds none or no
// finite one.
double Number(const std::string& text)
{
    const double value = ReadLeadingReal(text);
    return std::isfinite(value) ? value : 0;
}

double DistanceFromCentre(const MarkerRecord& marker, const VehicleRecord& vehicle)
{
    const double lat = (Number(marker.lat1.str()) + Number(marker.lat2.str())) / 2;
    const double lng = (Number(marker.lng1.str()) + Number(marker.lng2.str())) / 2;
    return DistanceKm(lat, lng, Number(vehicle.lat.str()), Number(vehicle.lng.str()));
}

} // namespace

int TransportProgressPercent(const MarkerRecord& first, const MarkerRecord& second, const VehicleRecord& vehicle)
{
    const double d1 = DistanceFromCentre(first, vehicle);
    const double d2 = DistanceFromCentre(second, vehicle);
    if (d1 + d2 <= 0)
        return 0;
    // The share first, so that the second centre itself gives 100 exactly.
    return static_cast<int>(100.0 * (d1 / (d1 + d2)));
}
