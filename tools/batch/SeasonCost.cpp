/*
 * Estimates a season's cost by building the run's soil mesh from its input files and putting the
 * node count and band width into a formula, then orders run indices by that figure. Inputs that
 * raise an exception give 0, which puts such a run behind those with a positive estimate.
 */
#include "batch/SeasonCost.hpp"

#include "foundation/InputError.hpp"
#include "input/RunList.hpp"
#include "input/RunParameters.hpp"
#include "input/SoilGridFile.hpp"
#include "input/SoilLayersFile.hpp"
#include "soil/SoilContext.hpp"
#include "soil/SoilGrid.hpp"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace tavo {

namespace {
constexpr double kCostPerNode = 1.51;       // microseconds per node and sub-step
constexpr double kCostPerNodeBand = 7.4e-4; // microseconds per node and squared band
} // namespace

double SeasonCost::estimate(const std::filesystem::path& runDirectory) {
    try {
        const RunList files = RunList::read(runDirectory / "Run.dat", "Run.dat");
        const RunParameters parameters =
            RunParameters::read(runDirectory / files.parameterFile(), files.parameterFile());
        auto context = std::make_unique<SoilContext>();
        SoilGrid grid(*context);
        // No listing: the run directory stays as it is.
        grid.initialise(
            {SoilGridFile::read(runDirectory / files.soilGridFile(), files.soilGridFile()),
             SoilLayersFile::read(runDirectory / files.soilLayersFile(), files.soilLayersFile()),
             {}},
            parameters.rowSpacing, 2);
        // The node count and the band are read from the context after initialise has run on it.
        const double band = context->bandWidth;
        // For 100 nodes and a band of 10 this is 100 * (1.51 + 0.074) = 158.4. The two terms weigh
        // the same at a band of about 45; above that the band dominates.
        return context->nodeCount * (kCostPerNode + kCostPerNodeBand * band * band);
    } catch (const std::exception&) {
        return 0.0;
    }
}

std::vector<int> SeasonCost::costliestFirst(const std::vector<std::filesystem::path>& runs,
                                            std::vector<int> indices) {
    // Each estimate reads files and builds a mesh, so it is made once per index before sorting,
    // not inside the comparison. Every index has to be a valid position in runs.
    std::vector<std::pair<double, int>> costs;
    costs.reserve(indices.size());
    for (const int index : indices)
        costs.emplace_back(estimate(runs[static_cast<std::size_t>(index)]), index);
    // Costs 5, 9 and 5 for runs 0, 1 and 2 give the order 1, 0, 2.
    std::stable_sort(costs.begin(), costs.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t k = 0; k < costs.size(); ++k)
        indices[k] = costs[k].second;
    return indices;
}

} // namespace tavo
