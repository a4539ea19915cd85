#include "events/SprayEvent.hpp"

#include "events/EventSchedule.hpp"
#include "foundation/TokenReader.hpp"

namespace tavo {

namespace {

constexpr double kOuncesPerGram = 0.03527;
constexpr double kSquareMetresPerAcre = 4047.0;
constexpr double kMaxAmount = 1000.0; // oz a.i./acre
constexpr double kMaxCost = 100000.0; // $/acre

} // namespace

SprayEvent::SprayEvent(const EventSchedule& schedule)
    : ManagementEvent(schedule, EventKind::SprayApplication) {}

void SprayEvent::read(TokenReader& input, const std::string& record) {
    setDay(readDate(input, record));
    methodCode_ = readCode(input, "method code", record);
    materialCode_ = readCode(input, "material code", record);
    amount_ = readNumber(input, "amount (oz a.i./acre)", record, 0.0, kMaxAmount);
    cost_ = readNumber(input, "cost ($/acre)", record, 0.0, kMaxCost);
    skipRestOfLine(input);
    amountPerPlant_ = amount_ / kOuncesPerGram / kSquareMetresPerAcre /
                      schedule().season().field.plantsPerSquareMetre();
}

void SprayEvent::print(std::ostream& out) const {
    out << shortDate() << " spray_application"
        << "  material: " << materialCode_ << "\n\t"
        << "  amount (oz a.i./acre): " << amount_
        << "  amt. per plant (oz): " << amountPerPlant_ * kOuncesPerGram << "\n";
}

} // namespace tavo
