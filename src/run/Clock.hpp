#pragma once

#include "run/CalendarDate.hpp"

namespace tavo {

// Simulated time: the day of year, the hour within the day and the fixed time step.
class Clock {
public:
    Clock(int startDay, int year, double timeStep);

    // Moves one time step on; true when a new day began.
    bool advance();

    int dayOfYear() const { return date_.dayOfYear(); }
    double hour() const { return hour_; }         // hours since midnight, start of the step
    double timeStep() const { return timeStep_; } // hours
    double stepsPerDay() const { return stepsPerDay_; }
    const CalendarDate& date() const { return date_; }

private:
    CalendarDate date_;
    double hour_ = 0.0; // hours
    double timeStep_;   // hours
    double stepsPerDay_;
};

} // namespace tavo
