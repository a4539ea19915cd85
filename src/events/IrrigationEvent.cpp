#include "events/IrrigationEvent.hpp"

#include "events/EventSchedule.hpp"
#include "foundation/PhysicalConstants.hpp"

#include <memory>

namespace tavo {

IrrigationEvent::IrrigationEvent(const EventSchedule& schedule, const IrrigationRecord& record)
    : ManagementEvent(schedule, EventKind::Irrigation), amount_(record.amount),
      distance_(record.distance), depth_(record.depth), costPerInch_(record.costPerInch) {
    setDay(record.day);
    for (const double concentration : record.concentrations)
        concentrations_.append(std::make_unique<EventValue>(concentration));
}

void IrrigationEvent::print(std::ostream& out) const {
    const std::string& method = schedule().irrigationMethod();
    out << shortDate() << " "
        << "irrigation"
        << "  method: " << method << "  amount (in): " << amount_ / kInchesToCm << "\n";
    if (method == "Dripper")
        out << "distance (in): " << distance_ / kInchesToCm
            << "  depth (in.):" << depth_ / kInchesToCm << "\n";
}

} // namespace tavo
