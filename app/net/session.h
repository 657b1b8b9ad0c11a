#pragma once

// The session values that every request carries, set at login.

#include <string>

extern std::string g_strClientUrl; // ".../Tarnel/ClientManagerAction.action"
extern std::string g_strScheduleUrl; // ".../Tarnel/vehiclescheduleAction.action"
extern std::string g_strBoxName; // caption of every message box (conf.ini boxname)
extern std::string g_strKey; // session key; empty when logged out
extern std::string g_strCreater; // the user name as the server knows it
extern std::string g_strPID; // parent account id
extern std::string g_strUserType; // user type
extern std::string g_strUserId; // user id of the socket login reply ("%d")

// The PID a request carries: the user's own name for user type "2", else the
// parent id.
std::string SessionPID();
