#pragma once

#include "events/ManagementEvent.hpp"
#include "input/IrrigationFile.hpp"

#include <vector>

namespace tavo {

// An irrigation: the water amount, its placement and the contents of the water. The method is
// the season's, kept by the schedule.
class IrrigationEvent : public ManagementEvent {
public:
    IrrigationEvent(const EventSchedule& schedule, const IrrigationRecord& record);

    void print(std::ostream& out) const override;

    double amount() const { return amount_; }     // cm
    double distance() const { return distance_; } // cm
    double depth() const { return depth_; }       // cm
    // The contents of the water, in file order: ammonium first, then the solutes.
    const std::vector<double>& concentrations() const { return concentrations_; }
    double costPerInch() const { return costPerInch_; } // $ per inch applied

private:
    double amount_ = 0.0;   // cm
    double distance_ = 0.0; // cm
    double depth_ = 0.0;    // cm
    std::vector<double> concentrations_;
    double costPerInch_ = 0.0; // $ per inch
};

} // namespace tavo
