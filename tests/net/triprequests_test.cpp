/*
 * Checks the trip request builders by comparing whole JSON values, so a missing or extra member
 * fails just as a wrong value does.
 */
#include "app/net/triprequests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

Json::Value Parse(const char* text)
{
    Json::Value v;
    std::string errors;
    // newCharReader hands over a raw pointer that the caller must delete, hence the unique_ptr.
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    reader->parse(text, text + std::strlen(text), &v, &errors);
    return v;
}

TEST(TripRequests, ReturnTimeBody)
{
    // The ids are quoted because a JSON string never equals a number.
    const Json::Value expected = Parse(R"({"header":{"obj":"returnTime","dotype":"1","type":"quorlen"},
        "body":{"carID":"101","userid":"5","creater":"张三","finishtime":"2024-05-01 09:40:00","PID":"P1"}})");
    EXPECT_EQ(BuildReturnTimeRequest("101", "5", "张三", "2024-05-01 09:40:00", "P1"), expected);
}

TEST(TripRequests, PlantArriveHelpBody)
{
    const Json::Value expected = Parse(R"({"header":{"obj":"udphelp","dotype":"1","type":"quorlen"},
        "body":{"PID":"P1","mark":"一号厂区","time":"2024-05-01 09:40:00","vhcid":"101"}})");
    EXPECT_EQ(BuildPlantArriveHelpRequest("P1", "一号厂区", "2024-05-01 09:40:00", "101"), expected);
}

TEST(TripRequests, PidOfAUserOfTypeTwoIsTheUsersName)
{
    // Only "2" picks the name; "1" and an empty type both keep the given PID.
    EXPECT_EQ(TripRequestPid("2", "张三", "P1"), "张三");
    EXPECT_EQ(TripRequestPid("1", "张三", "P1"), "P1");
    EXPECT_EQ(TripRequestPid("", "张三", "P1"), "P1");
}

} // namespace
