#pragma once

#include "input/ManagementValues.hpp"

namespace tavo {

class EventSchedule;

// The season's management costs: the consultant costs and lint price of the management values
// file and the cost totals of the events of the season.
class ManagementCosts {
public:
    // Takes the management values file's pest consultant cost, management consultant cost and
    // lint price, and sums the costs of the schedule's season events.
    ManagementCosts(const EventSchedule& schedule, const ManagementValues& values);

    double managementConsultantCost() const { return managementConsultantCost_; } // $/acre
    double pestConsultantCost() const { return pestConsultantCost_; }             // $/acre
    double lintPrice() const { return lintPrice_; }                               // $/lb
    double irrigationCost() const { return irrigationCost_; }                     // $/acre
    double sprayCost() const { return sprayCost_; }                               // $/acre
    double fertilizerCost() const { return fertilizerCost_; }                     // $/acre

private:
    const EventSchedule* schedule_;
    double managementConsultantCost_ = 0.0;
    double pestConsultantCost_ = 0.0;
    double lintPrice_ = 0.0;
    double irrigationCost_ = 0.0;
    double sprayCost_ = 0.0;
    double fertilizerCost_ = 0.0;
};

} // namespace tavo
