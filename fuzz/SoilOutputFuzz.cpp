// Fuzzes the reader of the soil output control file "tout.txt" and the placing of its
// observation points on the example's mesh.
#include "SoilFuzz.hpp"
#include "input/SoilOutputControl.hpp"
#include "soil/SoilOutput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& run = tavo::fuzz::ExampleRun::instance();
    auto& mesh = tavo::fuzz::ExampleMesh::instance();
    const auto path = run.write("tout.txt", data, size);
    return tavo::fuzz::acceptOrReject([&] {
        const tavo::SoilOutputControl control = tavo::SoilOutputControl::read(path);
        for (const tavo::ObservationPoint& point : control.points) {
            const std::string problem =
                tavo::SoilOutput::placementProblem(*mesh.context, *mesh.grid, point);
            if (!problem.empty())
                throw tavo::InputError(problem);
        }
    });
}
