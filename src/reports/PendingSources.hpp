#pragma once

namespace tavo {

class Simulation;

// ---------------------------------------------------------------------------------------------
// Values the reports print whose owners are not part of the run yet: the day's carbon and
// nitrogen allocation figures of the plant's Allocation and the soil output's nitrogen balance
// and row evaporation. Each returns what its owner holds before it has computed anything (the
// allocation's initial values, 0 for the soil output). Once an owner is in the run, its
// functions here forward to it; nothing else in the reports changes.
// ---------------------------------------------------------------------------------------------
class PendingSources {
public:
    explicit PendingSources(const Simulation& simulation) : simulation_(&simulation) {}

    // The plant's daily allocation.
    double carbonSupplyDemand() const;
    double nitrogenSupplyDemand() const;
    double leafCarbonDemand() const;
    double internodeCarbonDemand() const;
    double fruitCarbonDemand() const;
    double totalCarbonDemand() const;
    double vegetativeCarbonRatio() const;
    double carbonSupply() const;
    double carbonToRootsForWater() const;
    double carbonToFruits() const;
    double carbonToVegetativeShoot() const;
    double carbonToRootsForNitrogen() const;
    double carbonToTaproot() const;
    double carbonUsed() const;
    double leafNitrogenDemand() const;
    double internodeNitrogenDemand() const;
    double fruitNitrogenDemand() const;
    double totalNitrogenDemand() const;
    double vegetativeNitrogenRatio() const;
    double nitrogenSupply() const;
    double nitrogenToRoots() const;
    double nitrogenToFruits() const;
    double nitrogenToVegetativeShoot() const;
    double nitrogenUsed() const;

    // The soil output's nitrogen balance, g per cm of row of the slab.
    double nitrateNitrogenTotal() const;
    double ammoniumNitrogenTotal() const;
    double humusNitrogenTotal() const;
    double manureNitrogenTotal() const;
    double litterNitrogenTotal() const;
    double denitrifiedTotal() const;
    double seepageNitrogen() const;
    double uptakeNitrogen() const;
    double allNitrogen() const;
    double nitrogenBalance() const;
    // The soil output's cumulative evaporation of the whole row spacing, cm.
    double rowEvaporation() const;

private:
    [[maybe_unused]] const Simulation* simulation_; // not owned
};

} // namespace tavo
