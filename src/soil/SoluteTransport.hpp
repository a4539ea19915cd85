#pragma once

#include "foundation/Capacities.hpp"
#include "soil/SoilContext.hpp"
#include "soil/SoilWaterState.hpp"
#include "soil/UpstreamWeights.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tavo {

class SoilGrid;

// What the transport step reads from the surface boundary: per surface position the water
// input rate (cm/day) and, per solute, the concentration of the water entering there.
struct SoluteBoundaryInputs {
    std::span<const double> waterInput;
    std::array<std::span<const double>, kMaxSolutes> concentration;
};

// The transport of a solute in the soil water by advection, dispersion and diffusion: a
// Galerkin scheme on the linear triangles, upstream weighted and time weighted between the old
// and the new water state, solved on the shared band matrix. The new level sets the Courant
// limit of the next sub-step.
class SoluteTransport {
public:
    explicit SoluteTransport(SoilContext& context) : context_(context) {}

    // Sets the constants and forgets every value kept from an earlier sub-step.
    void initialise();

    // The tortuosity of every node at the old and the new heads, once per sub-step.
    void updateTortuosity(const SoilWaterState& water);

    // Moves one solute over the sub-step just solved by the water flow; its concentrations c
    // (per node) are replaced by the new ones, taken up at elementUptake (per element, g per
    // cm3 of soil per day). A negative concentration that the solve leaves is cleared at the
    // expense of the rest of the solute, so that no solute is made.
    void transport(int solute, std::span<double> c, std::span<const double> elementUptake,
                   const SoilGrid& grid, const SoilWaterState& water,
                   const SoluteBoundaryInputs& boundary);

    // Tortuosity of the soil pores at pressure head h (cm).
    static double tortuosity(double h);

private:
    using NodeArray = std::vector<double>;
    // The water state of one time level, node by node.
    struct LevelState {
        std::span<const double> head;         // cm
        std::span<const double> waterContent; // cm3/cm3
        std::span<const double> conductivity; // cm/day
        const std::vector<double>& tortuosity;
    };
    using TriangleTerms = std::array<std::array<double, 3>, 3>;
    // The conduction terms of every triangle at the last new level of one solute.
    struct SavedTerms {
        bool valid = false;
        bool drip = false;
        std::vector<TriangleTerms> terms; // per triangle
    };

    void clearNegatives(std::span<double> c, const SoilGrid& grid,
                        const SoilWaterState& water) const;
    void computeDispersion(int solute, const SoilGrid& grid, const SoilWaterState& water);
    void clearSystem(std::span<const double> elementUptake, const SoilGrid& grid);
    void assembleLevel(int solute, bool newLevel, const SoilGrid& grid,
                       const SoilWaterState& water);
    void markUnchangedNodes(const LevelState& level);
    void conductionTerms(int solute, const SoilElement& element, int t, const std::array<int, 3>& p,
                         const LevelState& level, bool drip, TriangleTerms& terms) const;
    void limitCourant(const SoilElement& element, int t, const std::array<int, 3>& p, double& tx,
                      double& tz) const;
    void weighUpstream(const std::array<double, 3>& weights, const std::array<int, 3>& p,
                       std::array<double, 3>& ux, std::array<double, 3>& uz) const;
    void addStorageAndSink(bool newLevel, const SoilWaterState& water);
    void applyBoundaryConditions(int solute, const SoilGrid& grid,
                                 const SoluteBoundaryInputs& boundary);
    void solveSystem(std::span<double> c);

    SoilContext& context_;

    std::array<double, kMaxSolutes> diffusionCoefficient_{}; // cm2/day in free water
    std::array<std::array<double, kMaxLayers>, kMaxSolutes> longitudinalDispersivity_{}; // cm
    std::array<std::array<double, kMaxLayers>, kMaxSolutes> transverseDispersivity_{};   // cm
    double courantLimit_ = 0.5;
    double timeWeight_ = 0.55; // weight of the new time level
    int timeLevels_ = 2;
    int upstreamWeighting_ = 1;

    NodeArray dispersionZZ_{};          // cm2/day
    NodeArray dispersionXX_{};          // cm2/day
    NodeArray dispersionXZ_{};          // cm2/day
    std::span<const double> velocityX_; // cm/day, the current pass's fluxes
    std::span<const double> velocityZ_;
    UpstreamWeights upstream_;
    NodeArray tortuosityOld_{};                // at the old heads
    NodeArray tortuosityNew_{};                // at the new heads
    std::vector<std::uint64_t> tortuosityKey_; // bits of the new heads
    bool tortuosityKnown_ = false;
    std::array<SavedTerms, kMaxSolutes> savedTerms_{};
    std::vector<std::uint64_t> savedHead_; // bits of the last new level's state
    std::vector<std::uint64_t> savedWaterContent_;
    std::vector<std::uint64_t> savedConductivity_;
    std::vector<char> unchangedNode_; // work: the level repeats the saved state
    NodeArray poreSpeedX_{};          // work: abs(flux / water content) at the new level, cm/day
    NodeArray poreSpeedZ_{};
    NodeArray oldConcentration_{}; // work copy of the solute at the start of the transport
};

} // namespace tavo
