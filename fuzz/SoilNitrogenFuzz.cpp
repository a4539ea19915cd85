// Fuzzes the reader of the soil nitrogen file on the example's mesh.
#include "SoilFuzz.hpp"
#include "soil/SoilNitrate.hpp"
#include "soil/SoilNitrogen.hpp"

#include <array>
#include <vector>

namespace {

constexpr double kWaterContent = 0.3;           // of every node
constexpr double kSaturatedWaterContent = 0.43; // of every layer

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& run = tavo::fuzz::ExampleRun::instance();
    auto& mesh = tavo::fuzz::ExampleMesh::instance();
    // Built on the first input and then shared by all later ones, since only the soil nitrogen
    // file varies. The initialiser uses the example's mesh, which therefore has to be obtained
    // first.
    static const auto nitrate = [&] {
        auto created = std::make_unique<tavo::SoilNitrate>(*mesh.context);
        created->initialise(run.file("Z08.txt"));
        return created;
    }();
    // Sized for the largest mesh, so it covers the example's nodes. At 0.3 against 0.43 every node
    // is moist but unsaturated.
    static const std::vector<double> waterContent(tavo::kMaxNodes, kWaterContent);
    static const auto saturated = [] {
        std::array<double, tavo::kMaxLayers> values{};
        values.fill(kSaturatedWaterContent);
        return values;
    }();
    const auto path = run.write("soil.nin", data, size);
    return tavo::fuzz::acceptOrReject([&] {
        // A fresh object for each input, so nothing read from one input stays in it for the next.
        auto nitrogen = std::make_unique<tavo::SoilNitrogen>(*mesh.context);
        nitrogen->initialise(*mesh.grid, tavo::SoilNitrogenFile::read(path, "soil.nin"),
                             waterContent, saturated, *nitrate, [](std::string_view) {});
    });
}
