#pragma once

#include "foundation/Capacities.hpp"
#include "input/SoilOutputControl.hpp"
#include "soil/SoilContext.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <span>
#include <string>

namespace tavo {

class SoilGrid;

// What the soil output reads from the other soil modules, one value per node or per element.
// An empty span stands for a module that does not take part: its values are read as zero.
struct SoilOutputInputs {
    std::span<const double> waterContent;        // per node, water content of the sub-step
    std::span<const double> head;                // per node, pressure head, cm
    std::span<const double> nitrate;             // per node, nitrate concentration
    std::span<const double> temperature;         // per node, degrees C
    std::span<const double> humusNitrogen;       // per node
    std::span<const double> ammonium;            // per node
    std::span<const double> litterNitrogen;      // per node
    std::span<const double> manureNitrogen;      // per node
    std::span<const double> denitrifiedNitrogen; // per node, cumulative
    std::span<const double> rootMass;            // per element, g
    std::span<const double> uptakeRate;          // per element, water uptake, 1/day
    std::span<const double> growthFactor;        // per element, 0..1
    std::span<const double> nitrateUptake;       // per element, g per cm3 of soil per day
    double placedWater = 0.0; // water placed in nodes before the sub-step (drip), cm2/cm of row
    // Per boundary position, the flux the balance books (cm2/day per cm of row, positive into
    // the soil); empty: the NodalFlux of the node.
    std::span<const double> balanceFlux;
    // Per surface position, the rain and irrigation offered (cm/day); empty: none.
    std::span<const double> waterOffered;
};

// Places a file name of the run (relative names go into the run directory).
using SoilFileResolver = std::function<std::filesystem::path(const std::string&)>;

// Mass of nitrogen per mass of nitrate (14/62).
constexpr double kNitrogenPerNitrate = 7.0 / 31.0;

// The soil's text output: one "Target" series per observation point after every sub-step,
// profile tables and balances in "Z00.txt" to "Z07.txt" at the output times of "tout.txt",
// and the cumulative water and nitrogen balances that the plant reports read. Nitrogen
// quantities are g per cm of row of the slab, water quantities cm2 per cm of row.
class SoilOutput {
public:
    static constexpr int kZFileCount = 8;

    SoilOutput(SoilContext& context, const SoilGrid& grid) : context_(context), grid_(grid) {}

    // Takes the output times and observation points of "tout.txt", opens the target and Z
    // files, writes the Z headers and takes the initial totals. Without "tout.txt" there is no
    // profile output and no observation point (noted on notices); an observation point that no
    // complete mesh cell holds throws InputError.
    void initialise(const SoilFileResolver& resolve, const SoilOutputControl& control,
                    const SoilOutputInputs& inputs, std::ostream& notices = std::cerr);

    // The message about an observation point that no complete cell of the mesh holds ("tout.txt,
    // line N: ..."); empty when one does.
    static std::string placementProblem(const SoilContext& context, const SoilGrid& grid,
                                        const ObservationPoint& point);

    // After every sub-step: the target lines, the sub-step's balance terms and the totals.
    void seriesStep(const SoilOutputInputs& inputs);

    // After seriesStep: the profile tables at the output times; closes the Z files after
    // the last output time.
    void profileStep(const SoilOutputInputs& inputs);

    // End of the run: writes out and closes every file still open.
    void finish();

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
    // Running sums since initialisation.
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

    int targetCount() const { return targetCount_; }
    double nextOutputTime() const { return nextOutputTime_; }
    bool filesOpen() const { return filesOpen_ != 0; }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    using File = std::unique_ptr<std::FILE, FileCloser>;

    // The mesh cell holding an observation point and the bilinear weights of its corners
    // top-left, top-right, bottom-left and bottom-right.
    struct TargetCell {
        std::array<int, 4> node{};
        std::array<double, 4> weight{};
    };

    void takeControl(const SoilOutputControl& control, std::ostream& notices);
    static TargetCell locate(const SoilContext& context, const SoilGrid& grid, double x, double z);
    void writeHeaders();
    void totals(const SoilOutputInputs& inputs);
    void writeTarget(int k, const SoilOutputInputs& inputs);
    void writeProfiles(const SoilOutputInputs& inputs);
    void writeBoundaryFluxes();
    void writeNodeTables(const SoilOutputInputs& inputs);
    void writeBalances();
    void writeRootTables(const SoilOutputInputs& inputs);
    SoilOutputInputs withDefaults(const SoilOutputInputs& inputs) const;
    static File create(const std::filesystem::path& path, const std::string& name);

    SoilContext& context_;
    const SoilGrid& grid_;

    int filesOpen_ = 0;
    double nextOutputTime_ = 0.0; // days, soil time scale
    double lastOutputTime_ = 0.0; // days
    double outputInterval_ = 0.0; // days
    int profileColumns_ = 0;
    std::array<File, kZFileCount> zFiles_;
    int targetCount_ = 0;
    std::array<double, kMaxObservationPoints> targetX_{}; // cm
    std::array<double, kMaxObservationPoints> targetZ_{}; // cm
    std::array<File, kMaxObservationPoints> targetFiles_;
    std::array<TargetCell, kMaxObservationPoints> targetCells_{};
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
    std::array<double, kMaxBoundaryNodes> previousBottomNitrate_{};
    // Read in place of the values of a module that does not take part.
    std::array<double, kMaxNodes> zeros_{};
};

// Describes to a display client the layout of a soil display buffer that the client owns:
// four ints n1..n4, then n1 x coordinates, n2 z coordinates and five value arrays of n3 x n4
// doubles each. Returns the number of display variables, 5.
extern "C" int GetDim(void* buffer, int* n1, int* n2, int* n3, int* n4, char** names,
                      double** values, double** x, double** z, void* unused1, void* unused2,
                      double* minima, double* maxima, unsigned char* ready, int* status);

} // namespace tavo
