// Cost of the soil output after one sub-step on a mesh near the capacity limits: the target
// lines, the balance terms and the totals (no profile is due).
#include "soil/SoilContext.hpp"
#include "soil/SoilGrid.hpp"
#include "soil/SoilOutput.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace tavo;

void OutputSeriesStep(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavo-bench-XXXXXX").string();
    const std::filesystem::path dir = mkdtemp(pattern.data());
    std::ofstream(dir / "soil.grd") << "2 0 0 0 0 " << 1 / 2.54 << " " << 5 / 2.54 << "\n";
    std::ofstream(dir / "soil.lyr") << "1\n600 1.4 40 20 0.05 0.45 0.05 0.45 0.02 1.5 20 20 0.45\n";
    // Ten observation points; the profile times lie before the season.
    std::ofstream control(dir / "tout.txt");
    // The 10 on the second line is the number of observation points, so it must match the count of
    // the loop below.
    control << "1 2 1\n10\n";
    // The points run along a slanting line: k = 0 gives (-40, -5) and k = 9 gives (32, -95).
    for (int k = 0; k < 10; ++k)
        control << -40 + 8 * k << " " << -5 - 10 * k << "\n";
    // The stream is still in scope when the control file is read below, so it must be closed here
    // for the points to be on disk.
    control.close();
    {
        auto context = std::make_unique<SoilContext>();
        SoilGrid grid(*context);
        grid.initialise({SoilGridFile::read(dir / "soil.grd", "soil.grd"),
                         SoilLayersFile::read(dir / "soil.lyr", "soil.lyr"), dir / "gridbldr.txt"},
                        100.0, 1);
        std::array<double, kMaxNodes> nodeValue;
        nodeValue.fill(0.3);
        std::array<double, kMaxElements> elementValue;
        elementValue.fill(1e-6);
        // The inputs are uniform, 0.3 at every node and 1e-6 in every element, and stay the same
        // through all iterations.
        SoilOutputInputs in;
        in.waterContent = in.head = in.nitrate = in.temperature = in.humusNitrogen = in.ammonium =
            in.litterNitrogen = in.manureNitrogen = in.denitrifiedNitrogen = nodeValue;
        in.rootMass = in.uptakeRate = in.growthFactor = in.nitrateUptake = elementValue;
        SoilBalance balance(*context, grid);
        // The balance is started from the same inputs before the output that refers to it is built
        // and before its first step.
        balance.start(in);
        SoilOutput output(*context, grid, balance);
        // Resolves each requested name inside the temporary directory, so the final removal takes
        // the written files with it.
        output.initialise([&dir](const std::string& name) { return dir / name; },
                          SoilOutputControl::read(dir / "tout.txt"));
        context->timeStep.soilTime = 100.0;
        context->timeStep.stepLength = 0.002;
        for (auto _ : state) {
            // Advances the time by the step length set above, from 100.0 to 100.002 on the first
            // pass, so each pass stands for a new sub-step.
            context->timeStep.soilTime += 0.002;
            output.seriesStep(in);
            balance.step(in);
            output.profileStep(in);
        }
        // Ends the output inside the block, while grid, balance and directory still exist.
        output.finish();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(OutputSeriesStep);

} // namespace
