#pragma once

// Rules of the marker page that need no window: the corners of a circle or a
// rectangle picked on the page's map, the drawing of a marker's rectangle,
// and the bodies of the marker check and delete.

#include "app/model/records.h"

#include <json/json.h>

#include <optional>
#include <string>

namespace markerrules {

// The form's corners: north-west (top-left) and south-east (bottom-right).
struct Corners {
    std::string strLng1, strLat1, strLng2, strLat2;
    bool operator==(const Corners&) const = default;
};

// The texts of the page's messages.
inline constexpr const char* kBadCoordinates = "坐标不合法";
inline constexpr const char* kNoRadius = "请先写入半径，再导入";
inline constexpr const char* kNoPoint = "请先标注，再导入";
inline constexpr const char* kNoRectangle = "请先用地图中第三个工具绘制矩形，再导入";

// Whether a co-ordinate or radius text reads whole as a decimal number
// ("104.041", "-3", not "1e5", " 1", "1,5" or "").
bool IsDecimalText(const std::string& text);

// The outcome of an import: a message to show, or the new corners (and, for
// a circle, the script that draws it on the map).
struct Import {
    std::optional<std::string> strMessage;
    Corners corners;
    std::string strScript;
};

// The radius of a circle import: its message when it is missing or not a
// number, else nothing.
std::optional<std::string> RadiusProblem(const std::string& radius);

// The longitude and latitude texts of the picked point (page element "lat":
// a label, "：", longitude "," latitude); nothing when the value holds no
// "：" (no point was picked).
struct PickedPoint {
    std::string strLng, strLat;
};
std::optional<PickedPoint> ReadPickedPoint(const std::string& value);

// The square of the circle's area about a point, each corner "%f" (C
// locale): half its side is about 0.001036 degrees of longitude and 0.000798
// of latitude for a radius of 100 metres.
Corners SquareAroundPoint(double lng, double lat, double radius);

// The circle import from the value of the element "lat" (a valid radius is
// given; see RadiusProblem). The element is present; an empty value or one
// without "：" was never picked.
Import ImportCircle(const std::string& latValue, const std::string& radius);

// The rectangle import from the values of the elements "zuoshang" and
// "youxia" (missing: nothing), each longitude "," latitude.
Import ImportRectangle(const std::optional<std::string>& zuoshang, const std::optional<std::string>& youxia);

// The script that draws the form's rectangle on the map ("crile2"), or
// nothing when a corner is not a number.
std::optional<std::string> ShowRectangleScript(const Corners& corners);

// "biaozhu" dotype "4": may this user delete the marker? The marker's
// competence and id; with the session members and the key.
Json::Value MarkerCheckRequest(const MarkerRecord& marker);
// "biaozhu" dotype "3": the marker's delete: its id, its kind and the user
// id; with the session members and the key.
Json::Value MarkerDeleteRequest(const MarkerRecord& marker);

// The kind column of the marker list: "厂区" for flag "0", "工地" for "1",
// empty otherwise.
std::string KindText(const std::string& flag);

} // namespace markerrules
