#pragma once

// The share of the way a vehicle has come from one marker to another.

struct MarkerRecord;
struct VehicleRecord;

// 100 x d1 / (d1 + d2), truncated, where d1 and d2 are the vehicle's
// distances from the centres of the first and the second marker's
// rectangles: 0 at the first, 100 at the second; 0 when both are 0.
int TransportProgressPercent(const MarkerRecord& first, const MarkerRecord& second, const VehicleRecord& vehicle);
