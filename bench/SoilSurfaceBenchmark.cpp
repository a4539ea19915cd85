// Cost of the heat and gas sub-steps and of the hourly surface boundary on a mesh near the
// capacity limits.
#include "soil/SoilBoundary.hpp"
#include "soil/SoilContext.hpp"
#include "soil/SoilGas.hpp"
#include "soil/SoilGrid.hpp"
#include "soil/SoilHeat.hpp"
#include "soil/SoilWater.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace tavo;

// A mirrored flat slab of 21 node columns and 19 node rows over two layers 600 cm deep, with
// its water state, boundary, heat and gas.
struct SurfaceSoil {
    std::filesystem::path dir;
    // The grid's initialiser dereferences the context, so the context must stay declared before
    // it.
    std::unique_ptr<SoilContext> context = std::make_unique<SoilContext>();
    std::unique_ptr<SoilGrid> grid = std::make_unique<SoilGrid>(*context);
    // Water, boundary, heat and gas start empty: the constructor builds them once the grid is
    // initialised, and the boundary also needs the water.
    std::unique_ptr<SoilWater> water;
    std::unique_ptr<SoilBoundary> boundary;
    std::unique_ptr<SoilHeat> heat;
    std::unique_ptr<SoilGas> gas;
    SurfaceConditions hour;

    SurfaceSoil() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavo-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        std::ofstream(dir / "soil.grd") << "2 0 0 0 0 " << 1 / 2.54 << " " << 5 / 2.54 << "\n";
        std::ofstream(dir / "soil.lyr")
            << "2\n40 1.4 40 20 0.05 0.45 0.05 0.45 0.02 1.5 20 20 0.45\n"
               "600 1.5 40 20 0.06 0.42 0.04 0.44 0.03 1.8 30 5 0.38\n";
        // The row spacing of 100.0 passed here is repeated in hour.rowSpacing below; the two have
        // to agree.
        grid->initialise({SoilGridFile::read(dir / "soil.grd", "soil.grd"),
                          SoilLayersFile::read(dir / "soil.lyr", "soil.lyr"), dir / "gridbldr.txt"},
                         100.0, 2);
        water = std::make_unique<SoilWater>(*context, *grid);
        // Starts the profile at a uniform water content of 0.15 and drops any text passed to the
        // second callback.
        water->initialise(
            1, [](double) { return 0.15; }, [](std::string_view) {});
        boundary = std::make_unique<SoilBoundary>(*context, *grid, *water);
        boundary->initialise([](std::string_view) {});
        heat = std::make_unique<SoilHeat>(*context, *grid);
        heat->initialise({}, 20.0);
        gas = std::make_unique<SoilGas>(*context, *grid);
        gas->initialise();
        // The same 20.0 that the heat was initialised with, so the deep soil and the starting
        // profile agree.
        hour.deepSoilTemperature = 20.0;
        hour.radiation = 600.0;
        hour.windSpeed = 10.0;
        hour.rowSpacing = 100.0;
        hour.saturationSlope = 0.2;
        hour.vaporPressureDeficit = 1.5;
        hour.airTemperature = 28.0;
        hour.longwaveTerm = 60.0;
        // The time and the step length go into the shared context before the boundary takes its
        // hour.
        context->timeStep.soilTime = 150.5;
        context->timeStep.stepLength = 0.002;
        // Runs one hour in advance, because the heat and gas steps both take the boundary as an
        // input and their benchmarks never step it themselves.
        boundary->hourlyStep(hour, DayWater{});
    }
    // The body runs before the members are destroyed, so the directory is removed while they still
    // exist. The error_code keeps a failure from throwing out of the destructor.
    ~SurfaceSoil() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

void HeatStep(benchmark::State& state) {
    SurfaceSoil soil;
    // Water and boundary stay as the constructor left them; only the heat is stepped, again and
    // again on the same object.
    for (auto _ : state)
        soil.heat->step(*soil.water, *soil.boundary);
    state.counters["nodes"] = soil.context->nodeCount;
    state.counters["bandWidth"] = soil.context->bandWidth;
}
BENCHMARK(HeatStep)->Unit(benchmark::kMicrosecond);

void GasStep(benchmark::State& state) {
    SurfaceSoil soil;
    // The gas step reads the heat, which is never stepped here and so keeps its initial state.
    for (auto _ : state)
        soil.gas->step(*soil.water, *soil.heat, *soil.boundary);
}
BENCHMARK(GasStep)->Unit(benchmark::kMicrosecond);

void BoundaryHour(benchmark::State& state) {
    SurfaceSoil soil;
    // Repeats the same hour with a default DayWater, so the surface conditions do not vary between
    // iterations.
    for (auto _ : state)
        soil.boundary->hourlyStep(soil.hour, DayWater{});
}
BENCHMARK(BoundaryHour)->Unit(benchmark::kMicrosecond);

} // namespace
