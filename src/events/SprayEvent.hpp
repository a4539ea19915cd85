#pragma once

#include "events/ManagementEvent.hpp"

namespace tavo {

// A spray application of a growth regulator or defoliant: method and material codes, amount.
class SprayEvent : public ManagementEvent {
public:
    explicit SprayEvent(const EventSchedule& schedule);

    void read(TokenReader& input, const std::string& record) override;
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
