/*
 * Turns one fertilization record into an event and writes its listing lines. The constructor
 * copies the record's values unchanged, in cm and g/cm2, and print converts them to inches and
 * lb/acre only while writing, so the stored values stay metric.
 */
#include "events/FertilizationEvent.hpp"

#include "foundation/PhysicalConstants.hpp"

namespace tavo {

FertilizationEvent::FertilizationEvent(const EventSchedule& schedule,
                                       const FertilizationRecord& record)
    : ManagementEvent(schedule, EventKind::Fertilization), methodCode_(record.methodCode),
      amount_(record.amount), distanceFromPlant_(record.distanceFromPlant), depth_(record.depth),
      percentNitrate_(record.percentNitrate), percentAmmonium_(record.percentAmmonium),
      percentOrganicNitrogen_(record.percentOrganicNitrogen), percentCarbon_(record.percentCarbon),
      percentPhosphate_(record.percentPhosphate), percentPotash_(record.percentPotash),
      cost_(record.cost) {
    // The base constructor takes only the schedule and kind and leaves the day at 0, so the
    // record's day is set here; the listed date is worked out from it.
    setDay(record.day);
}

// The default branch serves K as well as letters without a case of their own.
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
