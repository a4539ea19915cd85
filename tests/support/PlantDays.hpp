#pragma once

#include "plant/Plant.hpp"
#include "run/Clock.hpp"
#include "run/Simulation.hpp"
#include "weather/Weather.hpp"

namespace tavo::test {

// Steps the plant of a run by hand for a number of days from the clock's start, without the
// soil: every step the weather and the plant's hourly step; at the last step of each day the
// plant's daily step, then afterDay(plant), then the plant's end-of-day reset.
template <class AfterDay> void stepPlantDays(Simulation &simulation, int days, AfterDay afterDay) {
    Clock &clock = simulation.clock();
    Plant &plant = simulation.plant();
    plant.emerge(0.0);
    for (int done = 0; done < days;) {
        simulation.weather().update(clock.dayOfYear());
        plant.hourlyStep();
        if (clock.hour() + clock.timeStep() == 24.0) {
            plant.dailyStep();
            afterDay(plant);
            plant.endOfDay();
            ++done;
        }
        clock.advance();
    }
}

} // namespace tavo::test
