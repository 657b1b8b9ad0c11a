/*
 * Defines the session strings, empty until something sets them, and picks the PID from them.
 */
#include "app/net/session.h"

std::string g_strClientUrl;
std::string g_strScheduleUrl;
std::string g_strBoxName;
std::string g_strKey;
std::string g_strCreater;
std::string g_strPID;
std::string g_strUserType;
std::string g_strUserId;

std::string SessionPID()
{
    return g_strUserType == "2" ? g_strCreater : g_strPID;
}
