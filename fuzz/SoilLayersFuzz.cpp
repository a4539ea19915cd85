// Fuzzes the reader of the soil layers file: the mesh is built from it and the example's other
// file.
#include "SoilFuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& run = tavo::fuzz::ExampleRun::instance();
    // One shared state for every input (its band matrix alone is 20 MB): the mesh builder
    // sets every part of it that it reads.
    static const auto context = std::make_unique<tavo::SoilContext>();
    run.write("loam.lyr", data, size);
    return tavo::fuzz::acceptOrReject([&] {
        auto grid = std::make_unique<tavo::SoilGrid>(*context);
        tavo::fuzz::buildGrid(*grid);
    });
}
