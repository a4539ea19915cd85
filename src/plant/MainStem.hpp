#pragma once

#include "plant/Axis.hpp"

namespace tavo {

class Plant;

// The root of the organ tree. It answers the organs' questions for the weather, the plant and
// the clock, and the plant-level sums over the whole tree.
class MainStem : public Axis {
public:
    explicit MainStem(Plant& plant);

    void develop() override;
    const Weather& weather() const override;
    Plant& plant() const override;
    const Clock& clock() const override;
    void addNode() override;

    int mainStemNodes() const;
    int vegetativeBranchNodes() const;
    int fruitingNodes() const;
    double plantHeight() const; // cm
    double leafArea() const;    // cm2
    double leafBladeWeight() const;
    double petioleWeight() const;
    double internodeWeightOfTree() const;
    double shedLeafWeight() const;
    double internodeCarbonDemand() const;
    double internodeNitrogenDemand() const;
    double leafCarbonDemand() const;
    double leafNitrogenDemand() const;

    bool firstBranchesMade() const { return firstBranchesMade_; }

private:
    // The first fruiting branch on the top node and vegetative branches on the two below it.
    void makeFirstBranches();

    bool firstBranchesMade_ = false;
    Plant* plant_; // not owned
};

} // namespace tavo
