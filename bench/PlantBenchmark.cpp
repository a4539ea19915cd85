// Cost of the plant model over a season: 120 days of hourly and daily plant steps, without
// the soil, on a plain warm weather record; a daily nitrogen gift stands in for the soil's
// uptake so that the organ tree grows to a season's size.
#include "hub/Simulation.hpp"
#include "plant/Plant.hpp"

#include "../tests/support/PlantDays.hpp"
#include "../tests/support/PlantTestAccess.hpp"
#include "../tests/support/RunDirectory.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace tavo;

void PlantSeason(benchmark::State& state) {
    test::RunDirectory dir;
    dir.write("Run.dat", test::runListText());
    dir.write("run.par", "1997 38 3.5 0 1.5 33 330 70 4/25/97 4/25/97 10/30/97 1 0");
    test::writeRunInputs(dir);
    for (auto _ : state) {
        state.PauseTiming();
        Simulation simulation(dir.path());
        state.ResumeTiming();
        test::stepPlantDays(simulation, 120,
                            [](Plant& plant) { PlantTestAccess::nitrogenPool(plant) += 0.01; });
        benchmark::DoNotOptimize(simulation.plant().fruitingNodes());
    }
}

} // namespace

BENCHMARK(PlantSeason)->Unit(benchmark::kMillisecond);
