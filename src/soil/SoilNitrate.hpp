#pragma once

#include "foundation/Capacities.hpp"
#include "soil/SoilContext.hpp"
#include "soil/SoilWaterState.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>

namespace tavo {

class SoilGrid;
class SoilRoots;

// What the transport step reads from the surface boundary: per surface position the water
// input rate (cm/day) and, per solute, the concentration of the water entering there.
struct SoluteBoundaryInputs {
    std::span<const double> waterInput;
    std::array<std::span<const double>, kMaxSolutes> concentration;
};

// The mobile solutes in the soil water (solute 0 is nitrate, g NO3 per cm3 of water): their
// uptake by the roots, passive with the water and active down to a common threshold, logged
// in "Z08.txt", and their transport by advection, dispersion and diffusion with a Galerkin
// scheme on the linear triangles, upstream weighted and time weighted between the old and the
// new water state.
class SoilNitrate {
public:
    explicit SoilNitrate(SoilContext& context) : context_(context) {}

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

    // Tortuosity of the soil pores at pressure head h (cm).
    static double tortuosity(double h);
    // Whether a flow (vx, vz) runs along a side of direction sideAngle (radians) or against
    // it closely enough to be weighted upstream: |atan2(vz, vx) - sideAngle| within 0.314 of
    // zero or of pi.
    static bool flowFollowsSide(double vx, double vz, double sideAngle);

private:
    using NodeArray = std::array<double, kMaxNodes>;
    using ElementArray = std::array<double, kMaxElements>;
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    void limitUptakeToHoldings(const SoilGrid& grid, const SoilWaterState& water);
    void transportSolute(int solute, const SoilGrid& grid, const SoilWaterState& water,
                         const SoluteBoundaryInputs& boundary);
    void clearNegatives(std::array<double, kMaxNodes>& c, const SoilGrid& grid,
                        const SoilWaterState& water) const;
    void computeDispersion(int solute, const SoilGrid& grid, const SoilWaterState& water);
    void computeUpstreamWeights(const SoilWaterState& water);
    void findTwinSides();
    double sideWeight(int triangle, int side, double vs, double ds);
    bool sideFlowFollows(int triangle, int side, double vxm, double vzm, double sideAngle);
    void updateTortuosity(const SoilWaterState& water);
    // The water state of one time level, node by node.
    struct LevelState {
        std::span<const double> head;         // cm
        std::span<const double> waterContent; // cm3/cm3
        std::span<const double> conductivity; // cm/day
        const std::array<double, kMaxNodes>& tortuosity;
    };
    using TriangleTerms = std::array<std::array<double, 3>, 3>;
    // The conduction terms of every triangle at the last new level of one solute.
    struct SavedTerms {
        bool valid = false;
        bool drip = false;
        std::array<TriangleTerms, 2 * kMaxElements> terms{};
    };

    void clearSystem(int solute, const SoilGrid& grid);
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
    void solveSystem(std::array<double, kMaxNodes>& c);

    SoilContext& context_;

    std::unique_ptr<std::FILE, FileCloser> output_;          // "Z08.txt"
    std::array<double, kMaxSolutes> diffusionCoefficient_{}; // cm2/day in free water
    NodeArray dispersionZZ_{};                               // cm2/day
    NodeArray dispersionXX_{};                               // cm2/day
    NodeArray dispersionXZ_{};                               // cm2/day
    ElementArray activeCoefficient_{};
    ElementArray maxActiveUptake_{};
    ElementArray elementConcentration_{};
    double courantLimit_ = 0.5;
    double timeWeight_ = 0.55;          // weight of the new time level
    std::span<const double> velocityX_; // cm/day, the current pass's fluxes
    std::span<const double> velocityZ_;
    std::array<int, kMaxElements> elementOrder_{};
    double nitrateUptake_ = 0.0; // g per day per cm of row
    std::array<std::array<double, kMaxLayers>, kMaxSolutes> longitudinalDispersivity_{}; // cm
    std::array<std::array<double, kMaxLayers>, kMaxSolutes> transverseDispersivity_{};   // cm
    std::array<NodeArray, kMaxSolutes> concentration_{};
    std::array<ElementArray, kMaxSolutes> elementUptake_{}; // g per cm3 of soil per day
    std::array<std::array<double, 3>, 2 * kMaxElements> upstreamWeight_{};
    int timeLevels_ = 2;
    int upstreamWeighting_ = 1;
    // The last mean velocity of each triangle side (its bits) and whether it follows the side.
    struct SideFlow {
        bool valid = false;
        bool follows = false;
        std::uint64_t vx = 0;
        std::uint64_t vz = 0;
    };
    std::array<std::array<SideFlow, 3>, 2 * kMaxElements> sideFlow_{};
    // Per triangle side, 3 x triangle + side of the same side in an earlier triangle, or -1.
    std::array<int, 6 * kMaxElements> twinSide_{};
    std::array<bool, 6 * kMaxElements> sharedLater_{}; // a later triangle has the side too
    bool twinsKnown_ = false;
    // The weight of each side that went through tanh, with the bits of its vs and ds and the
    // pass of the upstream weights that computed it.
    struct SideWeight {
        std::uint64_t vs = 0;
        std::uint64_t ds = 0;
        double weight = 0.0;
        long pass = -1;
    };
    std::array<SideWeight, 6 * kMaxElements> sideWeight_{};
    long weightPass_ = 0;
    NodeArray tortuosityOld_{};                            // at the old heads
    NodeArray tortuosityNew_{};                            // at the new heads
    std::array<std::uint64_t, kMaxNodes> tortuosityKey_{}; // bits of the new heads
    bool tortuosityKnown_ = false;
    std::array<SavedTerms, kMaxSolutes> savedTerms_{};
    std::array<std::uint64_t, kMaxNodes> savedHead_{}; // bits of the last new level's state
    std::array<std::uint64_t, kMaxNodes> savedWaterContent_{};
    std::array<std::uint64_t, kMaxNodes> savedConductivity_{};
    std::array<bool, kMaxNodes> unchangedNode_{}; // work: the level repeats the saved state
    NodeArray poreSpeedX_{}; // work: abs(flux / water content) at the new level, cm/day
    NodeArray poreSpeedZ_{};
    NodeArray oldConcentration_{}; // work copy of the solute at the start of the transport
    NodeArray holdingRatio_{};     // work: nitrate held / nitrate the uptake would remove
    NodeArray neighbourRatio_{};   // work: the smallest holdingRatio_ of the node's triangles
    double hourUptake_ = 0.0;      // g per cm of row, since startHour
};

} // namespace tavo
