#pragma once

#include "foundation/CalendarDate.hpp"

namespace tavo {

// Simulated time: the day of year, the hour within the day and the fixed time step. The step
// divides the day into a whole number of steps (the run parameters check it), counted so that
// the hours of a day add up without rounding drift.
class Clock {
public:
    Clock(int startDay, int year, double timeStep);

    // Moves one time step on; true when a new day began.
    bool advance();

    int dayOfYear() const { return date_.dayOfYear(); }
    double hour() const { return hour_; }         // hours since midnight, start of the step
    double timeStep() const { return timeStep_; } // hours
    double stepsPerDay() const { return stepsPerDay_; }
    // Whether the current step ends the day (at hour 24).
    bool lastStepOfDay() const { return stepOfDay_ + 1 == stepCount_; }
    // Start and end of the current step as fractions of the day, 0 to 1.
    double stepStartInDay() const { return stepOfDay_ / stepsPerDay_; }
    double stepEndInDay() const { return (stepOfDay_ + 1) / stepsPerDay_; }
    const CalendarDate& date() const { return date_; }

private:
    CalendarDate date_;
    double hour_ = 0.0; // hours
    double timeStep_;   // hours
    double stepsPerDay_;
    int stepCount_;     // steps in a day
    int stepOfDay_ = 0; // 0 for the step that starts at midnight
};

} // namespace tavo
