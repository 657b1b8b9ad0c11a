// The state fetch's reply ("StateData") after a "1014": any text, cut into
// documents, each read and applied to the loaded demo plant (plant areas,
// sites, contracts, tasks, vehicles idle, busy and under repair, notes), as
// the state change does (without the windows).
#include "support/fuzzsupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The demo plant's full load, read once (the alldata seed).
const std::string& Plant()
{
    static const std::string text = fuzz::ReadSeed(QUORLEN_FUZZ_PLANT);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ApplyAllData(Plant());
    fuzz::ApplyStateData(std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::FreeRecords();
    return 0;
}
