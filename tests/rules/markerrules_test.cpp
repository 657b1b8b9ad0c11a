// The marker page's rules without a window: the corners of a picked circle
// or rectangle, the rectangle drawn for a marker, and the check and delete
// requests.
#include "app/model/records.h"
#include "app/net/session.h"
#include "markers/cornersprint.h"
#include "rules/markerrules.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

using namespace markerrules;

namespace {

// Checks how the texts picked on the marker page become corner coordinates, script calls and
// requests. A circle is read from one labelled text and a radius, a rectangle from two corner
// texts; each import yields either a message or the corners. Coordinates stay texts and must be
// plain decimals, because they are placed in a script call as they are. Corners run left
// longitude, upper latitude, right longitude, lower latitude. The request tests set the session
// globals first, since the request builders take the key and the user from them.
TEST(MarkerCorners, ARadiusOfOneHundredGivesTheSquareOfTheCirclesArea)
{
    // Half the side: 0.001036 degrees of longitude, 0.000798 of latitude.
    EXPECT_EQ(SquareAroundPoint(104.0, 30.0, 100), (Corners { "103.998964", "30.000798", "104.001036", "29.999202" }));
    // A circle of radius 100 has the area of a square with side 100 times the root of pi, about
    // 177.2, so half a side is about 88.6. The offsets in degrees are the same as at latitude
    // 30.0: 104.041 - 0.001036 = 104.039964 and 30.66 + 0.000798 = 30.660798.
    EXPECT_EQ(
        SquareAroundPoint(104.041, 30.66, 100), (Corners { "104.039964", "30.660798", "104.042036", "30.659202" }));
    // A radius of zero shrinks the square to the point itself, still written with six decimals.
    EXPECT_EQ(SquareAroundPoint(-1.5, -2.25, 0), (Corners { "-1.500000", "-2.250000", "-1.500000", "-2.250000" }));
}

TEST(MarkerCorners, OnlyWholeDecimalTextsAreCoordinates)
{
    // Accepted are digits with an optional leading minus and an optional fraction that has digits
    // on both sides of the point.
    for (const char* good : { "104.041", "-3", "0", "30.660000" })
        EXPECT_TRUE(IsDecimalText(good)) << good;
    // The whole text has to fit. A check that stopped after the leading number would let
    // "1;alert(1)" through into the script call.
    for (const char* bad : { "", " 1", "1 ", "1,5", "1e5", "+1", ".5", "1.", "0x10", "1;alert(1)", "一" })
        EXPECT_FALSE(IsDecimalText(bad)) << bad;
}

TEST(MarkerCorners, ARadiusIsNeededAndMustBeANumber)
{
    EXPECT_EQ(RadiusProblem(""), kNoRadius);
    EXPECT_EQ(RadiusProblem("abc"), kNoRadius);
    // A number followed by a unit is refused too; the leading 100 is not used.
    EXPECT_EQ(RadiusProblem("100m"), kNoRadius);
    EXPECT_EQ(RadiusProblem("100"), std::nullopt);
    EXPECT_EQ(RadiusProblem("2.5"), std::nullopt);
}

// Each case sets either message or script and leaves the other null.
struct CircleCase {
    const char* label;
    const char* value; // of the element "lat"
    const char* message; // null: imported
    const char* script;
};

void PrintTo(const CircleCase& c, std::ostream* os)
{
    *os << c.label;
}

class CircleImport : public ::testing::TestWithParam<CircleCase> { };

TEST_P(CircleImport, ReadsThePickedPoint)
{
    const CircleCase& c = GetParam();
    // The radius is the same for every case and the imported cases all pick the same point, which
    // is why one set of corners can be expected below.
    const Import import = ImportCircle(c.value, "100");
    // The return matters: script is null in these cases, and comparing a string with a null
    // pointer is undefined.
    if (c.message) {
        EXPECT_EQ(import.strMessage, c.message);
        EXPECT_EQ(import.strScript, "");
        return;
    }
    EXPECT_EQ(import.strMessage, std::nullopt);
    EXPECT_EQ(import.strScript, c.script);
    EXPECT_EQ(import.corners, (Corners { "104.039964", "30.660798", "104.042036", "30.659202" }));
}

// The point is read after the full-width colon, whatever label stands before it; an ASCII colon
// does not count and gives kNoPoint. Once the colon is found, anything but two decimals gives
// kBadCoordinates, and blanks are not trimmed. The latitude ends at the next comma, so "30.66,8"
// is read as 30.66.
const CircleCase kCircleCases[] = {
    { "Picked", "中心点：104.041,30.66", nullptr, "crile(104.041,30.66,100)" },
    { "LatitudeEndsAtTheNextComma", "中心点：104.041,30.66,8", nullptr, "crile(104.041,30.66,100)" },
    { "AnyLabel", "点：104.041,30.66", nullptr, "crile(104.041,30.66,100)" },
    { "Empty", "", kNoPoint, nullptr },
    { "NoFullWidthColon", "104.041,30.66", kNoPoint, nullptr },
    { "AsciiColonOnly", "中心点:104.041,30.66", kNoPoint, nullptr },
    { "NoLatitude", "中心点：104.041", kBadCoordinates, nullptr },
    { "NotANumber", "中心点：abc,30.66", kBadCoordinates, nullptr },
    { "ScriptInTheValue", "中心点：104.041,30.66);alert(1", kBadCoordinates, nullptr },
    { "Blank", "中心点： 104.041,30.66", kBadCoordinates, nullptr },
};

// The label becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, CircleImport, ::testing::ValuesIn(kCircleCases),
    [](const auto& info) { return std::string(info.param.label); });

