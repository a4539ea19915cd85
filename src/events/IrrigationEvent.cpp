/*
 * Builds an irrigation from its record and lists it with lengths in inches. The event stores no
 * method: print asks the schedule for the season's one, so the schedule must have its method set
 * before events are printed.
 */
#include "events/IrrigationEvent.hpp"

#include "events/EventSchedule.hpp"
#include "foundation/PhysicalConstants.hpp"

namespace tavo {

IrrigationEvent::IrrigationEvent(const EventSchedule& schedule, const IrrigationRecord& record)
    : ManagementEvent(schedule, EventKind::Irrigation), amount_(record.amount),
      distance_(record.distance), depth_(record.depth), concentrations_(record.concentrations),
      costPerInch_(record.costPerInch) {
    setDay(record.day);
}

void IrrigationEvent::print(std::ostream& out) const {
    const IrrigationMethod method = schedule().irrigationMethod();
    out << shortDate() << " "
        << "irrigation"
        << "  method: " << irrigationMethodName(method)
        << "  amount (in): " << amount_ / kInchesToCm << "\n";
    // Distance and depth are listed for the dripper alone; with other methods they stay stored but
    // unlisted.
    if (method == IrrigationMethod::Dripper)
        out << "distance (in): " << distance_ / kInchesToCm
            << "  depth (in.):" << depth_ / kInchesToCm << "\n";
}

} // namespace tavo
