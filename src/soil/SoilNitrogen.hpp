#pragma once

#include "foundation/Capacities.hpp"
#include "input/SoilNitrogenFile.hpp"
#include "soil/SoilContext.hpp"

#include <array>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

class SoilGrid;
class SoilNitrate;

// The day's fertilizer as the soil applies it (the fertilization event's values).
struct FertilizerApplication {
    char methodCode = ' ';          // B, R, N, K or I
    double amount = 0.0;            // g/cm2 of field
    double distanceFromPlant = 0.0; // cm
    double depth = 0.0;             // cm
    double percentNitrate = 0.0;
    double percentAmmonium = 0.0;
    double percentOrganicNitrogen = 0.0;
    double percentCarbon = 0.0;
};

// What the nitrogen step reads from the water and heat of the latest completed sub-step.
struct NitrogenInputs {
    std::span<const double> waterContentNew;
    std::span<const double> waterContentOld;
    std::span<const double> temperatureNew;            // degrees C
    std::span<const double> temperatureOld;            // degrees C
    const FertilizerApplication* fertilizer = nullptr; // today's fertilization, if any
    double fieldRowSpacing = 0.0;                      // cm
};

// The two response factors of the transformations to water and temperature.
struct EnvironmentFactors {
    double decomposition = 0.0;   // fA: decomposition and nitrification
    double denitrification = 0.0; // fB
};

// Organic matter and mineral nitrogen at every node: decomposition of humus, litter and
// manure with microbial synthesis and humification, mineralization and immobilization,
// nitrification and denitrification, and the placing of the day's fertilizer. Pools are
// g per cm3 of soil; nitrate itself stays with SoilNitrate as a concentration in the water.
class SoilNitrogen {
public:
    using WarningSink = std::function<void(std::string_view)>;

    explicit SoilNitrogen(SoilContext& context) : context_(context) {}

    // Sets the pools and the initial nitrate concentration from the layers of the soil nitrogen
    // file, and the per-layer parameters. saturatedWaterContent holds one value per layer.
    void initialise(const SoilGrid& grid, const SoilNitrogenFile& nitrogenFile,
                    std::span<const double> waterContentNew,
                    std::span<const double> saturatedWaterContent, SoilNitrate& nitrate,
                    WarningSink warn);

    // applyFertilizer, then the transformations at every node over the previous StepLength.
    void step(const SoilGrid& grid, const NitrogenInputs& inputs, SoilNitrate& nitrate);

    // Places the fertilizer at the first sub-step of a day.
    void applyFertilizer(const SoilGrid& grid, const NitrogenInputs& inputs, SoilNitrate& nitrate);

    EnvironmentFactors environmentFactors(int layer, double theta, double temperature) const;

    double humusNitrogen(int node) const { return humusNitrogen_[node]; }
    double manureNitrogen(int node) const { return manureNitrogen_[node]; }
    double ammonium(int node) const { return ammonium_[node]; }
    double& ammonium(int node) { return ammonium_[node]; }
    std::span<double> ammoniums() {
        return {ammonium_.data(), static_cast<std::size_t>(context_.nodeCount)};
    }
    double denitrifiedNitrogen(int node) const { return denitrifiedNitrogen_[node]; }
    double organicMatter(int node) const { return organicMatter_[node]; }
    double litterNitrogen(int node) const { return litterNitrogen_[node]; }
    double humusCarbon(int node) const { return humusCarbon_[node]; }
    double litterCarbon(int node) const { return litterCarbon_[node]; }
    double manureCarbon(int node) const { return manureCarbon_[node]; }
    std::span<const double> organicMatters() const {
        return {organicMatter_.data(), static_cast<std::size_t>(context_.nodeCount)};
    }
    double wiltingWaterContent(int layer) const { return wiltingWaterContent_[layer]; }
    // The pools of every node, for the soil output.
    std::span<const double> humusNitrogens() const { return nodeView(humusNitrogen_); }
    std::span<const double> litterNitrogens() const { return nodeView(litterNitrogen_); }
    std::span<const double> manureNitrogens() const { return nodeView(manureNitrogen_); }
    std::span<const double> ammoniums() const { return nodeView(ammonium_); }
    std::span<const double> denitrifiedNitrogens() const { return nodeView(denitrifiedNitrogen_); }

private:
    using NodeArray = std::vector<double>;
    using LayerArray = std::array<double, kMaxLayers>;
    std::span<const double> nodeView(const NodeArray& values) const {
        return {values.data(), static_cast<std::size_t>(context_.nodeCount)};
    }

    // The pools of one node, g N (or C) per cm3 of soil; denitrified is cumulative.
    struct NitrogenPools {
        double humusCarbon = 0.0;
        double humusNitrogen = 0.0;
        double litterCarbon = 0.0;
        double litterNitrogen = 0.0;
        double manureCarbon = 0.0;
        double manureNitrogen = 0.0;
        double ammonium = 0.0;
        double nitrate = 0.0;
        double denitrified = 0.0;
    };
    // The rates of one node over the sub-step, 1/day; denitrification is its environment
    // factor.
    struct NitrogenRates {
        double humus = 0.0;
        double litter = 0.0;
        double manure = 0.0;
        double nitrification = 0.0;
        double denitrification = 0.0;
    };

    void transformNode(const SoilGrid& grid, int node, const NitrogenInputs& inputs,
                       SoilNitrate& nitrate);
    static bool sameBits(const NitrogenPools& a, const NitrogenPools& b);
    NitrogenRates nodeRates(int layer, const EnvironmentFactors& factors,
                            double startNitrate) const;
    NitrogenPools transformationPass(int layer, double theta, double dt, const NitrogenRates& rates,
                                     const NitrogenPools& start,
                                     const NitrogenPools& current) const;
    void warnOfPlacement(const FertilizerApplication& event, double fieldRowSpacing) const;
    int findFertilizerNodes(const SoilGrid& grid, const FertilizerApplication& event);
    void warnOfComposition(const FertilizerApplication& event) const;
    void warn(const std::string& text) const;

    SoilContext& context_;

    NodeArray humusNitrogen_{};
    NodeArray manureNitrogen_{};
    NodeArray ammonium_{};
    NodeArray denitrifiedNitrogen_{}; // cumulative since the start of the run
    NodeArray organicMatter_{};       // fraction of soil mass
    NodeArray litterNitrogen_{};
    NodeArray humusCarbon_{};
    NodeArray litterCarbon_{};
    NodeArray manureCarbon_{};
    std::vector<int> fertilizerNodes_;
    LayerArray humusRate_{};           // 1/day
    LayerArray litterRate_{};          // 1/day
    LayerArray denitrificationRate_{}; // 1/day
    LayerArray nitrificationRate_{};   // 1/day
    LayerArray manureRate_{};          // 1/day
    LayerArray wiltingWaterContent_{};
    LayerArray synthesisEfficiency_{};
    LayerArray humificationFraction_{};
    LayerArray carbonNitrogenRatio_{};
    LayerArray immobilizationFraction_{};
    LayerArray nitrateAmmoniumRatio_{};
    LayerArray denitrificationHalfSaturation_{};
    LayerArray saturatedWaterContent_{}; // copied from the water flow at initialisation
    WarningSink warn_;
};

} // namespace tavo
