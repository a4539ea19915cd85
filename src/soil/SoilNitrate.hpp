#pragma once

#include "foundation/OutputFile.hpp"

#include "foundation/Capacities.hpp"
#include "soil/SoilContext.hpp"
#include "soil/SoilWaterState.hpp"
#include "soil/SoluteTransport.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace tavo {

class SoilGrid;
class SoilRoots;

// The mobile solutes in the soil water (solute 0 is nitrate, g NO3 per cm3 of water): their
// uptake by the roots, passive with the water and active down to a common threshold, logged
// in "Z08.txt", and their transport (SoluteTransport) after the water flow.
class SoilNitrate {
public:
    explicit SoilNitrate(SoilContext& context) : context_(context), transport_(context) {}

    // Sets the constants and creates the uptake file with its header. Throws InputError when
    // the file cannot be created or the run carries more solutes than the model holds.
    void initialise(const std::filesystem::path& uptakeFile);

    // Takes nitrate up to meet the demand (g NO3 per day per cm of row, whole row spacing)
    // and appends one line to "Z08.txt".
    void uptake(double demand, const SoilRoots& roots, const SoilWaterState& water);

    // Moves every solute over the sub-step just solved by the water flow and sets the
    // Courant limit of the next sub-step. The uptake is first cut where a node would give up
    // more nitrate over the sub-step than it holds; a negative concentration that the solve
    // still leaves is cleared at the expense of the rest of the solute, so that no solute is
    // made.
    void transport(const SoilGrid& grid, const SoilWaterState& water,
                   const SoluteBoundaryInputs& boundary);

    // Starts the count of the nitrate taken up over an hour.
    void startHour() { hourUptake_ = 0.0; }

    // Flushes and closes "Z08.txt".
    void finish();

    double nitrateUptake() const { return nitrateUptake_; } // g per day per cm of row
    // Nitrate taken up since startHour, g per cm of row (whole row spacing).
    double hourUptake() const { return hourUptake_; }
    double concentration(int solute, int node) const { return concentration_[solute][node]; }
    double& concentration(int solute, int node) { return concentration_[solute][node]; }
    std::span<const double> nitrate() const {
        return {concentration_[0].data(), static_cast<std::size_t>(context_.nodeCount)};
    }
    std::span<double> nitrate() {
        return {concentration_[0].data(), static_cast<std::size_t>(context_.nodeCount)};
    }
    double elementUptake(int solute, int element) const { return elementUptake_[solute][element]; }
    std::span<const double> elementUptakes(int solute) const {
        return {elementUptake_[solute].data(), static_cast<std::size_t>(context_.elementCount)};
    }

private:
    using NodeArray = std::vector<double>;
    using ElementArray = std::vector<double>;

    void limitUptakeToHoldings(const SoilGrid& grid, const SoilWaterState& water);

    SoilContext& context_;
    SoluteTransport transport_;

    OutputFile output_; // "Z08.txt"
    ElementArray activeCoefficient_{};
    ElementArray maxActiveUptake_{};
    ElementArray elementConcentration_{};
    std::vector<int> elementOrder_;
    double nitrateUptake_ = 0.0; // g per day per cm of row
    std::array<NodeArray, kMaxSolutes> concentration_{};
    std::array<ElementArray, kMaxSolutes> elementUptake_{}; // g per cm3 of soil per day
    NodeArray holdingRatio_{};   // work: nitrate held / nitrate the uptake would remove
    NodeArray neighbourRatio_{}; // work: the smallest holdingRatio_ of the node's triangles
    double hourUptake_ = 0.0;    // g per cm of row, since startHour
};

} // namespace tavo
