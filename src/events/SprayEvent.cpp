/*
 * Builds a spray event and derives its dose per plant from the field's plant density, which must
 * be known by then. The dose is kept in grams and turned back into ounces for the listing.
 */
#include "events/SprayEvent.hpp"

#include "events/EventSchedule.hpp"

namespace tavo {

namespace {

constexpr double kOuncesPerGram = 0.03527;
constexpr double kSquareMetresPerAcre = 4047.0;

} // namespace

SprayEvent::SprayEvent(const EventSchedule& schedule, const SprayRecord& record)
    : ManagementEvent(schedule, EventKind::SprayApplication), methodCode_(record.methodCode),
      materialCode_(record.materialCode), amount_(record.amount), cost_(record.cost) {
    setDay(record.day);
    // At 1 oz per acre this is about 28.35 g per acre, or 0.0070 g per square metre; with 10
    // plants on each, 0.0007 g per plant.
    amountPerPlant_ = amount_ / kOuncesPerGram / kSquareMetresPerAcre /
                      schedule.season().field.plantsPerSquareMetre();
}

void SprayEvent::print(std::ostream& out) const {
    out << shortDate() << " spray_application"
        << "  material: " << materialCode_ << "\n\t"
        << "  amount (oz a.i./acre): " << amount_
        << "  amt. per plant (oz): " << amountPerPlant_ * kOuncesPerGram << "\n";
}

} // namespace tavo
