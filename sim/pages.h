#pragma once

// The web pages the client opens: the dispatch server's map page, the GPS
// platform's automatic-login page (the monitor map) and the report login
// page. Small stand-ins that take the client's script calls and do nothing
// with them but keep them in window.quorlenCalls.

#include <string>

namespace sim {

std::string MapPage(); // /Tarnel/jsp/map2.jsp
std::string GpsLoginPage(); // /mymiravek/miravek/jsp/AutomaticLogin.jsp
std::string ReportLoginPage(); // /kembrin/jsp/login/loginx.jsp

} // namespace sim
