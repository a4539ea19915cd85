#pragma once

#include "foundation/Clock.hpp"
#include "hub/Simulation.hpp"
#include "plant/Plant.hpp"
#include "weather/Weather.hpp"

namespace tavo::test {

// Steps the plant of a run by hand for a number of time steps from the clock's start, without
// the soil: every step the weather, the plant's hourly step and afterStep(plant); at the last
// step of each day the plant's daily step, then afterDay(plant), then its end-of-day reset.
template <class AfterStep, class AfterDay>
void stepPlant(Simulation& simulation, int steps, AfterStep afterStep, AfterDay afterDay) {
    Clock& clock = simulation.clock();
    Plant& plant = simulation.plant();
    plant.emerge(0.0);
    for (int step = 0; step < steps; ++step) {
        simulation.weather().update(clock.dayOfYear(), simulation.firstPass(),
                                    simulation.emerged());
        plant.hourlyStep();
        afterStep(plant);
        if (clock.hour() + clock.timeStep() == 24.0) {
            plant.dailyStep();
            afterDay(plant);
            plant.endOfDay();
        }
        clock.advance();
    }
}

// The same for a number of whole days of hourly steps.
template <class AfterDay> void stepPlantDays(Simulation& simulation, int days, AfterDay afterDay) {
    stepPlant(
        simulation, days * 24, [](Plant&) {}, afterDay);
}

} // namespace tavo::test
