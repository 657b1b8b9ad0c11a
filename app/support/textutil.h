#pragma once

// Text conversion at the HTTP boundary and the token splitter used on replies
// and log lines.

#include <string>
#include <string_view>

// Converts a program text to the UTF-8 of an HTTP body, in place. Program
// texts are UTF-8 already; bytes that are not valid UTF-8 are dropped.
void AnsiToUtf8(std::string& text);

// Converts the UTF-8 bytes of an HTTP reply to a program text into out. Bytes
// that are not valid UTF-8 give the empty text.
void Utf8ToAnsi(const std::string& utf8, std::string& out);
// The same in place, with no copy of the text.
void Utf8ToAnsi(std::string& text);

// Returns the first token of text and removes it, with its delimiter, from
// text. The delimiter is the whole delimiter text or, with anyOf, any one of
// its characters (the full delimiter length is skipped then too). Without the
// delimiter the token is the whole text and text becomes empty. With trim,
// white space is removed from both ends of the token.
std::string SplitString(std::string& text, const std::string& delimiter, bool trim = false, bool anyOf = false);

// The white space of the C locale: blank, tab, line feed, vertical tab, form
// feed and carriage return.
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
// Blanks and tabs only: a line end or other white space stays.
inline constexpr std::string_view kBlanks = " \t";

// The characters of chars (white space unless told) removed from both ends.
std::string TrimText(std::string_view text, std::string_view chars = kWhiteSpace);

// A number with this many decimals, as "%0.1f" writes it in the C locale.
std::string FormatFixed(double value, int precision);
