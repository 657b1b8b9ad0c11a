/*
 * Parses numbers with std::from_chars, which ignores the locale and reports overflow as an error.
 * The readings at the start of a text share ReadAtStart, while WholeNumber also demands that the
 * parse reach the end.
 */
#include "sim/numbers.h"

#include <charconv>
#include <system_error>

namespace sim {
namespace {

template <typename T> std::optional<T> ReadAtStart(std::string_view text)
{
    const std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string_view::npos)
        return std::nullopt;
    T value {};
    // The end is left unchecked: "8方" gives 8, and "12.5" read as int gives 12.
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (ec != std::errc())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> NumberAtStart(std::string_view text)
{
    return ReadAtStart<double>(text);
}

double LeadingNumber(std::string_view text)
{
    return ReadAtStart<double>(text).value_or(0);
}

int LeadingInteger(std::string_view text)
{
    return ReadAtStart<int>(text).value_or(0);
}

template <typename T> std::optional<T> WholeNumber(std::string_view text)
{
    T value {};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The template's body is visible just here, so another type needs its own line.
template std::optional<int> WholeNumber<int>(std::string_view text);
template std::optional<long long> WholeNumber<long long>(std::string_view text);
template std::optional<double> WholeNumber<double>(std::string_view text);

} // namespace sim
