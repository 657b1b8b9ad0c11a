#pragma once

// Text helpers between the program's UTF-8 and GBK, the code page of the push
// connection, of the records' field widths and of the original text order.

#include <cstddef>
#include <string>
#include <string_view>

namespace kit {

// UTF-8 to GBK. A character GBK cannot hold becomes '?'; invalid UTF-8 bytes
// are dropped.
std::string Utf8ToGbk(std::string_view utf8);

// GBK to UTF-8. An invalid byte sequence becomes U+FFFD; nothing else is lost.
// A lead byte and a byte of the second-byte range are one invalid character
// when GBK assigns nothing to the pair: the second byte is not read again.
std::string GbkToUtf8(std::string_view gbk);
// The same, into out (whose room is kept for the next text).
void GbkToUtf8(std::string_view gbk, std::string& out);

// Whether text is valid UTF-8.
bool IsValidUtf8(std::string_view text);

// The longest head of a UTF-8 text whose GBK form fits in capacity bytes,
// cut at a character boundary.
std::string CutToGbkWidth(std::string_view utf8, std::size_t capacity);
// The same written into out, which keeps its room (a record's field written
// over); utf8 may lie inside out.
void AssignCutToGbkWidth(std::string& out, std::string_view utf8, std::size_t capacity);

// Compares two UTF-8 texts by their GBK bytes (the order users saw before:
// 沪 before 京), as strcmp does: <0, 0 or >0.
int GbkCompare(std::string_view a, std::string_view b);

// The same, with ASCII letters compared without case.
int GbkCompareNoCase(std::string_view a, std::string_view b);

} // namespace kit
