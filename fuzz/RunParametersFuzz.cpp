// Fuzzes the reader of the run parameter file.
#include "FuzzRun.hpp"
#include "input/RunParameters.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& run = tavo::fuzz::ExampleRun::instance();
    const auto path = run.write("maricopa.par", data, size);
    return tavo::fuzz::acceptOrReject([&] { tavo::RunParameters::read(path, "maricopa.par"); });
}
