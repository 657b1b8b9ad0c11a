#pragma once

// What a report sent from a plant needs to name the build it came from: the
// program's version and the GNU build id of its executable (the note the
// linker writes, which the debugging files of the same build carry too).

#include <string>

// "2.0": the version of the client.
const char* ProgramVersion();

// The build id of the running executable in hexadecimal, or the empty text
// when it has none.
std::string ProgramBuildId();
