#include "soil/SoilModel.hpp"

#include "hub/EntryPoint.hpp"
#include "hub/Simulation.hpp"
#include "input/RunInputs.hpp"
#include "soil/SoilGrid.hpp"
#include "soil/SoilOutput.hpp"
#include "soil/SoilWater.hpp"

#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tavo {
namespace {

using test::RunDirectory;

constexpr double kHour = 1.0 / 24;

struct AdvanceCase {
    const char* name;
    int firstStep;
    int iterationCount;
    double remaining;     // days to the end of the hour
    double preferredStep; // days
    double processLimit;  // entry of maxStepByProcess[2]
    double expectedStep;
    double expectedPreferred;
};
class AdvanceTime : public testing::TestWithParam<AdvanceCase> {};
TEST_P(AdvanceTime, ChoosesTheSubStep) {
    const auto& c = GetParam();
    SoilTimeStep record;
    record.maxStepByProcess[2] = c.processLimit;
    record.preferredStep = c.preferredStep;
    record.stepLength = 0.0001;
    const double hourEnd = 150 + 11 * kHour;
    record.soilTime = hourEnd - c.remaining;
    const double start = record.soilTime;
    int firstStep = c.firstStep;
    SoilModel::advanceTime(record, firstStep, hourEnd, c.iterationCount);
    EXPECT_EQ(firstStep, 0);
    EXPECT_NEAR(record.stepLength, c.expectedStep, 1e-12);
    EXPECT_NEAR(record.preferredStep, c.expectedPreferred, 1e-12);
    EXPECT_EQ(record.soilTime, start + record.stepLength);
}
INSTANTIATE_TEST_SUITE_P(
    SoilModel, AdvanceTime,
    testing::Values(
        // The first sub-step of a run is the initial 0.0001 d whatever the solver did.
        AdvanceCase{"FirstStep", 1, 12, kHour, 0.01, 1e30, 0.0001, 0.01},
        // remaining / P = 4.17: four equal steps.
        AdvanceCase{"EqualCutOfTheHour", 0, 4, kHour, 0.01, 1e30, kHour / 4, 0.01},
        // Growth by 1.3 while it fits, then the equal cut: 0.013 -> three steps.
        AdvanceCase{"Growth", 0, 2, kHour, 0.01, 1e30, kHour / 3, 0.013},
        AdvanceCase{"NoGrowthBeyondTheRemainder", 0, 0, 0.012, 0.01, 1e30, 0.012, 0.01},
        AdvanceCase{"ThreeKeeps", 0, 3, 0.02, 0.004, 1e30, 0.004, 0.004},
        AdvanceCase{"FiveKeeps", 0, 5, 0.02, 0.004, 1e30, 0.004, 0.004},
        AdvanceCase{"SixShrinks", 0, 6, 0.02, 0.004, 1e30, 0.02 / 7, 0.0028},
        AdvanceCase{"ShrinkFloor", 0, 9, 0.02, 1.2e-7, 1e30, 0.02 / 200000, 1e-7},
        // r / P between 1.5 and 2.5: two halves; between 1 and 1.5: the whole remainder.
        AdvanceCase{"TwoHalves", 0, 4, 0.0024, 0.001, 1e30, 0.0012, 0.001},
        AdvanceCase{"TwoHalvesAtOnePointSix", 0, 4, 0.0016, 0.001, 1e30, 0.0008, 0.001},
        AdvanceCase{"WholeRemainder", 0, 4, 0.0014, 0.001, 1e30, 0.0014, 0.001},
        // A process limit m with a remainder between m and 2m: halves, not m and a sliver.
        AdvanceCase{"HalvesUnderALimit", 0, 4, 0.015, 0.02, 0.01, 0.0075, 0.02},
        AdvanceCase{"LimitCapsTheStep", 0, 4, kHour, 0.05, 0.005, 0.005, 0.05},
        AdvanceCase{"LimitCapsTheGrowth", 0, 0, kHour, 0.004, 0.005, 0.005, 0.005}),
    [](const auto& info) { return std::string(info.param.name); });

// A one-week run in a directory with a small soil, built without the season running.
struct RunFixture {
    RunDirectory dir;
    std::unique_ptr<Simulation> simulation;
    explicit RunFixture(const std::string& parameters = "1997 38 3.5 0 1.5 33 330 70 4/15/97 "
                                                        "4/25/97 4/22/97 1 0") {
        dir.write("Run.dat", test::runListText());
        dir.write("run.par", parameters);
        test::writeRunInputs(dir);
        simulation = std::make_unique<Simulation>(dir.path());
    }
};

std::vector<double> readTimes(std::FILE* file) {
    std::rewind(file);
    std::vector<double> times;
    char line[64];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        EXPECT_EQ(std::string(line).size(), 12u) << line; // " %10.6f\n"
        times.push_back(std::stod(line));
    }
    return times;
}

TEST(SoilModel, BuildsTheSoilOfTheRunAndWritesTheListing) {
    RunFixture run;
    const SoilModel& soil = run.simulation->soil();
    EXPECT_EQ(&soil.environment(), static_cast<SoilEnvironment*>(run.simulation.get()));
    EXPECT_EQ(soil.firstStep(), 1);
    EXPECT_EQ(soil.context().columnCount, 3);
    EXPECT_EQ(soil.context().rowCount, 9);
    EXPECT_DOUBLE_EQ(soil.context().slabWidth, 38 * 2.54 / 2);
    EXPECT_TRUE(run.dir.exists("gridbldr.txt"));
    EXPECT_EQ(soil.rootConstant(), 0.5);
}

