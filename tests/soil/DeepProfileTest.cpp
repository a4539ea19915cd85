// Profiles reaching the default water table (300 cm) or deeper start with every node above the
// table and run: with the default start and with pairs that end above the bottom.
#include "hub/EntryPoint.hpp"
#include "hub/FrontEnd.hpp"

#include "support/PlantRun.hpp"
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tavo {
namespace {

using test::RunDirectory;

struct ProfileCase {
    const char* name;
    int depth;         // cm, the bottom of the one soil layer
    const char* pairs; // the profile pairs of the run parameters
};
class DeepProfile : public testing::TestWithParam<ProfileCase> {};
TEST_P(DeepProfile, RunsTheSeason) {
    const ProfileCase& c = GetParam();
    RunDirectory dir;
    std::string parameters = test::plantRunParameters();
    parameters.replace(parameters.size() - 1, 1, c.pairs);
    test::writePlantRun(dir, parameters);
    dir.write("soil.lyr", "1 layer\n" + std::to_string(c.depth) +
                              " 1.4 40 20 0.05 0.45 0.05 0.45 0.005 1.3 10 10 0.45\n");
    RunStreams streams;
    streams.console = nullptr;
    std::ostringstream notices;
    streams.diagnostics = &notices;
    NoFrontEnd frontEnd;
    std::ostringstream err;
    EXPECT_EQ(EntryPoint::run(dir.path(), frontEnd, err, streams), kExitOk) << err.str();
    EXPECT_NE(dir.read("season.lin"), "");
}
INSTANTIATE_TEST_SUITE_P(
    SoilWater, DeepProfile,
    testing::Values(ProfileCase{"Default300", 300, "0"}, ProfileCase{"Default400", 400, "0"},
                    // 118.11 in is 299.9994 cm: the bottom node lies below the last pair.
                    ProfileCase{"LastPairJustAboveTheBottom", 300, "2 12 0.25 118.11 0.22"},
                    ProfileCase{"LastPairHalfWay", 400, "1 78.74 0.22"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavo
