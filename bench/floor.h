#pragma once

// The floor of the benchmarks: the least work that reading the same bytes
// takes, with jsoncpp alone.

#include <json/json.h>

#include <memory>
#include <string>
#include <string_view>

namespace bench {

// Objects back to back cut by brace depth (strings and GBK second bytes
// skipped) and each parsed by one reused jsoncpp reader, bytes as they are.
class BareCutter {
public:
    BareCutter();
    // Appends one read and parses every object now complete; returns how many
    // parsed.
    std::size_t Feed(std::string_view bytes);

private:
    std::string m_buf;
    std::unique_ptr<Json::CharReader> m_reader;
    Json::Value m_root;
};

// The lines of a reply (CR LF between them) each parsed by one reused
// jsoncpp reader; returns how many parsed.
std::size_t ParseLines(std::string_view reply);

} // namespace bench
