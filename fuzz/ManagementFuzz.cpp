// Fuzzes the reader of the management values file.
#include "EventFuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return tavo::fuzz::readEvents("maricopa.val", data, size);
}
