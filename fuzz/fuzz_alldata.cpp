// The full load's reply ("alldata"): any text, cut into documents, each read
// and applied to the record lists as the load does (without the windows).
#include "support/fuzzsupport.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ApplyAllData(std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::FreeRecords();
    return 0;
}
