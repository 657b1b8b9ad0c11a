#pragma once

// The web pages the client opens: the dispatch server's map page, the GPS
// platform's automatic-login page (the monitor map) and the report login
// page. Small stand-ins that keep the client's script calls in
// window.quorlenCalls. The monitor map also acts on them: it draws the plant
// areas and sites and the vehicles the client puts on it, and follows those
// from PlantPositions, which it asks for every two seconds.
// The marker map (map2.jsp) draws the markers of MarkerMapData, the circle
// and rectangle the client asks for, and lets the user pick a point (a
// click) or a rectangle (a drag) for the client to read.

#include <string>

namespace sim {

struct Fixture;

std::string MapPage(); // /Tarnel/jsp/map2.jsp
std::string GpsLoginPage(); // /mymiravek/miravek/jsp/AutomaticLogin.jsp
std::string ReportLoginPage(); // /kembrin/jsp/login/loginx.jsp

// {"markers":[{id, name, flag, lat1, lng1, lat2, lng2}]} of the fixture,
// one line.
std::string MarkerMapData(const Fixture& fixture); // /Tarnel/jsp/markers.json

// {"markers":[{id, name, flag, lat1, lng1, lat2, lng2}], "vehicles":[{id,
// code, nb, lat, lng, state, veo, dir, states}]} of the fixture, one line.
std::string PlantPositions(const Fixture& fixture); // /mymiravek/miravek/jsp/positions.json

} // namespace sim
