// Cost of the soil water solver on a mesh near the capacity limits: one water sub-step and
// one symmetric band solve.
#include "soil/BandMatrix.hpp"
#include "soil/SoilContext.hpp"
#include "soil/SoilGrid.hpp"
#include "soil/SoilWater.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace tavo;

// A mirrored flat slab of 21 node columns and 19 node rows (399 nodes, 360 elements) over
// two layers 600 cm deep.
struct LargeSoil {
    std::filesystem::path dir;
    std::unique_ptr<SoilContext> context = std::make_unique<SoilContext>();
    std::unique_ptr<SoilGrid> grid = std::make_unique<SoilGrid>(*context);
    std::unique_ptr<SoilWater> water;

    LargeSoil() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavo-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        std::ofstream(dir / "soil.grd") << "2 0 0 0 0 " << 1 / 2.54 << " " << 5 / 2.54 << "\n";
        std::ofstream(dir / "soil.lyr")
            << "2\n40 1.4 40 20 0.05 0.45 0.05 0.45 0.02 1.5 20 20 0.45\n"
               "600 1.5 40 20 0.06 0.42 0.04 0.44 0.03 1.8 30 5 0.38\n";
        grid->initialise({SoilGridFile::read(dir / "soil.grd", "soil.grd"),
                          SoilLayersFile::read(dir / "soil.lyr", "soil.lyr"), dir / "gridbldr.txt"},
                         100.0, 1);
        water = std::make_unique<SoilWater>(*context, *grid);
        water->initialise(
            1, [](double) { return 0.15; }, [](std::string_view) {});
        // Steady rain on the whole surface.
        for (int j = 0; j < context->columnCount; ++j) {
            context->netSurfaceFlux[j] = -2.0;
            context->nodalFlux[context->boundaryNodes[j]] = grid->boundaryWidth(j) * 2.0;
        }
    }
    ~LargeSoil() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

void WaterStep(benchmark::State& state) {
    LargeSoil soil;
    SoilTimeStep& ts = soil.context->timeStep;
    ts.soilTime = 100.0;
    long solves = 0;
    for (auto _ : state) {
        ts.stepLength = 0.002;
        ts.soilTime += ts.stepLength;
        soil.water->step();
        solves += soil.water->iterationCount() + 1;
    }
    state.counters["nodes"] = soil.context->nodeCount;
    state.counters["bandWidth"] = soil.context->bandWidth;
    state.counters["solvesPerStep"] =
        benchmark::Counter(static_cast<double>(solves) / state.iterations());
}
BENCHMARK(WaterStep)->Unit(benchmark::kMicrosecond);

// A diagonally dominant symmetric band system of n equations and band width w.
void fillBand(BandMatrix& matrix, std::span<double> rhs, int n, int w) {
    for (int a = 0; a < n; ++a) {
        matrix(a, 0) = 4.0 * w;
        for (int d = 1; d < w; ++d)
            matrix(a, d) = a + d < n ? -1.0 / d : 0.0;
        rhs[a] = 1.0;
    }
}

void BandSolve(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int w = static_cast<int>(state.range(1));
    auto matrix = std::make_unique<BandMatrix>();
    std::vector<double> rhs(kMaxNodes);
    for (auto _ : state) {
        state.PauseTiming();
        fillBand(*matrix, rhs, n, w);
        state.ResumeTiming();
        matrix->solveSymmetric(rhs, n, w);
        benchmark::DoNotOptimize(rhs.data());
    }
    state.counters["equations"] = n;
    state.counters["bandWidth"] = w;
}
// The large mesh above, and the full capacity of the band matrix.
BENCHMARK(BandSolve)->Args({399, 23})->Args({600, 300})->Unit(benchmark::kMicrosecond);

} // namespace
