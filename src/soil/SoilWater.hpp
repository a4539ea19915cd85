#pragma once

#include "foundation/Capacities.hpp"
#include "soil/PropertyTables.hpp"
#include "soil/SoilContext.hpp"
#include "soil/SoilWaterState.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace tavo {

class SoilGrid;

// Water flow in the soil cross-section: the mixed form of the Richards equation on linear
// triangles with a lumped mass matrix, solved implicitly by a mass-conserving Picard
// iteration. Owns the hydraulic state (head, water content, conductivity, capacity, nodal
// Darcy fluxes) and accepts or shortens the sub-step the driver chose.
class SoilWater {
public:
    SoilWater(SoilContext& context, const SoilGrid& grid) : context_(context), grid_(grid) {}

    // Initial head and water content: hydrostatic with a water table 300 cm down, or the
    // run's water-content profile (initialWater(depth), depth in cm downwards; -1 below the
    // profile), clamped to the contents at -15000 and -300 cm with one warning per direction.
    void initialise(int profilePairCount, const std::function<double(double)>& initialWater,
                    const std::function<void(std::string_view)>& addWarning);

    // Advances the water state over the context's stepLength. A sub-step that does not
    // converge is retried at a third of its length (not below minStep); stepLength and
    // soilTime then reflect the length that converged. Throws ModelStop when the flow cannot
    // be solved even at minStep.
    void step();

    void updateProperties(int count, bool lastChance);
    void computeFluxes();
    // Sets the new and old water content and head of a node (drip water placed directly); the
    // water this adds is booked as water in with the next sub-step.
    void placeWater(int node, double waterContent, double head);
    // The water placed directly in nodes before the current sub-step, cm2 per cm of row.
    double placedWater() const { return stepPlacedWater_; }
    // Per boundary position, the flux through the node over the sub-step as the water balance
    // books it (cm2/day per cm of row, positive into the soil): the node's NodalFlux, except at
    // a surface node held at its limit head, where it is the flux the node drew from the
    // converged solution, its own storage change included.
    std::span<const double> balanceFluxes() const {
        return std::span<const double>(balanceFlux_).first(context_.boundaryNodeCount);
    }

    int iterationCount() const { return iterationCount_; }
    int dripActive() const { return dripActive_; }
    double headNew(int node) const { return headNew_[node]; } // cm
    double headOld(int node) const { return headOld_[node]; } // cm
    double waterContentNew(int node) const { return waterContentNew_[node]; }
    double waterContentOld(int node) const { return waterContentOld_[node]; }
    double conductivity(int node) const { return conductivity_[node]; } // cm/day
    double conductivityOld(int node) const { return conductivityOld_[node]; }
    double capacity(int node) const { return capacity_[node]; } // 1/cm
    double fluxX(int node) const { return fluxX_[node]; }       // cm/day
    double fluxZ(int node) const { return fluxZ_[node]; }       // cm/day
    double fluxXOld(int node) const { return fluxXOld_[node]; }
    double fluxZOld(int node) const { return fluxZOld_[node]; }
    double saturatedWaterContent(int layer) const { return saturatedWaterContent_[layer]; }
    double airEntryHead(int layer) const { return airEntryHead_[layer]; }
    double saturatedConductivity(int layer) const { return saturatedConductivity_[layer]; }
    double minSurfaceHead() const { return minSurfaceHead_; }
    double maxSurfaceHead() const { return maxSurfaceHead_; }
    // The whole water state of the sub-step as one view, for the solute and nitrogen modules.
    SoilWaterState state() const {
        return {headNew_,      headOld_,         waterContentNew_, waterContentOld_,
                conductivity_, conductivityOld_, fluxX_,           fluxZ_,
                fluxXOld_,     fluxZOld_,        dripActive_};
    }
    const PropertyTables& tables() const { return tables_; }
    // The closed-form retention functions of a layer.
    const HydraulicFunctions& hydraulics(int layer) const { return tables_.functions(layer); }

private:
    // Consecutive failed attempts at minStep after which the run stops.
    static constexpr int kMaxFailuresAtMinStep = 100;

    void setEquilibrium(int node);
    // The node whose head the last iteration changed most.
    int leastSettledNode() const;
    // Capacity and water content of node n at head (saturated at or above the air-entry head).
    void updateStorage(int n, double head);
    void buildReducedSystem();
    void assemble(int elementCount);
    void prescribedHeadFluxes(int equationCount, int bandWidth);
    void addStorage(int equationCount, double dt);
    void updateSeepageFaces();
    void updateAtmosphericNodes(bool lastChance);
    void applyPrescribedHeads(int equationCount, int bandWidth);
    bool checkConvergence(int equationCount);
    void startSubStep();
    bool iterate(double dt, bool& lastChance);
    void restoreFailedAttempt();
    void finishSubStep(double dt, bool lastChance);
    void drawnFluxesOfHeldNodes();
    void addStorageOfHeldNodes(double dt);
    // Half the mean conductivity of a triangle's corners (cm/day): the factor of its stiffness.
    double triangleConductivity(const std::array<int, 3>& corners) const {
        return (conductivity_[corners[0]] + conductivity_[corners[1]] + conductivity_[corners[2]]) /
               6;
    }

    SoilContext& context_;
    const SoilGrid& grid_;

    int iterationCount_ = 0;
    std::vector<double> headOld_;
    std::vector<double> waterContentNew_;
    std::vector<double> waterContentOld_;
    std::array<double, kMaxLayers> saturatedWaterContent_{};
    std::vector<double> fluxX_;
    std::vector<double> fluxZ_;
    std::vector<double> fluxXOld_;
    std::vector<double> fluxZOld_;
    std::vector<double> conductivity_;
    std::vector<double> conductivityOld_;
    std::vector<double> headNew_;
    std::vector<int> elementList_;
    std::vector<int> equationNode_;
    int maxIterations_ = 20;
    std::vector<int> nodeEquation_;
    int dripActive_ = 0;
    double tableDepth_ = 300.0;       // cm, water table of the equilibrium start
    double pendingPlacedWater_ = 0.0; // cm2 per cm of row, placed since the last sub-step
    double stepPlacedWater_ = 0.0;    // cm2 per cm of row, placed before the current sub-step
    std::vector<double> balanceFlux_; // cm2/day per cm of row
    // Per boundary position: a surface node held at its limit head in the converged iteration.
    std::vector<char> held_;
    std::vector<int> heldColumn_; // work: column of a held node, or -1
    std::array<double, kMaxLayers> airEntryHead_{};
    std::array<double, kMaxLayers> saturatedConductivity_{};
    std::vector<double> headPrevious_;
    std::vector<double> capacity_;
    double headTolerance_ = 0.1; // cm
    double relativeHeadTolerance_ = 0.001;
    double maxSurfaceHead_ = 1000000; // cm
    double minSurfaceHead_ = -100000; // cm
    PropertyTables tables_;
    // The last table lookup of a node: the head's bits and the values found there
    // (conductivity; or capacity and water content).
    struct PropertyMemo {
        bool valid = false;
        std::uint64_t head = 0;
        double first = 0.0;
        double second = 0.0;
    };
    std::vector<PropertyMemo> conductivityMemo_;
    std::vector<PropertyMemo> storageMemo_;

    // Size of the current linear system.
    int equationCount_ = 0;
    int systemBandWidth_ = 0;
    int listedElementCount_ = 0;
};

} // namespace tavo
