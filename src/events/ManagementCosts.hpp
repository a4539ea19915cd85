#pragma once

namespace tavo {

class EventSchedule;

// The season's management costs: the consultant costs and lint price of the management values
// file and the cost totals of the events of the season.
class ManagementCosts {
public:
    // Reads the management values file (pest consultant cost, management consultant cost, lint
    // price) and sums the costs of the schedule's season events. Throws InputError for a missing
    // or short file.
    explicit ManagementCosts(const EventSchedule& schedule);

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
