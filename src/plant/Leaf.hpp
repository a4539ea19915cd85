#pragma once

#include "plant/Organ.hpp"

#include <memory>

namespace tavo {

class LeafBlade;
class Node;
class Petiole;

// A leaf of a node: its blade and its petiole. Every leaf is also in the plant's leaves list, in
// order of creation.
class Leaf : public Organ {
    // Tests set the state a case needs through this class.
    friend class PlantTestAccess;

public:
    explicit Leaf(Node& node);
    ~Leaf() override;

    void actualGrowth() override;
    void develop() override;
    double dryWeight() const override; // blade + petiole
    void potentialGrowth() override;

    double leafArea() const; // cm2, the blade's
    double bladeCarbonDemand() const;
    double bladePotentialGrowth() const;

    // The leaf's daily check of its carbon balance and of a shedding mark; sheds it when due.
    // Returns whether the leaf is still active.
    bool dailyCheck();
    // Sheds the leaf: its node no longer holds it and its blade and petiole need nothing more.
    void shedLeaf();
    // Marks the leaf for shedding (negative carbon balance or a defoliant).
    void markForShedding() { markedForShedding_ = true; }
    void addCarbonBalance(double balance) { dailyCarbonBalance_ += balance; }

    bool hasBlade() const { return hasBlade_; }
    bool isMarkedForShedding() const { return markedForShedding_; }
    bool hasPetiole() const { return hasPetiole_; }
    bool isActive() const { return active_; }
    double growthDuration() const { return growthDuration_; } // days
    double durationParameter() const { return durationParameter_; }
    double dailyCarbonBalance() const { return dailyCarbonBalance_; }
    double temperatureSum() const { return temperatureSum_; } // degree C days
    int daysOfNegativeBalance() const { return daysOfNegativeBalance_; }
    int defoliationCountdown() const { return defoliationCountdown_; }
    LeafBlade& blade() const { return *blade_; }
    Node& node() const { return *node_; }
    Petiole& petiole() const { return *petiole_; }

private:
    bool hasBlade_ = false;
    bool markedForShedding_ = false;
    bool hasPetiole_ = false;
    bool active_ = true;
    double growthDuration_ = 0.0;
    double durationParameter_;
    double dailyCarbonBalance_ = 0.1;
    double temperatureSum_ = 0.0;
    int daysOfNegativeBalance_ = 0;
    int defoliationCountdown_ = 5;
    std::unique_ptr<LeafBlade> blade_;
    Node* node_; // not owned
    std::unique_ptr<Petiole> petiole_;
};

} // namespace tavo
