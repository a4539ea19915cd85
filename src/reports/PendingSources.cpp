/*
 * Answers a constant zero for every balance, without reading the simulation. The methods keep no
 * state and can be called in whatever order; a unit conversion applied to one of these values
 * still gives 0, as long as its divisor is not 0.
 */
#include "reports/PendingSources.hpp"

namespace tavo {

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
