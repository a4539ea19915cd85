#pragma once

namespace tavo {

class Simulation;

// ---------------------------------------------------------------------------------------------
// Values the reports print whose owner is not part of the run yet: the soil output's nitrogen
// balance and row evaporation. Each returns 0, what the soil output holds before it has
// computed anything. Once the soil output is in the run, each forwards to the accessor of the
// same name of the SoilModel's output; nothing else in the reports changes.
// ---------------------------------------------------------------------------------------------
class PendingSources {
public:
    explicit PendingSources(const Simulation& simulation) : simulation_(&simulation) {}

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
