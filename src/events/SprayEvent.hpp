#pragma once

#include "events/ManagementEvent.hpp"
#include "input/SprayFile.hpp"

namespace tavo {

// A spray application of a growth regulator or defoliant: method and material codes, amount.
class SprayEvent : public ManagementEvent {
public:
    SprayEvent(const EventSchedule& schedule, const SprayRecord& record);

    void print(std::ostream& out) const override;

    char methodCode() const { return methodCode_; }
    char materialCode() const { return materialCode_; }
    double amount() const { return amount_; }                 // oz of active ingredient per acre
    double amountPerPlant() const { return amountPerPlant_; } // g per plant
    double cost() const { return cost_; }                     // $/acre

private:
    char methodCode_ = ' ';
    char materialCode_ = ' ';
    double amount_ = 0.0;         // oz a.i./acre
    double amountPerPlant_ = 0.0; // g per plant
    double cost_ = 0.0;           // $/acre
};

} // namespace tavo
