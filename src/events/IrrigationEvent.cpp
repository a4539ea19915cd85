#include "events/IrrigationEvent.hpp"

#include "events/EventSchedule.hpp"
#include "run/PhysicalConstants.hpp"
#include "run/TokenReader.hpp"

#include <memory>

namespace tavo {

IrrigationEvent::IrrigationEvent(const EventSchedule& schedule)
    : ManagementEvent(schedule, EventKind::Irrigation) {}

void IrrigationEvent::read(TokenReader& input, const std::string& record) {
    setDay(readDate(input, record));
    amount_ = readNumber(input, "amount (in)", record) * kInchesToCm;
    distance_ = readNumber(input, "distance (in)", record) * kInchesToCm;
    depth_ = readNumber(input, "depth (in)", record) * kInchesToCm;
    const int valueCount = schedule().irrigationValueCount();
    for (int i = 1; i <= valueCount; ++i) {
        const std::string field = "concentration " + std::to_string(i);
        concentrations_.append(
            std::make_unique<EventValue>(readNumber(input, field.c_str(), record)));
    }
    costPerInch_ = readNumber(input, "cost per inch ($)", record);
    skipRestOfLine(input);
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
