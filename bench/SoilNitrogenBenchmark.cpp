// Cost of the root, nitrate and nitrogen steps of one soil sub-step on a mesh near the
// capacity limits.
#include "soil/SoilContext.hpp"
#include "soil/SoilGrid.hpp"
#include "soil/SoilNitrate.hpp"
#include "soil/SoilNitrogen.hpp"
#include "soil/SoilRoots.hpp"
#include "soil/SoilWater.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace tavo;

// A mirrored flat slab of 21 node columns and 19 node rows over two layers 600 cm deep, with
// moist soil, roots, nitrate and a downward flux.
struct RootedSoil {
    std::filesystem::path dir;
    // Declared ahead of the grid, roots, nitrate and nitrogen because their initialisers
    // dereference it: members are built in declaration order and destroyed in reverse, so the
    // context also outlives them.
    std::unique_ptr<SoilContext> context = std::make_unique<SoilContext>();
    std::unique_ptr<SoilGrid> grid = std::make_unique<SoilGrid>(*context);
    // Left empty here, since the water is built only after the grid has been initialised.
    std::unique_ptr<SoilWater> water;
    std::unique_ptr<SoilRoots> roots = std::make_unique<SoilRoots>(*context);
    std::unique_ptr<SoilNitrate> nitrate = std::make_unique<SoilNitrate>(*context);
    std::unique_ptr<SoilNitrogen> nitrogen = std::make_unique<SoilNitrogen>(*context);
    std::vector<double> temperature = std::vector<double>(kMaxNodes, 24.0);
    std::vector<double> oxygen = std::vector<double>(kMaxNodes, 0.00025);
    std::vector<double> fluxZ = std::vector<double>(kMaxNodes, -0.5);
    std::vector<double> zero = std::vector<double>(kMaxNodes, 0.0);

    RootedSoil() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavo-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        // Dividing by 2.54 turns 1 cm and 5 cm into inches; at the stream's default precision the
        // file receives 0.393701 and 1.9685.
        std::ofstream(dir / "soil.grd") << "2 0 0 0 0 " << 1 / 2.54 << " " << 5 / 2.54 << "\n";
        std::ofstream(dir / "soil.lyr")
            << "2\n40 1.4 40 20 0.05 0.45 0.05 0.45 0.02 1.5 20 20 0.45\n"
               "600 1.5 40 20 0.06 0.42 0.04 0.44 0.03 1.8 30 5 0.38\n";
        std::ofstream(dir / "soil.nit") << "2\n12 40 10 1.5\n36 10 2 0.5\n";
        // The mesh comes first, because the water, root and nitrogen set-up below all work on the
        // finished grid.
        grid->initialise({SoilGridFile::read(dir / "soil.grd", "soil.grd"),
                          SoilLayersFile::read(dir / "soil.lyr", "soil.lyr"), dir / "gridbldr.txt"},
                         100.0, 2);
        water = std::make_unique<SoilWater>(*context, *grid);
        // The first callback gives 0.25 whatever its argument, so the profile starts uniformly
        // moist; the second drops the text it is handed.
        water->initialise(
            1, [](double) { return 0.25; }, [](std::string_view) {});
        roots->initialise(*grid, 5.0);
        nitrate->initialise(dir / "Z08.txt");
        std::vector<double> saturated(kMaxLayers, 0.45);
        // This has to follow the water and nitrate set-up: it takes the water contents from the
        // one and is handed the other.
        nitrogen->initialise(*grid, SoilNitrogenFile::read(dir / "soil.nit", "soil.nit"),
                             water->state().waterContentNew, saturated, *nitrate, {});
        // No clock drives this fixture, so the sub-step length and the soil time are set by hand
        // in the shared context.
        context->timeStep.stepLength = 0.005;
        context->timeStep.soilTime = 150.5;
    }
    // A destructor body runs before the members are destroyed, so the directory goes while the
    // soil objects still exist. The error_code keeps a failed removal from throwing out of the
    // destructor, which would end the program.
    ~RootedSoil() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Joins the water state and the nitrate of the soil objects with fixed plant demands and the
    // uniform temperature and oxygen fields. It needs the constructor's full set-up, as it
    // dereferences both water and nitrate.
    RootInputs rootInputs() const {
        const SoilWaterState w = water->state();
        RootInputs in;
        in.plantHeight = 30.0;
        in.transpiration = 0.3;
        in.rootGrowthSupply = 0.01;
        in.plantsPerMetreOfRow = 10.0;
        in.head = w.headNew;
        in.conductivity = w.conductivity;
        in.waterContent = w.waterContentNew;
        in.temperature = temperature;
        in.oxygen = oxygen;
        in.nitrate = nitrate->nitrate();
        return in;
    }
};

void RootStep(benchmark::State& state) {
    RootedSoil soil;
    // Assembled once outside the loop, so that only the root step is timed. The same roots object
    // serves all iterations, without a reset between them.
    const RootInputs in = soil.rootInputs();
    for (auto _ : state)
        soil.roots->step(*soil.grid, in);
    state.counters["elements"] = soil.context->elementCount;
}
BENCHMARK(RootStep)->Unit(benchmark::kMicrosecond);

void NitrateUptake(benchmark::State& state) {
    RootedSoil soil;
    // The uptake is handed the roots, so one root step runs first, outside the timed loop.
    soil.roots->step(*soil.grid, soil.rootInputs());
    const SoilWaterState w = soil.water->state();
    for (auto _ : state)
        soil.nitrate->uptake(0.01, *soil.roots, w);
}
BENCHMARK(NitrateUptake)->Unit(benchmark::kMicrosecond);

void NitrateTransport(benchmark::State& state) {
    RootedSoil soil;
    SoilWaterState w = soil.water->state();
    // No water step runs here, so the flux is put in by hand. Old and new flux are the same -0.5
    // field, which makes the flow steady over the sub-step.
    w.fluxZ = soil.fluxZ;
    w.fluxZOld = soil.fluxZ;
    SoluteBoundaryInputs boundary;
    // Zero water input and zero concentrations: the boundary inputs bring no solute into the mesh.
    boundary.waterInput = soil.zero;
    for (auto& c : boundary.concentration)
        c = soil.zero;
    for (auto _ : state)
        soil.nitrate->transport(*soil.grid, w, boundary);
    state.counters["nodes"] = soil.context->nodeCount;
    state.counters["bandWidth"] = soil.context->bandWidth;
}
BENCHMARK(NitrateTransport)->Unit(benchmark::kMicrosecond);

void NitrogenStep(benchmark::State& state) {
    RootedSoil soil;
    const SoilWaterState w = soil.water->state();
    NitrogenInputs in;
    in.waterContentNew = w.waterContentNew;
    in.waterContentOld = w.waterContentOld;
    // Old and new temperature are the same field of 24.0, so the sub-step sees no change in
    // temperature.
    in.temperatureNew = soil.temperature;
    in.temperatureOld = soil.temperature;
    // Has to agree with the row spacing of 100.0 given to the grid.
    in.fieldRowSpacing = 100.0;
    for (auto _ : state)
        soil.nitrogen->step(*soil.grid, in, *soil.nitrate);
}
BENCHMARK(NitrogenStep)->Unit(benchmark::kMicrosecond);

} // namespace