TEST(SoilModel, HourlyStepRunsSubStepsToTheEndOfTheHourAndPrintsEach) {
    RunFixture run;
    std::FILE* console = std::tmpfile();
    ASSERT_NE(console, nullptr);
    SoilModel soil(*run.simulation, run.simulation->soilSeason(),
                   RunInputs::read(run.dir.path(), run.simulation->runList()), console);
    soil.hourlyStep();
    const double start = 105.0;
    EXPECT_EQ(soil.hourStart(), start);
    EXPECT_EQ(soil.hourEnd(), start + kHour);
    const std::vector<double> hour1 = readTimes(console);
    ASSERT_GE(hour1.size(), 2u);
    EXPECT_NEAR(hour1.front(), start + 0.0001, 5e-7);
    const SoilTimeStep& ts = soil.context().timeStep;
    EXPECT_NEAR(ts.soilTime, soil.hourEnd(), 1e-12);
    EXPECT_FALSE(0.1 * ts.stepLength < soil.hourEnd() - ts.soilTime);
    for (std::size_t i = 1; i < hour1.size(); ++i)
        EXPECT_GT(hour1[i], hour1[i - 1]);

    // The next hour starts from its own beginning.
    run.simulation->clock().advance();
    soil.hourlyStep();
    EXPECT_EQ(soil.hourStart(), start + kHour);
    EXPECT_NEAR(soil.context().timeStep.soilTime, start + 2 * kHour, 1e-12);
    std::fclose(console);
}

// Whatever step divides the day, the soil covers the season's time exactly once: its time ends at
// midnight after the end day, and up to 4-hour steps a bare soil evaporates over eight days what it
// evaporates at hourly steps, within 5 % (longer steps hold one hour's weather for the whole pass).
// Each hour once ran twice at half-hour steps (+38 %) and every other hour was skipped at 2 hours.
double bareSoilEvaporation(const char* step, double& soilTime) {
    RunFixture run(std::string("1997 38 3.5 0 1.5 33 330 70 4/15/97 4/25/97 4/22/97 ") + step +
                   " 0");
    EXPECT_EQ(run.simulation->runSeason(), 0);
    soilTime = run.simulation->soil().context().timeStep.soilTime;
    return run.simulation->soil().balance().cumulativeEvaporation();
}
struct PassLengthCase {
    const char* step; // hours
    bool comparable;  // short enough for the hourly evaporation to hold
};
class PassLength : public testing::TestWithParam<PassLengthCase> {};
TEST_P(PassLength, SoilCoversTheSeasonOnce) {
    const PassLengthCase& c = GetParam();
    double end = 0.0;
    const double evaporation = bareSoilEvaporation(c.step, end);
    EXPECT_NEAR(end, 113.0, 1e-9);
    if (!c.comparable)
        return;
    double hourlyEnd = 0.0;
    const double hourly = bareSoilEvaporation("1", hourlyEnd);
    ASSERT_GT(hourly, 0.0);
    EXPECT_NEAR(evaporation / hourly, 1.0, 0.05) << evaporation << " against " << hourly;
}
INSTANTIATE_TEST_SUITE_P(SoilModel, PassLength,
                         testing::Values(PassLengthCase{"0.25", true}, PassLengthCase{"0.5", true},
                                         PassLengthCase{"2", true}, PassLengthCase{"3", true},
                                         PassLengthCase{"4", true}, PassLengthCase{"6", false},
                                         PassLengthCase{"8", false}, PassLengthCase{"12", false},
                                         PassLengthCase{"24", false}));

TEST(SoilModel, RunsInOneProcessKeepTheirOwnSoil) {
    RunFixture first;
    RunFixture second;
    second.dir.write("soil.grd", "2 0 0 0 0 2 10\n");
    auto mirrored = std::make_unique<Simulation>(second.dir.path());
    EXPECT_EQ(first.simulation->soil().context().columnCount, 3);
    EXPECT_EQ(mirrored->soil().context().columnCount, 5);
    EXPECT_EQ(first.simulation->soil().context().columnCount, 3);
    EXPECT_NE(&first.simulation->soil().context(), &mirrored->soil().context());
}

TEST(SoilModel, SeasonKeepsTheSoilWaterWithinItsBounds) {
    RunFixture run;
    EXPECT_EQ(run.simulation->runSeason(), 0);
    const SoilModel& soil = run.simulation->soil();
    EXPECT_NEAR(soil.context().timeStep.soilTime, 112.0 + 1.0, 1e-9);
    for (int n = 0; n < soil.context().nodeCount; ++n) {
        EXPECT_TRUE(std::isfinite(soil.water().headNew(n)));
        EXPECT_LE(soil.water().waterContentNew(n), 0.45);
    }
}

TEST(SoilModel, UnusableSoilFilesEndTheRunWithStatus2) {
    for (const char* missing : {"soil.grd", "soil.lyr"}) {
        RunDirectory dir;
        dir.write("Run.dat", test::runListText());
        dir.write("run.par", "1997 38 3.5 0 1.5 33 330 70 4/15/97 4/25/97 4/22/97 1 0");
        test::writeRunInputs(dir);
        std::filesystem::remove(dir.path() / missing);
        NoFrontEnd frontEnd;
        std::ostringstream err;
        EXPECT_EQ(EntryPoint::run(dir.path(), frontEnd, err), kExitInputError);
        EXPECT_NE(err.str().find(missing), std::string::npos) << err.str();
    }
}

} // namespace
} // namespace tavo
