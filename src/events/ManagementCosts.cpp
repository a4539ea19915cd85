#include "events/ManagementCosts.hpp"

#include "events/EventSchedule.hpp"
#include "events/FertilizationEvent.hpp"
#include "events/IrrigationEvent.hpp"
#include "events/SprayEvent.hpp"
#include "foundation/PhysicalConstants.hpp"
#include "foundation/TokenReader.hpp"

namespace tavo {

namespace {

constexpr double kMaxCost = 100000.0;    // $/acre
constexpr double kMaxLintPrice = 1000.0; // $/lb

} // namespace

ManagementCosts::ManagementCosts(const EventSchedule& schedule) : schedule_(&schedule) {
    const EventSeason& season = schedule_->season();
    const std::string& valuesFile = season.files.managementFile();
    TokenReader input(season.directory.resolve(valuesFile), valuesFile);
    pestConsultantCost_ = input.nextDouble("the pest consultant cost ($/acre)", 0.0, kMaxCost);
    managementConsultantCost_ =
        input.nextDouble("the management consultant cost ($/acre)", 0.0, kMaxCost);
    lintPrice_ = input.nextDouble("the lint price ($/lb)", 0.0, kMaxLintPrice);

    for (const ListNode* node = schedule_->seasonEvents().head(); node != nullptr;
         node = node->next()) {
        const auto& event = static_cast<const ManagementEvent&>(*node);
        // Events after the end day are listed but never dispatched: they cost nothing.
        if (!schedule_->isApplied(event))
            continue;
        switch (event.kind()) {
        case EventKind::Fertilization:
            fertilizerCost_ += static_cast<const FertilizationEvent&>(event).cost();
            break;
        case EventKind::Irrigation: {
            const auto& irrigation = static_cast<const IrrigationEvent&>(event);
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
