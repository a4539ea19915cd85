#pragma once

#include "plant/Organ.hpp"

namespace tavo {

class Leaf;

// The blade of a leaf: its area and its weight.
class LeafBlade : public Organ {
public:
    explicit LeafBlade(Leaf& leaf);

    void potentialGrowth() override;
    void actualGrowth() override;

    // Initial area (cm2) of a blade whose node has n + b = m.
    static double initialAreaAt(int m);
    // Dry weight of a blade of the given area (cm2) at today's CO2 and mean temperature.
    double weightForArea(double area) const;

    double leafArea() const { return leafArea_; }           // cm2
    double areaIncrement() const { return areaIncrement_; } // cm2 today
    double potentialWeightGrowth() const { return potentialWeightGrowth_; }
    double expansionFactor() const { return expansionFactor_; }
    double specificWeightFactor() const { return specificWeightFactor_; }
    double initialArea() const { return initialArea_; }                     // cm2
    double previousPotentialArea() const { return previousPotentialArea_; } // cm2
    Leaf& leaf() const { return *leaf_; }

private:
    Leaf* leaf_; // not owned
    double leafArea_;
    double areaIncrement_ = 0.0;
    double potentialWeightGrowth_ = 0.0;
    double expansionFactor_;
    double specificWeightFactor_;
    double initialArea_;
    double previousPotentialArea_;
};

} // namespace tavo
