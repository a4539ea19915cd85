// The plant's hourly step works on the plant's own fields: once the plant stands, a day of
// hourly steps allocates nothing.
#include "hub/Simulation.hpp"
#include "plant/Plant.hpp"
#include "weather/Weather.hpp"

#include "allocation/AllocationCount.hpp"
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

namespace tavo {
namespace {

TEST(Plant, HourlyStepAllocatesNothing) {
    test::RunDirectory dir;
    dir.write("Run.dat", test::runListText());
    dir.write("run.par", "1997 38 3.5 0 1.5 33 330 70 4/25/97 4/25/97 5/30/97 1 0");
    test::writeRunInputs(dir);
    Simulation simulation(dir.path());
    Plant& plant = simulation.plant();
    plant.emerge(0.0);
    Clock& clock = simulation.clock();
    // The first day grows the tree; the day after is stepped hour by hour up to its daily step.
    for (int step = 0; step < 24; ++step) {
        simulation.weather().update(clock.dayOfYear(), simulation.firstPass(),
                                    simulation.emerged());
        plant.hourlyStep();
        if (step == 23) {
            plant.dailyStep();
            plant.endOfDay();
        }
        clock.advance();
    }
    long during = 0;
    for (int step = 0; step < 23; ++step) {
        simulation.weather().update(clock.dayOfYear(), simulation.firstPass(),
                                    simulation.emerged());
        const long before = test::countedAllocations();
        plant.hourlyStep();
        during += test::countedAllocations() - before;
        clock.advance();
    }
    EXPECT_GT(test::countedAllocations(), 0); // the counter sees the set-up
    EXPECT_EQ(during, 0);
}

} // namespace
} // namespace tavo