TEST(RectangleImport, BothCornersAreNeededAndMustBeNumbers)
{
    // A corner that is not set and one that is empty are both answered with kNoRectangle.
    const std::optional<std::string> none;
    EXPECT_EQ(ImportRectangle(none, std::string("104.05,30.65")).strMessage, kNoRectangle);
    EXPECT_EQ(ImportRectangle(std::string(""), std::string("104.05,30.65")).strMessage, kNoRectangle);
    EXPECT_EQ(ImportRectangle(std::string("104.03,30.67"), none).strMessage, kNoRectangle);
    EXPECT_EQ(ImportRectangle(std::string("104.03,30.67"), std::string("")).strMessage, kNoRectangle);
    EXPECT_EQ(ImportRectangle(std::string("104.03;30.67"), std::string("104.05,30.65")).strMessage, kBadCoordinates);
    // A third part spoils a corner here, whereas the circle import ignores what follows the second
    // comma.
    EXPECT_EQ(ImportRectangle(std::string("104.03,30.67,1"), std::string("104.05,30.65")).strMessage, kBadCoordinates);
    EXPECT_EQ(ImportRectangle(std::string("104.03,30.67"), std::string("104.05,x")).strMessage, kBadCoordinates);

    // The corner texts pass through unchanged with their trailing zeros, and the import itself
    // supplies no script.
    const Import import = ImportRectangle(std::string("104.030000,30.670000"), std::string("104.050000,30.650000"));
    EXPECT_EQ(import.strMessage, std::nullopt);
    EXPECT_EQ(import.corners, (Corners { "104.030000", "30.670000", "104.050000", "30.650000" }));
    EXPECT_EQ(import.strScript, "");
}

TEST(RectangleScript, AllFourCornersMustBeNumbers)
{
    EXPECT_EQ(ShowRectangleScript({ "104.03", "30.67", "104.05", "30.65" }), "crile2(104.03,30.67,104.05,30.65)");
    // One empty or non-decimal corner is enough to get no script at all, rather than a call with a
    // gap in it.
    EXPECT_EQ(ShowRectangleScript({ "", "", "", "" }), std::nullopt);
    EXPECT_EQ(ShowRectangleScript({ "104.03", "30.67", "", "30.65" }), std::nullopt);
    EXPECT_EQ(ShowRectangleScript({ "104.03", "30.67", "104.05", "30.65);alert(1" }), std::nullopt);
}

class MarkerRequests : public ::testing::Test {
protected:
    // Each global gets its own value where the tests compare it, so a mix-up of key, user id and
    // creater shows.
    void SetUp() override
    {
        g_strCreater = "demo";
        g_strPID = "1";
        g_strUserType = "1";
        g_strUserId = "7";
        g_strKey = "SK1";
        m_marker.id = "12";
        m_marker.name = "高新大厦工地";
        m_marker.flag = "1";
        m_marker.competence = 3;
    }
    // The session globals are shared by the whole test program, so values left here would reach
    // tests that run later.
    void TearDown() override
    {
        for (std::string* s : { &g_strCreater, &g_strPID, &g_strUserType, &g_strUserId, &g_strKey })
            s->clear();
    }
    MarkerRecord m_marker;
};

TEST_F(MarkerRequests, CheckCarriesTheCompetenceAndTheNumber)
{
    const Json::Value r = MarkerCheckRequest(m_marker);
    EXPECT_EQ(r["header"]["obj"], "biaozhu");
    EXPECT_EQ(r["header"]["dotype"], "4");
    EXPECT_EQ(r["key"], "SK1");
    const Json::Value& b = r["body"];
    // The competence goes out as an integer while the number is text. asInt alone would also
    // accept a real or a boolean.
    EXPECT_TRUE(b["competence"].isInt());
    EXPECT_EQ(b["competence"].asInt(), 3);
    EXPECT_EQ(b["number"], "12");
    EXPECT_EQ(b["creater"], "demo");
    EXPECT_EQ(b["userType"], "1");
    EXPECT_TRUE(b.isMember("PID"));
    // The user id belongs to the delete request only, as the competence belongs to the check
    // request only.
    EXPECT_FALSE(b.isMember("userid"));
}

TEST_F(MarkerRequests, DeleteCarriesTheNumberTheKindAndTheUser)
{
    const Json::Value r = MarkerDeleteRequest(m_marker);
    EXPECT_EQ(r["header"]["obj"], "biaozhu");
    EXPECT_EQ(r["header"]["dotype"], "3");
    EXPECT_EQ(r["key"], "SK1");
    const Json::Value& b = r["body"];
    EXPECT_EQ(b["number"], "12");
    // The type sent is the marker's flag, "1" for the marker set up here.
    EXPECT_EQ(b["type"], "1");
    EXPECT_EQ(b["userid"], "7");
    EXPECT_EQ(b["creater"], "demo");
    EXPECT_FALSE(b.isMember("competence"));
}

TEST(MarkerKind, FlagTexts)
{
    EXPECT_EQ(KindText("0"), "厂区");
    EXPECT_EQ(KindText("1"), "工地");
    // Flags other than "0" and "1" have no text and give an empty one instead of a default kind.
    EXPECT_EQ(KindText("2"), "");
    EXPECT_EQ(KindText(""), "");
}

} // namespace
