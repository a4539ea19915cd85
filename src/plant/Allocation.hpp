#pragma once

#include "plant/PlantProcess.hpp"

#include <vector>

namespace tavo {

class Fruit;

// The daily division of the plant's carbon and nitrogen among its organs, in a fixed order of
// priority: roots, old bolls, middle-aged bolls one by one, young fruits with the vegetative
// shoot, the taproot; the rest fills the carbon pool and any excess goes to the roots. Carbon and
// nitrogen are plain per-plant quantities (g per plant).
class Allocation : public PlantProcess {
    // Tests set the state a case needs through this class.
    friend class PlantTestAccess;

public:
    explicit Allocation(Plant& plant);

    // The day's carbon and nitrogen allocation, after the organs' potential growth and before
    // their actual growth.
    void allocate();

    double carbonToPool() const { return carbonToPool_; }
    double fruitNitrogenToday() const { return fruitNitrogenToday_; }
    double vegetativeNitrogenToday() const { return vegetativeNitrogenToday_; }
    double totalCarbonDemand() const { return totalCarbonDemand_; }
    double carbonSupplyDemand() const { return carbonSupplyDemand_; }
    double carbonUsed() const { return carbonUsed_; }
    double carbonToRootsForWater() const { return carbonToRootsForWater_; }
    double carbonToFruits() const { return carbonToFruits_; }
    double carbonToVegetativeShoot() const { return carbonToVegetativeShoot_; }
    double carbonToRootsForNitrogen() const { return carbonToRootsForNitrogen_; }
    double carbonToTaproot() const { return carbonToTaproot_; }
    double fruitCarbonDemand() const { return fruitCarbonDemand_; }
    double fruitNitrogenDemand() const { return fruitNitrogenDemand_; }
    double internodeCarbonDemand() const { return internodeCarbonDemand_; }
    double internodeNitrogenDemand() const { return internodeNitrogenDemand_; }
    double leafCarbonDemand() const { return leafCarbonDemand_; }
    double leafNitrogenDemand() const { return leafNitrogenDemand_; }
    double totalNitrogenDemand() const { return totalNitrogenDemand_; }
    double nitrogenSupplyDemand() const { return nitrogenSupplyDemand_; }
    double nitrogenUsed() const { return nitrogenUsed_; }
    double nitrogenToRoots() const { return nitrogenToRoots_; }
    double nitrogenToFruits() const { return nitrogenToFruits_; }
    double nitrogenToVegetativeShoot() const { return nitrogenToVegetativeShoot_; }
    double carbonSupply() const { return carbonSupply_; }
    double nitrogenSupply() const { return nitrogenSupply_; }
    double nitrogenLeftover() const { return nitrogenLeftover_; }
    double rootCarbon() const { return rootCarbon_; }
    double rootCarbonForWater() const { return rootCarbonForWater_; }
    double rootCarbonForNitrogen() const { return rootCarbonForNitrogen_; }
    double taprootSupplyRatio() const { return taprootSupplyRatio_; }
    double vegetativeCarbonRatio() const { return vegetativeCarbonRatio_; }
    double vegetativeNitrogenRatio() const { return vegetativeNitrogenRatio_; }
    double vegetativeSupplyRatio() const { return vegetativeSupplyRatio_; }
    double nitrogenPerUnitCarbon() const { return nitrogenPerUnitCarbon_; }

private:
    // What is still to allocate during allocate().
    struct Remainder {
        double carbon = 0.0;
        double nitrogen = 0.0;
    };
    // Summed carbon and nitrogen demands of a group of organs.
    struct Demand {
        double carbon = 0.0;
        double nitrogen = 0.0;
    };

    // The steps of allocate(), in their order; each works on what is still left.
    double allocateToRoots(Remainder& left);
    void allocateToOldBolls(Remainder& left, const std::vector<Fruit*>& fruits);
    Demand allocateToMiddleAgedBolls(Remainder& left, const std::vector<Fruit*>& fruits);
    void allocateToShoot(Remainder& left, const Demand& young, const std::vector<Fruit*>& fruits);
    void allocateToTaproot(Remainder& left);
    void fillPoolAndRoots(const Remainder& left);
    double topUpRootNitrogen(const Remainder& left, double rootNitrogen);
    void updateSupplyDemandRatios(const std::vector<Fruit*>& fruits, double rootNitrogen,
                                  double rootNitrogenTopUp);

    // Takes carbon and nitrogen from what is left and books them as used.
    void give(Remainder& left, double carbon, double nitrogen);
    // Remainders at or below 1e-8 become 0, so that no negative remainder builds up.
    static void clamp(Remainder& left);

    double carbonToPool_ = 0.0;
    double fruitNitrogenToday_ = 0.0;
    double vegetativeNitrogenToday_ = 0.0;
    double totalCarbonDemand_ = 0.0;
    double carbonSupplyDemand_ = 0.0;
    double carbonUsed_ = 0.0;
    double carbonToRootsForWater_ = 0.0;
    double carbonToFruits_ = 0.0;
    double carbonToVegetativeShoot_ = 0.0;
    double carbonToRootsForNitrogen_ = 0.0;
    double carbonToTaproot_ = 0.0;
    double fruitCarbonDemand_ = 0.0;
    double fruitNitrogenDemand_ = 0.0;
    double internodeCarbonDemand_ = 0.0;
    double internodeNitrogenDemand_ = 0.0;
    double leafCarbonDemand_ = 0.0;
    double leafNitrogenDemand_ = 0.0;
    double totalNitrogenDemand_ = 0.0;
    double nitrogenSupplyDemand_ = 0.0;
    double nitrogenUsed_ = 0.0;
    double nitrogenToRoots_ = 0.0;
    double nitrogenToFruits_ = 0.0;
    double nitrogenToVegetativeShoot_ = 0.0;
    double carbonSupply_ = 0.0;
    double nitrogenSupply_ = 0.0;
    double nitrogenLeftover_ = 0.0;
    double rootCarbon_ = 0.0;
    double rootCarbonForWater_ = 0.0;
    double rootCarbonForNitrogen_ = 0.0;
    double taprootSupplyRatio_ = 0.0;
    double vegetativeCarbonRatio_ = 1.0;
    double vegetativeNitrogenRatio_ = 1.0;
    double vegetativeSupplyRatio_ = 1.0;
    double nitrogenPerUnitCarbon_ = 0.03;
};

} // namespace tavo
