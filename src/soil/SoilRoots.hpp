#pragma once

#include "foundation/Capacities.hpp"
#include "soil/SoilContext.hpp"

#include <array>
#include <span>

namespace tavo {

class SoilGrid;

// What the root step reads from the plant and the rest of the soil in one sub-step.
struct RootInputs {
    // Plant side (all 0 before emergence).
    double plantHeight = 0.0;      // cm; the step does nothing unless it is positive
    double transpiration = 0.0;    // per day and unit ground area
    double rootGrowthSupply = 0.0; // g per cm of row per day
    double plantsPerMetreOfRow = 0.0;
    double rootConstant = 0.5; // dry matter used per unit of root growth
    // Soil side, one value per node.
    std::span<const double> head;         // cm
    std::span<const double> conductivity; // cm/day
    std::span<const double> waterContent;
    std::span<const double> temperature; // degrees C
    std::span<const double> oxygen;      // gas 0 concentration
    std::span<const double> nitrate;     // solute 0 concentration, g/cm3 of water
};

// The crop's fibrous root system held per soil element: distributes the transpiration demand
// over the rooted elements as water uptake, grows roots from the plant's supply of dry
// matter and ages young roots into old ones. Masses are grams per cm of row.
class SoilRoots {
public:
    explicit SoilRoots(SoilContext& context) : context_(context) {}

    // Constants, neighbours, the initial roots near the row and the axial resistances.
    void initialise(const SoilGrid& grid, double plantingDepth);

    // One sub-step over the previous StepLength: uptake, growth, ageing and the results.
    void step(const SoilGrid& grid, const RootInputs& inputs);

    // Fills order[0..n-1] with 0..n-1 permuted so that (key1, key2) ascend (the shared
    // two-key Shell sort).
    static void sortByTwoKeys(int n, std::span<int> order, std::span<const double> key1,
                              std::span<const double> key2);

    // Results read by the plant.
    double potentialUptake() const { return potentialUptake_; }
    double meanSoilPotential() const { return meanSoilPotential_; } // bar
    double rootWeight() const { return rootWeight_; }               // g per plant
    double maxRootDepth() const { return maxRootDepth_; }           // cm, positive

    // Per-element state read by the water, nitrate and output modules.
    double rootMass(int element) const { return rootMass_[element]; }               // g
    double oldRootDensity(int element) const { return oldRootDensity_[element]; }   // cm/cm2
    double youngRootLength(int element) const { return youngRootLength_[element]; } // cm
    double growthFactor(int element) const { return growthFactor_[element]; }
    double uptakeRate(int element) const { return context_.uptakeRate[element]; } // 1/day
    std::span<const double> uptakeRates() const {
        return {context_.uptakeRate.data(), static_cast<std::size_t>(context_.elementCount)};
    }
    std::span<const double> rootMasses() const {
        return {rootMass_.data(), static_cast<std::size_t>(context_.elementCount)};
    }
    std::span<const double> growthFactors() const {
        return {growthFactor_.data(), static_cast<std::size_t>(context_.elementCount)};
    }
    double transpirationDemand() const { return transpirationDemand_; }
    double seedX() const { return seedX_; } // cm
    double seedZ() const { return seedZ_; } // cm

private:
    using ElementArray = std::array<double, kMaxElements>;

    void averageOverElements(const RootInputs& inputs);
    void computeGrowthFactors(const SoilGrid& grid);
    void computeConductances(const SoilGrid& grid);
    void distributeUptake();
    void growRoots(const RootInputs& inputs);
    void spread(int element, double amount);
    void ageRoots(const SoilGrid& grid, const RootInputs& inputs);

    SoilContext& context_;

    ElementArray rootMass_{};        // g
    ElementArray oldRootDensity_{};  // cm/cm2
    ElementArray youngRootLength_{}; // cm
    ElementArray growthFactor_{};    // 0..1
    // The uptake rate per element (1/day) is kept in the shared context for the water step.
    double potentialUptake_ = 0.0;
    double meanSoilPotential_ = 0.0;   // bar
    double rootWeight_ = 0.12;         // g per plant
    double transpirationDemand_ = 0.0; // water taken up by the slab per day
    double seedX_ = 0.0;               // cm
    double seedZ_ = 0.0;               // cm
    double maxRootDepth_ = 0.0;        // cm
    std::array<int, kMaxElements> order_{};
    std::array<int, kMaxElements> leftNeighbour_{};
    std::array<int, kMaxElements> upperNeighbour_{};
    std::array<int, kMaxElements> rightNeighbour_{};
    std::array<int, kMaxElements> lowerNeighbour_{};
    double rootGrowthAvailable_ = 0.0; // g per cm of row in this sub-step
    double oldRootResistance_ = 335.0;
    double youngRootResistance_ = 62.0;
    double resistancePerDistance_ = 0.73;
    double relativeGrowthRate_ = 0.3; // 1/day
    double maturationRate_ = 0.5;     // 1/day
    double massPerLength_ = 9e-5;     // g per cm of young root
    double spreadThreshold_ = 9e-12;  // g/cm2
    double leftRightWeightNear_ = 1.0;
    double upWeight_ = 1.0;
    double leftRightWeightFar_ = 2.0;
    double downWeight_ = 5.0;
    // Work arrays, recomputed every step (axialResistance is fixed at initialisation).
    ElementArray newRootLength_{};   // cm
    ElementArray potentialGrowth_{}; // g
    ElementArray meanPotential_{};   // bar
    ElementArray axialResistance_{};
    ElementArray meanTemperature_{}; // degrees C
    ElementArray uptake_{};
    ElementArray conductancePotential_{};
    ElementArray conductance_{};
    ElementArray meanConductivity_{}; // cm/day
    ElementArray meanOxygen_{};
    ElementArray nitrateKey_{};
    // Running sums of the uptake walk.
    double conductanceSum_ = 0.0;
    double conductancePotentialSum_ = 0.0;
};

} // namespace tavo
