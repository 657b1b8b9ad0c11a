/*
 * Builds the fetch request for one changed record, naming the id carID for "SetState" and id
 * otherwise.
 */
#include "app/net/changefetchrequest.h"

#include "app/net/request.h"

#include <utility>

Json::Value MakeChangeFetchRequest(const std::string& obj, const std::string& dotype, const std::string& id)
{
    Json::Value body(Json::objectValue);
    body[obj == "SetState" ? "carID" : "id"] = id;
    return MakeRequest(obj, dotype, std::move(body), kSessionMembers | kWithKey);
}
