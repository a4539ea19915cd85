#include "events/FertilizationEvent.hpp"

#include "foundation/PhysicalConstants.hpp"
#include "foundation/TokenReader.hpp"

namespace tavo {

namespace {

// What a record may hold; the plausible ranges within are warned about where the soil applies
// the fertilizer.
// A negative amount or share would take nitrogen out of the soil: they are input errors.
constexpr double kMaxAmount = 10000.0;   // lb/acre
constexpr double kMaxPlacement = 1000.0; // inches, distance and depth, either sign
constexpr double kMaxPercent = 1000.0;   // %
constexpr double kMaxCost = 100000.0;    // $/acre

} // namespace

FertilizationEvent::FertilizationEvent(const EventSchedule& schedule)
    : ManagementEvent(schedule, EventKind::Fertilization) {}

void FertilizationEvent::read(TokenReader& input, const std::string& record) {
    setDay(readDate(input, record));
    methodCode_ = readCode(input, "method code", record);
    amount_ = readNumber(input, "amount (lb/acre)", record, 0.0, kMaxAmount) *
              kPoundsPerAcreToGramsPerSquareCm;
    distanceFromPlant_ =
        readNumber(input, "distance from the plant (in.)", record, -kMaxPlacement, kMaxPlacement) *
        kInchesToCm;
    depth_ = readNumber(input, "depth (in.)", record, -kMaxPlacement, kMaxPlacement) * kInchesToCm;
    percentNitrate_ = readNumber(input, "percent nitrate", record, 0.0, kMaxPercent);
    percentAmmonium_ = readNumber(input, "percent ammonium", record, 0.0, kMaxPercent);
    percentOrganicNitrogen_ =
        readNumber(input, "percent organic nitrogen", record, 0.0, kMaxPercent);
    percentCarbon_ = readNumber(input, "percent carbon", record, 0.0, kMaxPercent);
    percentPhosphate_ = readNumber(input, "percent phosphate", record, 0.0, kMaxPercent);
    percentPotash_ = readNumber(input, "percent potash", record, 0.0, kMaxPercent);
    cost_ = readNumber(input, "cost ($/acre)", record, 0.0, kMaxCost);
    skipRestOfLine(input);
}

std::string_view FertilizationEvent::methodName() const {
    switch (methodCode_) {
    case 'B':
        return "broadcast";
    case 'R':
        return "broadcast/incorporated";
    case 'N':
        return "banded";
    case 'I':
        return "injected";
    default:
        return "knifed";
    }
}

void FertilizationEvent::print(std::ostream& out) const {
    out << shortDate() << " "
        << "fertilization"
        << "  method: " << methodName()
        << "  amount (lb/acre): " << amount_ / kPoundsPerAcreToGramsPerSquareCm << "\n";
    if (methodCode_ == 'N' || methodCode_ == 'K')
        out << "\tdistance from plant (in.): " << distanceFromPlant_ / kInchesToCm
            << "  depth (in.):" << depth_ / kInchesToCm << "\n";
    if (methodCode_ == 'R' || methodCode_ == 'I')
        out << "\tdepth (in.):" << depth_ / kInchesToCm << "\n";
    out << "\tChemical analysis:\n"
        << "\t\tpercent nitrate: " << percentNitrate_ << "\tpercent ammonium: " << percentAmmonium_
        << "\n\t\tpercent organic nitrogen: " << percentOrganicNitrogen_
        << "\tpercent carbon: " << percentCarbon_ << "\n\t"
        << "\tpercent phosphate: " << percentPhosphate_ << "\tpercent potash: " << percentPotash_
        << "\n";
}

} // namespace tavo
