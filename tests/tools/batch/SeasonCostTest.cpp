// tavo-batch starts the costliest seasons first, as their meshes say.
#include "batch/SeasonCost.hpp"

#include "support/ExampleSeason.hpp"
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace tavo {
namespace {

using test::RunDirectory;

// The example (a flat half row of 6 x 9 nodes) with its grid file replaced.
void writeExampleWithGrid(const RunDirectory& dir, const std::string& grid) {
    test::writeShortExampleSeason(dir, "4/5/12");
    dir.write("maricopa.grd", grid);
}

TEST(SeasonCost, FollowsTheNodesAndTheBand) {
    RunDirectory narrow;
    writeExampleWithGrid(narrow, "1 0 0 0 0 2 4\n");
    RunDirectory wide;
    writeExampleWithGrid(wide, "2 0 0 0 0 3 0.455\n");
    // 54 nodes with a band of 8; 801 nodes (89 columns, 9 rows) with a band of 11.
    EXPECT_DOUBLE_EQ(SeasonCost::estimate(narrow.path()), 54 * (1.51 + 7.4e-4 * 8 * 8));
    EXPECT_DOUBLE_EQ(SeasonCost::estimate(wide.path()), 801 * (1.51 + 7.4e-4 * 11 * 11));
    // Without a run list the run ends at once.
    RunDirectory empty;
    EXPECT_EQ(SeasonCost::estimate(empty.path()), 0.0);
    // Building the estimate leaves the run directory as it was.
    EXPECT_FALSE(std::filesystem::exists(wide.path() / "gridbldr.txt"));
}

TEST(SeasonCost, CostliestFirstAndEqualCostsInTheOrderGiven) {
    std::array<RunDirectory, 5> dirs;
    const std::array<std::string, 5> grids = {"1 0 0 0 0 2 4\n", "2 0 0 0 0 3 0.455\n", "",
                                              "1 0 0 0 0 2 4\n", "2 0 0 0 0 1 2\n"};
    std::vector<std::filesystem::path> runs;
    for (std::size_t k = 0; k < dirs.size(); ++k) {
        if (!grids[k].empty())
            writeExampleWithGrid(dirs[k], grids[k]);
        runs.push_back(dirs[k].path());
    }
    EXPECT_EQ(SeasonCost::costliestFirst(runs, {0, 1, 2, 3, 4}), (std::vector<int>{1, 4, 0, 3, 2}));
    // Only the pending runs are ordered.
    EXPECT_EQ(SeasonCost::costliestFirst(runs, {3, 2, 0}), (std::vector<int>{3, 0, 2}));
}

} // namespace
} // namespace tavo
