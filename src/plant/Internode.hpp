#pragma once

#include "plant/Organ.hpp"

namespace tavo {

class Node;

// The stem segment of a node; its length and weight grow during its growth period.
class Internode : public Organ {
    // Tests set the state a case needs through this class.
    friend class PlantTestAccess;

public:
    explicit Internode(Node& node);

    void develop() override;
    void potentialGrowth() override;
    void actualGrowth() override;

    // Initial length (cm) of an internode at position (n, b) on the plant.
    static double initialLengthAt(int n, int b);
    // Weight of the leaves the internode carries: those held by its node and the nodes above it
    // on its axis, with the leaves of their branches.
    double carriedLeafWeight() const;

    double growthDuration() const { return growthDuration_; } // days
    double initialLength() const { return initialLength_; }   // cm
    double durationParameter() const { return durationParameter_; }
    double elongationFactor() const { return elongationFactor_; }
    double length() const { return length_; }                                   // cm
    double lengthIncrement() const { return lengthIncrement_; }                 // cm today
    double previousPotentialLength() const { return previousPotentialLength_; } // cm
    double potentialWeightGrowth() const { return potentialWeightGrowth_; }
    double weightFactor() const { return weightFactor_; }
    double temperatureSum() const { return temperatureSum_; } // degree C days
    Node& node() const { return *node_; }

private:
    double growthDuration_ = 0.0;
    double initialLength_;
    double durationParameter_;
    double elongationFactor_;
    double length_;
    double lengthIncrement_ = 0.0;
    double previousPotentialLength_;
    double potentialWeightGrowth_ = 0.0;
    double weightFactor_;
    double temperatureSum_ = 0.0;
    Node* node_; // not owned
};

} // namespace tavo
