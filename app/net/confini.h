#pragma once

// conf.ini, in the folder app/support/filefolders.h names: "[section]" lines and "key=value" lines,
// UTF-8, CR LF (LF read too). Keys and sections are matched without regard
// to ASCII case; a value is read whole, blanks around it removed. Writing a
// key keeps every other line of the file as it was, and the UTF-8 byte order
// mark the file starts with.

#include <string>

// The conf.ini of the running program.
std::string ConfIniPath();

// The value of key in section, or the empty text when the file, the section
// or the key is missing.
std::string ReadConfValue(const std::string& path, const std::string& section, const std::string& key);

// Sets key in section to value: replaces the key's line, or adds it at the
// end of the section, or adds the section at the end of the file. False when
// the file cannot be written.
bool WriteConfValue(
    const std::string& path, const std::string& section, const std::string& key, const std::string& value);

// The port of the pages the client opens on the server (the monitor map, the
// report page): key "pageport" of section "login", or 89 when the key is
// missing or is no port number (a bad value is written to the trace log).
constexpr int kDefaultPagePort = 89;
int ReadPagePort(const std::string& path);
