// The vehicle change ("SetState", dotype "2") to the byte.
#include "app/net/session.h"
#include "app/net/vehicleinforequest.h"
#include "app/support/jsonutil.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(VehicleInfoRequest, EveryValueGoesToItsMemberWithTheFlagOnlyWhenGiven)
{
    // The request takes these four from the session's globals: they come back as creater, PID,
    // userType and key. They are cleared at the end so that a later test in the same process does
    // not see them.
    g_strCreater = "zhang";
    g_strPID = "17";
    g_strUserType = "1";
    g_strKey = "K-123";
    // Each value differs from the others: a value sent under another key shows up.
    const VehicleInfoValues values { "一车队", "川A10001", "执行中", "101", "007", "12", "罐车" };
    struct Case {
        // No value leaves the "flag" member out altogether, which differs from sending it empty.
        std::optional<std::string> flag;
        const char* text;
    };
    // The comparison is of text, so spacing and order count: members are sorted by byte value,
    // which puts "PID" before "carID".
    const Case cases[] = {
        { "1",
            R"({"body":{"PID":"17","carID":"101","carName":"川A10001","carType":"罐车","creater":"zhang",)"
            R"("decideCount":"12","flag":"1","groupName":"一车队","nbID":"007","state":"执行中","userType":"1"},)"
            R"("header":{"dotype":"2","obj":"SetState","type":"quorlen"},"key":"K-123"})" },
        { std::nullopt,
            R"({"body":{"PID":"17","carID":"101","carName":"川A10001","carType":"罐车","creater":"zhang",)"
            R"("decideCount":"12","groupName":"一车队","nbID":"007","state":"执行中","userType":"1"},)"
            R"("header":{"dotype":"2","obj":"SetState","type":"quorlen"},"key":"K-123"})" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WriteFastJson(VehicleInfoRequest(values, c.flag)), c.text) << c.flag.value_or("no flag");
    g_strCreater.clear();
    g_strPID.clear();
    g_strUserType.clear();
    g_strKey.clear();
}
