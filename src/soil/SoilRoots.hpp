#pragma once

#include "foundation/Capacities.hpp"
#include "soil/SoilContext.hpp"

#include <array>
#include <span>
#include <vector>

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
    double potentialUptake() const { return results_.potentialUptake; }
    double meanSoilPotential() const { return results_.meanSoilPotential; } // bar
    double rootWeight() const { return results_.rootWeight; }               // g per plant
    double maxRootDepth() const { return results_.maxRootDepth; }           // cm, positive

    // Per-element state read by the water, nitrate and output modules.
    double rootMass(int element) const { return state_.rootMass[element]; }               // g
    double oldRootDensity(int element) const { return state_.oldRootDensity[element]; }   // cm/cm2
    double youngRootLength(int element) const { return state_.youngRootLength[element]; } // cm
    double growthFactor(int element) const { return state_.growthFactor[element]; }
    double uptakeRate(int element) const { return context_.uptakeRate[element]; } // 1/day
    std::span<const double> uptakeRates() const {
        return {context_.uptakeRate.data(), static_cast<std::size_t>(context_.elementCount)};
    }
    std::span<const double> rootMasses() const {
        return {state_.rootMass.data(), static_cast<std::size_t>(context_.elementCount)};
    }
    std::span<const double> growthFactors() const {
        return {state_.growthFactor.data(), static_cast<std::size_t>(context_.elementCount)};
    }
    double transpirationDemand() const { return results_.transpirationDemand; }
    double seedX() const { return results_.seedX; } // cm
    double seedZ() const { return results_.seedZ; } // cm

private:
    using ElementArray = std::vector<double>;

    void averageOverElements(const RootInputs& inputs);
    void computeGrowthFactors(const SoilGrid& grid);
    void computeConductances(const SoilGrid& grid);
    void distributeUptake();
    void growRoots(const RootInputs& inputs);
    void spread(int element, double amount);
    void ageRoots(const SoilGrid& grid, const RootInputs& inputs);

    // Per element, carried from step to step.
    struct State {
        ElementArray rootMass{};        // g
        ElementArray oldRootDensity{};  // cm/cm2
        ElementArray youngRootLength{}; // cm
        ElementArray growthFactor{};    // 0..1
    };
    // The root system's constants.
    struct Parameters {
        double oldRootResistance = 335.0;    // radial resistance of old roots
        double youngRootResistance = 62.0;   // radial resistance of young roots
        double resistancePerDistance = 0.73; // axial resistance per cm from the seed
        double relativeGrowthRate = 0.3;     // 1/day
        double maturationRate = 0.5;         // 1/day
        double massPerLength = 9e-5;         // g per cm of young root
        double spreadThreshold = 9e-12;      // g/cm2
        // Weights of new roots spread to the neighbours (dimensionless).
        double leftRightWeightNear = 1.0;
        double upWeight = 1.0;
        double leftRightWeightFar = 2.0;
        double downWeight = 5.0;
    };
    // Fixed at initialisation: the lattice neighbours and the axial resistances.
    struct Lattice {
        std::vector<int> leftNeighbour;
        std::vector<int> upperNeighbour;
        std::vector<int> rightNeighbour;
        std::vector<int> lowerNeighbour;
        ElementArray axialResistance{};
    };
    // Results of the step read by the plant and the other soil modules. The uptake rate per
    // element (1/day) is kept in the shared context for the water step.
    struct Results {
        double potentialUptake = 0.0;
        double meanSoilPotential = 0.0;   // bar
        double rootWeight = 0.12;         // g per plant
        double transpirationDemand = 0.0; // water taken up by the slab per day
        double maxRootDepth = 0.0;        // cm
        double seedX = 0.0;               // cm
        double seedZ = 0.0;               // cm
    };
    // Work arrays and sums, recomputed every step.
    struct Work {
        std::vector<int> order;
        ElementArray newRootLength{};   // cm
        ElementArray potentialGrowth{}; // g
        ElementArray meanPotential{};   // bar
        ElementArray meanTemperature{}; // degrees C
        ElementArray uptake{};
        ElementArray conductancePotential{};
        ElementArray conductance{};
        ElementArray meanConductivity{}; // cm/day
        ElementArray meanOxygen{};
        ElementArray nitrateKey{};
        double rootGrowthAvailable = 0.0; // g per cm of row in this sub-step
        // Running sums of the uptake walk.
        double conductanceSum = 0.0;
        double conductancePotentialSum = 0.0;
    };

    SoilContext& context_;
    State state_;
    Parameters parameters_;
    Lattice lattice_;
    Results results_;
    Work work_;
};

} // namespace tavo
