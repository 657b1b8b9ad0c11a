#pragma once

// Text conversion at the HTTP boundary and the token splitter used on replies
// and log lines.

#include <string>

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

// White space removed from both ends.
std::string TrimText(const std::string& text);

// A number with this many decimals, as "%0.1f" writes it in the C locale.
std::string FormatFixed(double value, int precision);
