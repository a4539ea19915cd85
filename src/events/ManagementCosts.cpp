/*
 * Sums the season's event costs once, at construction, from the schedule's list of events not yet
 * dispatched. The schedule must therefore have filled that list before building this object, and
 * the totals stay as they are when events later leave the list.
 */
#include "events/ManagementCosts.hpp"

#include "events/EventSchedule.hpp"
#include "events/FertilizationEvent.hpp"
#include "events/IrrigationEvent.hpp"
#include "events/SprayEvent.hpp"
#include "foundation/PhysicalConstants.hpp"

namespace tavo {

ManagementCosts::ManagementCosts(const EventSchedule& schedule, const ManagementValues& values)
    : schedule_(&schedule), managementConsultantCost_(values.managementConsultantCost),
      pestConsultantCost_(values.pestConsultantCost), lintPrice_(values.lintPrice) {

    for (const auto& listed : schedule_->seasonEvents()) {
        const ManagementEvent& event = *listed;
        // Events after the end day are listed but never dispatched: they cost nothing.
        if (!schedule_->isApplied(event))
            continue;
        // The kind decides which static_cast is valid, so each event class must pass its own kind
        // to the base constructor.
        switch (event.kind()) {
        case EventKind::Fertilization:
            fertilizerCost_ += static_cast<const FertilizationEvent&>(event).cost();
            break;
        case EventKind::Irrigation: {
            const auto& irrigation = static_cast<const IrrigationEvent&>(event);
            // The price is per inch but the amount is in cm: 5.08 cm at 8 $ per inch is 2 inches,
            // or 16 $/acre.
            irrigationCost_ += irrigation.costPerInch() * irrigation.amount() / kInchesToCm;
            break;
        }
        case EventKind::SprayApplication:
            sprayCost_ += static_cast<const SprayEvent&>(event).cost();
            break;
        default:
            break; // a cultivation costs nothing here
        }
    }
}

} // namespace tavo
