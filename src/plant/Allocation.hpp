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

    double carbonToPool() const { return allocated_.carbonToPool; }
    double fruitNitrogenToday() const { return allocated_.fruitNitrogenToday; }
    double vegetativeNitrogenToday() const { return allocated_.vegetativeNitrogenToday; }
    double totalCarbonDemand() const { return demand_.totalCarbonDemand; }
    double carbonSupplyDemand() const { return ratios_.carbonSupplyDemand; }
    double carbonUsed() const { return supply_.carbonUsed; }
    double carbonToRootsForWater() const { return allocated_.carbonToRootsForWater; }
    double carbonToFruits() const { return allocated_.carbonToFruits; }
    double carbonToVegetativeShoot() const { return allocated_.carbonToVegetativeShoot; }
    double carbonToRootsForNitrogen() const { return allocated_.carbonToRootsForNitrogen; }
    double carbonToTaproot() const { return allocated_.carbonToTaproot; }
    double fruitCarbonDemand() const { return demand_.fruitCarbonDemand; }
    double fruitNitrogenDemand() const { return demand_.fruitNitrogenDemand; }
    double internodeCarbonDemand() const { return demand_.internodeCarbonDemand; }
    double internodeNitrogenDemand() const { return demand_.internodeNitrogenDemand; }
    double leafCarbonDemand() const { return demand_.leafCarbonDemand; }
    double leafNitrogenDemand() const { return demand_.leafNitrogenDemand; }
    double totalNitrogenDemand() const { return demand_.totalNitrogenDemand; }
    double nitrogenSupplyDemand() const { return ratios_.nitrogenSupplyDemand; }
    double nitrogenUsed() const { return supply_.nitrogenUsed; }
    double nitrogenToRoots() const { return allocated_.nitrogenToRoots; }
    double nitrogenToFruits() const { return allocated_.nitrogenToFruits; }
    double nitrogenToVegetativeShoot() const { return allocated_.nitrogenToVegetativeShoot; }
    double carbonSupply() const { return supply_.carbonSupply; }
    double nitrogenSupply() const { return supply_.nitrogenSupply; }
    double nitrogenLeftover() const { return supply_.nitrogenLeftover; }
    double rootCarbon() const { return allocated_.rootCarbon; }
    double rootCarbonForWater() const { return allocated_.rootCarbonForWater; }
    double rootCarbonForNitrogen() const { return allocated_.rootCarbonForNitrogen; }
    double taprootSupplyRatio() const { return ratios_.taprootSupplyRatio; }
    double vegetativeCarbonRatio() const { return ratios_.vegetativeCarbonRatio; }
    double vegetativeNitrogenRatio() const { return ratios_.vegetativeNitrogenRatio; }
    double vegetativeSupplyRatio() const { return ratios_.vegetativeSupplyRatio; }
    double nitrogenPerUnitCarbon() const { return ratios_.nitrogenPerUnitCarbon; }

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

    // The day's supplies and what allocate() used of them (g per plant).
    struct Supply {
        double carbonSupply = 0.0;
        double nitrogenSupply = 0.0;
        double carbonUsed = 0.0;
        double nitrogenUsed = 0.0;
        double nitrogenLeftover = 0.0; // to the vegetative tissue
    };
    // The organs' demands of the day (g per plant).
    struct Demands {
        double fruitCarbonDemand = 0.0;
        double fruitNitrogenDemand = 0.0;
        double internodeCarbonDemand = 0.0;
        double internodeNitrogenDemand = 0.0;
        double leafCarbonDemand = 0.0;
        double leafNitrogenDemand = 0.0;
        double totalCarbonDemand = 0.0;
        double totalNitrogenDemand = 0.0;
    };
    // What each sink received today (g per plant).
    struct Allocated {
        double carbonToPool = 0.0;
        double carbonToRootsForWater = 0.0;
        double carbonToFruits = 0.0;
        double carbonToVegetativeShoot = 0.0;
        double carbonToRootsForNitrogen = 0.0;
        double carbonToTaproot = 0.0;
        double nitrogenToRoots = 0.0;
        double nitrogenToFruits = 0.0;
        double nitrogenToVegetativeShoot = 0.0;
        double fruitNitrogenToday = 0.0;
        double vegetativeNitrogenToday = 0.0;
        double rootCarbon = 0.0;
        double rootCarbonForWater = 0.0;
        double rootCarbonForNitrogen = 0.0;
    };
    // Supply/demand ratios (dimensionless), read by the next day's processes until allocate()
    // sets them again.
    struct Ratios {
        double carbonSupplyDemand = 0.0;
        double nitrogenSupplyDemand = 0.0;
        double taprootSupplyRatio = 0.0;
        double vegetativeCarbonRatio = 1.0;
        double vegetativeNitrogenRatio = 1.0;
        double vegetativeSupplyRatio = 1.0;
        double nitrogenPerUnitCarbon = 0.03; // g N per g carbon used
    };

    // The crop's constants, read once: root dry matter's nitrogen (g N per g) and carbon cost
    // (g carbon per g), and the nitrogen per unit of carbon of a day that uses no carbon.
    double rootNitrogenShare_;
    double rootCarbonCost_;
    double nitrogenPerCarbonWithoutGrowth_;
    Supply supply_;
    Demands demand_;
    Allocated allocated_;
    Ratios ratios_;
};

} // namespace tavo
