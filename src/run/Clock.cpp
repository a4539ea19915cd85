#include "run/Clock.hpp"

namespace tavo {

Clock::Clock(int startDay, int year, double timeStep)
    : date_(startDay, year), timeStep_(timeStep), stepsPerDay_(24.0 / timeStep) {}

bool Clock::advance() {
    hour_ = hour_ + timeStep_;
    if (hour_ >= 24.0) {
        hour_ = 0.0; // no remainder is carried into the next day
        date_.nextDay();
        return true;
    }
    return false;
}

} // namespace tavo
