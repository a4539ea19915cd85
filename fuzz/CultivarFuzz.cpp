// Fuzzes the reader of the cultivar file.
#include "FuzzRun.hpp"
#include "input/CultivarFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& run = tavo::fuzz::ExampleRun::instance();
    const auto path = run.write("upland.cul", data, size);
    return tavo::fuzz::acceptOrReject([&] { tavo::CultivarFile::read(path, "upland.cul"); });
}
