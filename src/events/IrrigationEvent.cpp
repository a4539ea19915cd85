#include "events/IrrigationEvent.hpp"

#include "events/EventSchedule.hpp"
#include "foundation/PhysicalConstants.hpp"
#include "foundation/TokenReader.hpp"

#include <memory>

namespace tavo {

namespace {

// What a record may hold; the plausible amounts within are warned about where the soil applies
// the water.
// A negative amount would take water out of the soil: it is an input error.
constexpr double kMaxAmount = 100.0;         // inches
constexpr double kMaxPlacement = 1000.0;     // inches, distance and depth, either sign
constexpr double kMaxConcentration = 1000.0; // g per cm3 of water
constexpr double kMaxCostPerInch = 100000.0; // $ per acre-inch

} // namespace

IrrigationEvent::IrrigationEvent(const EventSchedule& schedule)
    : ManagementEvent(schedule, EventKind::Irrigation) {}

void IrrigationEvent::read(TokenReader& input, const std::string& record) {
    setDay(readDate(input, record));
    amount_ = readNumber(input, "amount (in)", record, 0.0, kMaxAmount) * kInchesToCm;
    distance_ =
        readNumber(input, "distance (in)", record, -kMaxPlacement, kMaxPlacement) * kInchesToCm;
    depth_ = readNumber(input, "depth (in)", record, -kMaxPlacement, kMaxPlacement) * kInchesToCm;
    const int valueCount = schedule().irrigationValueCount();
    for (int i = 1; i <= valueCount; ++i) {
        const std::string field = "concentration " + std::to_string(i);
        concentrations_.push_back(readNumber(input, field.c_str(), record, 0.0, kMaxConcentration));
    }
    costPerInch_ = readNumber(input, "cost per inch ($)", record, 0.0, kMaxCostPerInch);
    skipRestOfLine(input);
}

void IrrigationEvent::print(std::ostream& out) const {
    const IrrigationMethod method = schedule().irrigationMethod();
    out << shortDate() << " "
        << "irrigation"
        << "  method: " << irrigationMethodName(method)
        << "  amount (in): " << amount_ / kInchesToCm << "\n";
    if (method == IrrigationMethod::Dripper)
        out << "distance (in): " << distance_ / kInchesToCm
            << "  depth (in.):" << depth_ / kInchesToCm << "\n";
}

} // namespace tavo
