#pragma once

#include "foundation/ObjectList.hpp"

namespace tavo {

// The air temperature of one time step of the current day, as a node of the day's list.
class HourlyTemperature : public ListNode {
public:
    explicit HourlyTemperature(double temperature);

    double temperature() const { return temperature_; } // degrees C

private:
    double temperature_; // degrees C
};

} // namespace tavo
