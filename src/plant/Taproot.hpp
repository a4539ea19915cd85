#pragma once

namespace tavo {

class Plant;

// The plant's taproot, growing down towards the rooted depth.
class Taproot {
    // Tests set the state a case needs through this class.
    friend class PlantTestAccess;

public:
    explicit Taproot(Plant& plant) : plant_(&plant) {}

    // Today's potential growth, after the organ tree's.
    void potentialGrowth();
    // Today's actual growth, after the organ tree's.
    void actualGrowth();

    double carbonDemand() const { return carbonDemand_; }
    double dryWeight() const { return dryWeight_; }
    double potentialWeightGrowth() const { return potentialGrowth_; }
    double depth() const { return depth_; } // cm
    Plant& plant() const { return *plant_; }

private:
    double carbonDemand_ = 0.0;
    double dryWeight_ = 0.0;
    double potentialGrowth_ = 0.0;
    double depth_ = 0.0; // cm
    Plant* plant_;       // not owned
};

} // namespace tavo
