/*
 * Wraps JsonCpp for the program's messages: one configured writer behind both output styles, a
 * reader kept per thread, and getters that share one lookup. Member turns a missing key or a
 * non-object into a shared null, which the getters read as empty or 0. JsonTextViews walks the
 * members itself, to avoid a lookup and a copy for each key.
 */
#include "app/support/jsonutil.h"

#include <algorithm>
#include <memory>

namespace {

std::string Write(const Json::Value& value, const char* indentation)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = indentation;
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

const Json::Value& Member(const Json::Value& object, const char* key)
{
    // Static, so that the reference returned for a missing member outlives the call.
    static const Json::Value kNull;
    if (!object.isObject())
        return kNull;
    const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : kNull;
}

} // namespace

std::string WriteStyledJson(const Json::Value& value)
{
    return Write(value, "   ");
}

std::string WriteFastJson(const Json::Value& value)
{
    return Write(value, "");
}

bool ParseJson(std::string_view text, Json::Value& out)
{
    out = Json::Value();
    // One reader per thread, made once: making one costs more than reading
    // a short message.
    thread_local const std::unique_ptr<Json::CharReader> reader = [] {
        Json::CharReaderBuilder builder;
        builder["allowComments"] = true;
        return std::unique_ptr<Json::CharReader>(builder.newCharReader());
    }();
    // Parsed apart from out and moved over only on success, so a document broken halfway never
    // reaches the caller.
    Json::Value parsed;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &parsed, nullptr))
            return false;
    } catch (const Json::Exception&) {
        // The reader throws, instead of failing, on nesting past its limit.
        return false;
    }
    out = std::move(parsed);
    return true;
}

std::string JsonText(const Json::Value& object, const char* key)
{
    const Json::Value& v = Member(object, key);
    if (v.isNull())
        return std::string();
    return v.asString();
}

namespace {

// Whether a member name reads key, without measuring key first.
bool IsName(std::string_view name, const char* key)
{
    for (const char c : name) {
        // The zero test keeps key in bounds: a name holding a zero byte would otherwise match the
        // key's terminator and step past it.
        if (c == '\0' || *key != c)
            return false;
        ++key;
    }
    return *key == '\0';
}

std::string_view TextView(const Json::Value& v, std::string& kept)
{
    if (v.isNull())
        return {};
    const char* begin = nullptr;
    const char* end = nullptr;
    // A string is viewed in place, so the view lasts only as long as the document is unchanged;
    // other kinds are viewed in kept, which must stay untouched as well.
    if (v.isString() && v.getString(&begin, &end))
        return std::string_view(begin, static_cast<std::size_t>(end - begin));
    kept = v.asString();
    return kept;
}

} // namespace

void JsonTextViews(const Json::Value& object, std::span<const char* const> keys, std::span<std::string_view> views,
    std::span<std::string> kept)
{
    // The shortest span sets how many keys are read; views beyond it are not even cleared.
    const std::size_t n = std::min({ keys.size(), views.size(), kept.size() });
    std::fill_n(views.begin(), n, std::string_view());
    if (!object.isObject())
        return;
    const auto end = object.end();
    for (auto it = object.begin(); it != end; ++it) {
        const char* nameEnd = nullptr;
        const char* nameBegin = it.memberName(&nameEnd);
        const std::string_view name(nameBegin, static_cast<std::size_t>(nameEnd - nameBegin));
        for (std::size_t i = 0; i < n; ++i) {
            if (IsName(name, keys[i])) {
                views[i] = TextView(*it, kept[i]);
                // Each member fills one view, so keys must be distinct: with a key listed twice,
                // the second view stays empty.
                break;
            }
        }
    }
}

int JsonInt(const Json::Value& object, const char* key)
{
    const Json::Value& v = Member(object, key);
    if (v.isNull())
        return 0;
    // A text is refused even when it holds digits: "12" throws, while 12 is read. A number outside
    // the range of int throws too, from asInt.
    if (v.isString())
        throw Json::LogicError(std::string("not an integer: ") + key);
    return v.asInt();
}

double JsonNumber(const Json::Value& object, const char* key)
{
    const Json::Value& v = Member(object, key);
    if (v.isNull())
        return 0;
    if (v.isString())
        throw Json::LogicError(std::string("not a number: ") + key);
    return v.asDouble();
}
