#pragma once

// Small rules of the full load that need no record list and no window:
// where a vehicle icon starts on its task's card, and numbers written the C
// way.

#include <string>
#include <string_view>
#include <vector>

// Phase (1 out to the site or at it, 2 returning) and progress in per cent of
// a vehicle icon that the full load puts on a card.
struct IconPlace {
    int phase = 1;
    int progress = 1;
};

// From the vehicle's last trip event (the marker name, flag 1 arrived, 2
// left, 3 inside, and the distance driven in km), the task's route length as
// its text, and the names of the task's site and plant.
IconPlace InitialIconPlace(const std::string& mark, int flag, double distance, const std::string& route,
    const std::string& siteName, const std::string& plantName);

// A number as "%f" writes it (six decimals), always in the C locale.
std::string FormatF(double value);

// Why a full load's reply cannot be taken, or empty when it can: a refusal
// (its first document carries a result other than "success", at its root or
// in its body, and names no record kind) gives the server's msg; a reply in
// which no line is a JSON object gives kLoadUnreadable. documents are the
// reply's lines, UTF-8.
inline constexpr const char* kLoadUnreadable = "服务器数据无法读取，请稍后再试！";
inline constexpr const char* kLoadRefused = "服务器拒绝加载数据，请稍后再试！";
std::string AllDataFailure(const std::vector<std::string_view>& documents);
