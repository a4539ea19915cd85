#include "reports/PendingSources.hpp"

namespace tavo {

// The allocation's figures before its first daily allocation.
double PendingSources::carbonSupplyDemand() const { return 0.0; }
double PendingSources::nitrogenSupplyDemand() const { return 0.0; }
double PendingSources::leafCarbonDemand() const { return 0.0; }
double PendingSources::internodeCarbonDemand() const { return 0.0; }
double PendingSources::fruitCarbonDemand() const { return 0.0; }
double PendingSources::totalCarbonDemand() const { return 0.0; }
double PendingSources::vegetativeCarbonRatio() const { return 1.0; }
double PendingSources::carbonSupply() const { return 0.0; }
double PendingSources::carbonToRootsForWater() const { return 0.0; }
double PendingSources::carbonToFruits() const { return 0.0; }
double PendingSources::carbonToVegetativeShoot() const { return 0.0; }
double PendingSources::carbonToRootsForNitrogen() const { return 0.0; }
double PendingSources::carbonToTaproot() const { return 0.0; }
double PendingSources::carbonUsed() const { return 0.0; }
double PendingSources::leafNitrogenDemand() const { return 0.0; }
double PendingSources::internodeNitrogenDemand() const { return 0.0; }
double PendingSources::fruitNitrogenDemand() const { return 0.0; }
double PendingSources::totalNitrogenDemand() const { return 0.0; }
double PendingSources::vegetativeNitrogenRatio() const { return 1.0; }
double PendingSources::nitrogenSupply() const { return 0.0; }
double PendingSources::nitrogenToRoots() const { return 0.0; }
double PendingSources::nitrogenToFruits() const { return 0.0; }
double PendingSources::nitrogenToVegetativeShoot() const { return 0.0; }
double PendingSources::nitrogenUsed() const { return 0.0; }

// The soil output's balances before the soil output is part of the soil.
double PendingSources::nitrateNitrogenTotal() const { return 0.0; }
double PendingSources::ammoniumNitrogenTotal() const { return 0.0; }
double PendingSources::humusNitrogenTotal() const { return 0.0; }
double PendingSources::manureNitrogenTotal() const { return 0.0; }
double PendingSources::litterNitrogenTotal() const { return 0.0; }
double PendingSources::denitrifiedTotal() const { return 0.0; }
double PendingSources::seepageNitrogen() const { return 0.0; }
double PendingSources::uptakeNitrogen() const { return 0.0; }
double PendingSources::allNitrogen() const { return 0.0; }
double PendingSources::nitrogenBalance() const { return 0.0; }
double PendingSources::rowEvaporation() const { return 0.0; }

} // namespace tavo
