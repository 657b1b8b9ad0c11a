#pragma once

// The messages the client writes on the push connection: the root object
// {header: {cmd}, body} in the styled writer's form, as GBK bytes ready to
// send.

#include <json/json.h>

#include <string>

std::string MakePushMessage(const std::string& cmd, const Json::Value& body);

// "1000": the socket login.
std::string MakeLoginMessage(const std::string& user, const std::string& password);
// "1001": the logout notice.
std::string MakeLogoutMessage();
// "1008": the client is ready for data.
std::string MakeClientReadyMessage();
// "1010": a vehicle group acknowledged.
std::string MakeGroupAckMessage(const std::string& groupId);
