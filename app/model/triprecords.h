#pragma once

// Between the record lists and the trip machine: a vehicle's trip fields out
// of its record and back, and what the trip needs to know of the vehicle's
// task, found in the lists.

#include "app/model/records.h"
#include "app/model/tripmachine.h"

// The vehicle's trip fields, written into trip (whose texts keep their room).
void TripVehicleOf(const VehicleRecord& vehicle, TripVehicle& trip);
void StoreTripVehicle(const TripVehicle& trip, VehicleRecord& vehicle);
// What was read of the marker, kept until the markers change: the reference
// holds until then.
const TripMarker& TripMarkerOf(const MarkerRecord& marker);

// The task's plant marker, contract and site marker (task may be null), and
// for a vehicle without a task the plant area at the report's position and
// whether the marker the trip object names is a plant area, written into
// context (whose texts keep their room from one report to the next). The
// icon is left to the caller.
void FindTripContext(
    const VehicleRecord& vehicle, const TripReport& report, const TaskRecord* task, TripContext& context);
