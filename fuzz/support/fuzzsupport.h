#pragma once

// What the fuzz targets share: the full load's and the state fetch's
// documents applied to the record lists the way the main window applies
// them, minus the windows.

#include <string>
#include <string_view>

namespace fuzz {

// Cuts the "alldata" reply into its documents, reads each and applies it to
// the record lists through the load functions (one index for the whole
// reply). A document that cannot be read is skipped, as the load skips it.
void ApplyAllData(std::string_view reply);

// The same for a "StateData" reply, through the state-change functions.
void ApplyStateData(std::string_view reply);

// Frees every record.
void FreeRecords();

// Aborts with the message when the condition does not hold.
void Require(bool condition, const char* what);

// The whole text of a seed file; aborts when it is missing or empty.
std::string ReadSeed(const char* path);

} // namespace fuzz
