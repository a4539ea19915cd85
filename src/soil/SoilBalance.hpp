#pragma once

#include "soil/SoilContext.hpp"
#include "soil/SoilOutputInputs.hpp"

#include <vector>

namespace tavo {

class SoilGrid;

// Mass of nitrogen per mass of nitrate (14/62).
constexpr double kNitrogenPerNitrate = 7.0 / 31.0;

// The soil's accounts: the water, nitrate and nitrogen held in the slab, what crossed its
// boundaries and what the roots took up, sub-step by sub-step and summed since the start.
// Nitrogen quantities are g per cm of row of the slab, water quantities cm2 per cm of row.
class SoilBalance {
public:
    SoilBalance(const SoilContext& context, const SoilGrid& grid);

    // Takes the initial totals; the running sums start from zero.
    void start(const SoilOutputInputs& inputs);
    // After every sub-step: the sub-step's boundary and uptake amounts, the running sums and
    // the totals.
    void step(const SoilOutputInputs& inputs);

    // Current totals over the slab.
    double waterTotal() const { return waterTotal_; }
    double nitrateTotal() const { return nitrateTotal_; }
    // The ten nitrogen balance quantities.
    double nitrateNitrogenTotal() const { return nitrateNitrogenTotal_; }
    double humusNitrogenTotal() const { return humusNitrogenTotal_; }
    double litterNitrogenTotal() const { return litterNitrogenTotal_; }
    double manureNitrogenTotal() const { return manureNitrogenTotal_; }
    double ammoniumNitrogenTotal() const { return ammoniumNitrogenTotal_; }
    double denitrifiedTotal() const { return denitrifiedTotal_; }
    double allNitrogen() const { return allNitrogen_; }
    double seepageNitrogen() const { return seepageNitrogen_; }
    double uptakeNitrogen() const { return uptakeNitrogen_; }
    double nitrogenBalance() const { return nitrogenBalance_; }
    // Running sums since the start.
    double cumulativeSeepage() const { return cumulativeSeepage_; }
    double cumulativeNitrateSeepage() const { return cumulativeNitrateSeepage_; }
    double cumulativeWaterIn() const { return cumulativeWaterIn_; }
    double cumulativeEvaporation() const { return cumulativeEvaporation_; }
    double cumulativeNitrateUptake() const { return cumulativeNitrateUptake_; }
    double cumulativeWaterUptake() const { return cumulativeWaterUptake_; }
    double initialWaterTotal() const { return initialWaterTotal_; }
    double initialNitrateTotal() const { return initialNitrateTotal_; }
    double initialNitrogenTotal() const { return initialNitrogenTotal_; }
    // Evaporation of the whole row spacing.
    double rowEvaporation() const { return rowEvaporation_; }

private:
    void totals(const SoilOutputInputs& inputs);

    const SoilContext& context_;
    const SoilGrid& grid_;

    double waterTotal_ = 0.0;
    double nitrateTotal_ = 0.0;
    double nitrateNitrogenTotal_ = 0.0;
    double humusNitrogenTotal_ = 0.0;
    double litterNitrogenTotal_ = 0.0;
    double manureNitrogenTotal_ = 0.0;
    double ammoniumNitrogenTotal_ = 0.0;
    double denitrifiedTotal_ = 0.0;
    double allNitrogen_ = 0.0;
    double seepageNitrogen_ = 0.0;
    double uptakeNitrogen_ = 0.0;
    double nitrogenBalance_ = 0.0;
    double seepageStep_ = 0.0;
    double waterInStep_ = 0.0;
    double evaporationStep_ = 0.0;
    double nitrateSeepageStep_ = 0.0;
    double nitrateUptakeStep_ = 0.0;
    double waterUptakeStep_ = 0.0;
    double cumulativeSeepage_ = 0.0;
    double cumulativeNitrateSeepage_ = 0.0;
    double cumulativeWaterIn_ = 0.0;
    double cumulativeEvaporation_ = 0.0;
    double rowEvaporation_ = 0.0;
    double cumulativeNitrateUptake_ = 0.0;
    double cumulativeWaterUptake_ = 0.0;
    double initialWaterTotal_ = 0.0;
    double initialNitrateTotal_ = 0.0;
    double initialNitrogenTotal_ = 0.0;
    std::vector<double> previousBottomNitrate_; // per boundary position
    // Read in place of the values of a module that does not take part.
    std::vector<double> zeros_;
};

} // namespace tavo
