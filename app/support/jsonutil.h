#pragma once

// JSON helpers shared by every request, reply and pushed message: the two
// writers, the reader, and typed getters that read a JSON null or a missing
// member as the empty text or 0.

#include <json/json.h>

#include <span>
#include <string>
#include <string_view>

// The styled writer: one member per line, three-space indentation, UTF-8 as
// raw bytes.
std::string WriteStyledJson(const Json::Value& value);
// The fast writer: the same on one line.
std::string WriteFastJson(const Json::Value& value);

// Parses one JSON document (comments allowed). False, with out left null,
// when the text is no JSON or nests deeper than the reader allows (1000).
bool ParseJson(std::string_view text, Json::Value& out);

// A text member of an object. A missing member, a null or a value that is not
// an object gives the empty text; numbers and booleans give their JSON text.
// An array or object member throws Json::Exception.
std::string JsonText(const Json::Value& object, const char* key);
// Several text members, as JsonText reads them, in one pass over the
// object's members and without a copy where a member is a string: views[i]
// is the text of keys[i], a view into the document, or for a member of
// another kind its text made in kept[i] and viewed there.
void JsonTextViews(const Json::Value& object, std::span<const char* const> keys, std::span<std::string_view> views,
    std::span<std::string> kept);
// An integer member: missing or null gives 0; a text, array or object throws
// Json::Exception; a real is truncated.
int JsonInt(const Json::Value& object, const char* key);
// A number member (integer or real): missing or null gives 0; a text throws.
double JsonNumber(const Json::Value& object, const char* key);
