// Fuzzes the reader of the soil output control file "tout.txt" on the example's mesh.
#include "SoilFuzz.hpp"
#include "soil/SoilOutput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& run = tavo::fuzz::ExampleRun::instance();
    auto& mesh = tavo::fuzz::ExampleMesh::instance();
    run.write("tout.txt", data, size);
    return tavo::fuzz::acceptOrReject([&] {
        auto output = std::make_unique<tavo::SoilOutput>(*mesh.context, *mesh.grid);
        output->initialise([&](const std::string& name) { return run.file(name); },
                           tavo::SoilOutputControl::read(run.file("tout.txt")), {});
        output->finish();
    });
}
