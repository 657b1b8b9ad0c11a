#pragma once

// The numbers the simulated server reads from the plant's texts and from the
// requests, in the C locale whatever the locale is. There are two readings:
// the number a text begins with (a volume "8方", a route length " 12.5"), and
// a text that is a number and nothing else (a record's number or id).

#include <optional>
#include <string_view>

namespace sim {

// The number a text begins with, after blanks (" \t"): "12", "12.5", " 8方".
// None when the text begins with no number, or with one beyond its type.
std::optional<double> NumberAtStart(std::string_view text);
// The same, 0 when there is none.
double LeadingNumber(std::string_view text);
int LeadingInteger(std::string_view text);

// A text that is one number and nothing else: no blanks, no "+", nothing
// after it ("2026001", "-3"; "12.5" for a double). None otherwise, and for a
// number beyond the type.
template <typename T> std::optional<T> WholeNumber(std::string_view text);

extern template std::optional<int> WholeNumber<int>(std::string_view text);
extern template std::optional<long long> WholeNumber<long long>(std::string_view text);
extern template std::optional<double> WholeNumber<double>(std::string_view text);

} // namespace sim
