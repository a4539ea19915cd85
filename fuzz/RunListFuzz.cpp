// Fuzzes the reader of the run list "Run.dat".
#include "FuzzRun.hpp"
#include "input/RunList.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& run = tavo::fuzz::ExampleRun::instance();
    const auto path = run.write("Run.dat", data, size);
    return tavo::fuzz::acceptOrReject([&] { tavo::RunList::read(path, "Run.dat"); });
}
