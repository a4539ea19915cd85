/*
 * Holds one fertilizer application as a season event that does not change after construction: the
 * constructor fills the fields from a record, and the getters and the listing only read them. Code
 * that meets it as a plain ManagementEvent checks kind() before casting to reach the values here.
 */
#pragma once

#include "events/ManagementEvent.hpp"
#include "input/FertilizationFile.hpp"

namespace tavo {

// A fertilizer application: method, amount, placement and chemical analysis.
class FertilizationEvent : public ManagementEvent {
public:
    // Only a pointer to the schedule is kept, so the schedule must outlive the event. The record
    // is copied from and may go afterwards.
    FertilizationEvent(const EventSchedule& schedule, const FertilizationRecord& record);

    void print(std::ostream& out) const override;
    // "broadcast" (B), "broadcast/incorporated" (R), "banded" (N), "injected" (I), else "knifed".
    std::string_view methodName() const override;

    char methodCode() const { return methodCode_; }
    double amount() const { return amount_; }                       // g/cm2
    double distanceFromPlant() const { return distanceFromPlant_; } // cm
    double depth() const { return depth_; }                         // cm
    // The six analysis values are percentages, not fractions: at 20, a fifth of amount() is meant.
    double percentNitrate() const { return percentNitrate_; }
    double percentAmmonium() const { return percentAmmonium_; }
    double percentOrganicNitrogen() const { return percentOrganicNitrogen_; }
    double percentCarbon() const { return percentCarbon_; }
    double percentPhosphate() const { return percentPhosphate_; }
    double percentPotash() const { return percentPotash_; }
    // Covers the whole application, so the cost totals add it without multiplying by the amount.
    double cost() const { return cost_; } // $/acre

private:
    char methodCode_ = ' ';
    double amount_ = 0.0;                 // g/cm2
    double distanceFromPlant_ = 0.0;      // cm
    double depth_ = 0.0;                  // cm
    double percentNitrate_ = 0.0;         // %
    double percentAmmonium_ = 0.0;        // %
    double percentOrganicNitrogen_ = 0.0; // %
    double percentCarbon_ = 0.0;          // %
    double percentPhosphate_ = 0.0;       // %
    double percentPotash_ = 0.0;          // %
    double cost_ = 0.0;                   // $/acre
};

} // namespace tavo
