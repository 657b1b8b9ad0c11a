#pragma once

// The web pages the client opens: the dispatch server's map page, the GPS
// platform's automatic-login page (the monitor map) and the report page.
// Each keeps the client's script calls in window.quorlenCalls. The two maps
// are Leaflet maps without tiles that pan and zoom with the mouse, with a
// scale. The monitor map draws the plant areas and sites and the vehicles
// the client puts on it, and follows those from PlantPositions, which it
// asks for every two seconds. The marker map (map2.jsp) draws the markers of
// MarkerMapData, the circle and rectangle the client asks for, and lets the
// user pick a point or draw a rectangle with its tools for the client to
// read. The pages load their libraries from /javascript/ of this server
// (sim/scriptfiles.h).

#include <string>

namespace sim {

struct Fixture;

std::string MapPage(); // /Tarnel/jsp/map2.jsp
std::string GpsLoginPage(); // /mymiravek/miravek/jsp/AutomaticLogin.jsp

// The plant's day report at now ("%Y-%m-%d %H:%M:%S"), built from the
// records: every open task with its customer, site, grade, planned and
// delivered volume and trips, every vehicle with its trips and volume of the
// day, the totals, and a chart of delivered against planned volume per
// task. The page reloads itself every minute.
std::string ReportPage(const Fixture& fixture, const std::string& now); // /kembrin/jsp/login/loginx.jsp

// {"markers":[{id, name, flag, lat1, lng1, lat2, lng2}]} of the fixture,
// one line.
std::string MarkerMapData(const Fixture& fixture); // /Tarnel/jsp/markers.json

// {"markers":[{id, name, flag, lat1, lng1, lat2, lng2}], "vehicles":[{id,
// code, nb, lat, lng, state, veo, dir, states}]} of the fixture, one line.
std::string PlantPositions(const Fixture& fixture); // /mymiravek/miravek/jsp/positions.json

} // namespace sim
