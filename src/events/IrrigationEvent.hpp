#pragma once

#include "events/EventValue.hpp"
#include "events/ManagementEvent.hpp"
#include "foundation/ObjectList.hpp"
#include "input/IrrigationFile.hpp"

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
    const ObjectList& concentrations() const { return concentrations_; }
    // The concentration at a 1-based position; nullptr outside 1 ... count.
    const EventValue* concentration(int position) const {
        return concentrations_.atAs<EventValue>(position);
    }
    double costPerInch() const { return costPerInch_; } // $ per inch applied

private:
    double amount_ = 0.0;   // cm
    double distance_ = 0.0; // cm
    double depth_ = 0.0;    // cm
    ObjectList concentrations_;
    double costPerInch_ = 0.0; // $ per inch
};

} // namespace tavo
