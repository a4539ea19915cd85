// Fuzzes the reader of the spray event file.
#include "EventFuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return tavo::fuzz::readEvents("maricopa.spr", data, size);
}
