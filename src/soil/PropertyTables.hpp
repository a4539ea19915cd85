#pragma once

#include "foundation/Capacities.hpp"
#include "soil/HydraulicFunctions.hpp"

#include <array>

namespace tavo {

constexpr int kTableHeadCount = 100; // heads of the property tables

// Conductivity, capacity and water content of every layer tabulated at 100 heads spaced
// evenly in log10(-h) between -0.001 and -1000 cm; lookups interpolate linearly in h and
// fall back on the closed-form functions outside that range.
class PropertyTables {
public:
    enum class Property { Conductivity, Capacity, WaterContent };

    // Fills the head column and the tables of the first layerCount layers.
    void buildTables(const std::array<HydraulicFunctions, kMaxLayers>& layers, int layerCount);

    double lookup(Property property, int layer, double h) const;
    // Capacity and water content at one head, sharing the table position: the same values as
    // two lookups.
    void lookupCapacityAndWaterContent(int layer, double h, double& capacity,
                                       double& waterContent) const;

    // The closed-form functions of a layer (a copy taken by buildTables).
    const HydraulicFunctions& functions(int layer) const { return layers_[layer]; }

    double tableHead(int i) const { return tableHead_[i]; }
    double tableHeadTop() const { return tableHeadTop_; }
    double tableHeadBottom() const { return tableHeadBottom_; }
    double tableLogStart() const { return tableLogStart_; }
    double tableLogStep() const { return tableLogStep_; }

private:
    using Table = std::array<std::array<double, kTableHeadCount>, kMaxLayers>;
    const Table& table(Property property) const;

    std::array<HydraulicFunctions, kMaxLayers> layers_{};
    std::array<double, kTableHeadCount> tableHead_{};
    double tableHeadTop_ = -0.001;   // cm, wettest table head
    double tableHeadBottom_ = -1000; // cm, driest table head
    double tableLogStart_ = 0.0;
    double tableLogStep_ = 0.0;
    Table conductivityTable_{};
    Table capacityTable_{};
    Table waterContentTable_{};
};

} // namespace tavo
