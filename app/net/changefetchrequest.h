#pragma once

// The request that fetches a record named by a change notice ("1016").

#include <json/json.h>

#include <string>

// The fetch of one changed record: dotype "5" (the vehicle state "3"),
// body id (carID for "SetState") and the session members, with the key.
Json::Value MakeChangeFetchRequest(const std::string& obj, const std::string& dotype, const std::string& id);
