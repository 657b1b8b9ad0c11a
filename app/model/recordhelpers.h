#pragma once

// Small helpers that go with the records: pinyin initials of Chinese text,
// the distance between two positions and the test for an integer text.

#include <string>

// Sets letter to the capital pinyin initial of the GB2312 character with
// the given zone-position number (zone x 100 + position, each its byte less
// 160); leaves letter unchanged for a number outside the table (symbols,
// second-level characters).
void PinyinInitial(int zonePosition, std::string& letter);

// Empties out and gives it the pinyin initials of the Chinese characters of
// text (UTF-8, read in its GBK form). Other characters add nothing.
void PinyinInitials(const std::string& text, std::string& out);

// The distance in kilometres between two positions in degrees; 0 when any of
// the four values is below 0.1 in size (an unknown position).
double DistanceKm(double lat1, double lng1, double lat2, double lng2);

// Whether text is an optionally signed decimal integer ("-12", "+3", "007").
bool IsIntegerText(const std::string& text);
