/*
 * Advances simulated time by counting steps and moves the date on when the day's count is reached.
 */
#include "foundation/Clock.hpp"

#include <cmath>

namespace tavo {

// Rounding keeps a quotient just below a whole number from losing a step.
Clock::Clock(int startDay, int year, double timeStep)
    : date_(startDay, year), timeStep_(timeStep), stepsPerDay_(24.0 / timeStep),
      stepCount_(static_cast<int>(std::lround(24.0 / timeStep))) {}

bool Clock::advance() {
    ++stepOfDay_;
    hour_ = stepOfDay_ * timeStep_;
    if (stepOfDay_ >= stepCount_) {
        stepOfDay_ = 0;
        hour_ = 0.0;
        date_.nextDay();
        return true;
    }
    return false;
}

} // namespace tavo
