/*
 * Tabulates the soil curves of each layer over a range of heads and interpolates between the
 * entries. buildTables must run before the lookups, which rely on its log start and step to find a
 * table position directly, without a search. Heads outside the range go to the layer's own
 * functions.
 */
#include "soil/PropertyTables.hpp"

#include <cmath>

namespace tavo {

void PropertyTables::buildTables(const std::array<HydraulicFunctions, kMaxLayers>& layers,
                                 int layerCount) {
    layers_ = layers;
    tableLogStart_ = std::log10(-tableHeadTop_);
    // With the default limits the log range runs from -3 to 3, so the step is 6 / 99, about
    // 0.0606.
    tableLogStep_ = std::log10(tableHeadBottom_ / tableHeadTop_) / (kTableHeadCount - 1);
    for (int i = 0; i < kTableHeadCount - 1; ++i) {
        tableHead_[i] = -std::pow(10.0, tableLogStart_ + i * tableLogStep_);
    }
    // Set directly so that rounding in the power cannot move the last head off the limit the
    // lookups test against.
    tableHead_[kTableHeadCount - 1] = tableHeadBottom_;
    // All layers are copied above, but only these get table rows; other rows keep their earlier
    // contents.
    for (int m = 0; m < layerCount; ++m) {
        for (int i = 0; i < kTableHeadCount; ++i) {
            conductivityTable_[m][i] = layers[m].hydraulicConductivity(tableHead_[i]);
            capacityTable_[m][i] = layers[m].waterCapacity(tableHead_[i]);
            waterContentTable_[m][i] = layers[m].waterContentAt(tableHead_[i]);
        }
    }
}

const PropertyTables::Table& PropertyTables::table(Property property) const {
    switch (property) {
    case Property::Conductivity:
        return conductivityTable_;
    case Property::Capacity:
        return capacityTable_;
    case Property::WaterContent:
        break;
    }
    return waterContentTable_;
}

void PropertyTables::lookupCapacityAndWaterContent(int layer, double h, double& capacity,
                                                   double& waterContent) const {
    // Besides choosing the table, this test keeps zero and positive heads away from the logarithm.
    if (tableHeadBottom_ <= h && h <= tableHeadTop_) {
        int i = static_cast<int>((std::log10(-h) - tableLogStart_) / tableLogStep_);
        // At h = -1000 the position can come out as 99, which has no right-hand neighbour;
        // interval 98 with f = 1 gives the last entry.
        if (i > kTableHeadCount - 2) {
            i = kTableHeadCount - 2;
        }
        const auto& c = capacityTable_[layer];
        const auto& theta = waterContentTable_[layer];
        const double f = (h - tableHead_[i]) / (tableHead_[i + 1] - tableHead_[i]);
        capacity = c[i] + f * (c[i + 1] - c[i]);
        waterContent = theta[i] + f * (theta[i + 1] - theta[i]);
        return;
    }
    capacity = layers_[layer].waterCapacity(h);
    waterContent = layers_[layer].waterContentAt(h);
}

double PropertyTables::lookup(Property property, int layer, double h) const {
    if (tableHeadBottom_ <= h && h <= tableHeadTop_) {
        // For h = -1 the position is 3 / 0.0606 = 49.5, so i = 49. The neighbouring heads are
        // about -0.933 and -1.072, and f is about 0.48 rather than 0.5 because the weight is
        // linear in h. lookupCapacityAndWaterContent repeats these steps and must stay in step
        // with them.
        int i = static_cast<int>((std::log10(-h) - tableLogStart_) / tableLogStep_);
        if (i > kTableHeadCount - 2) {
            i = kTableHeadCount - 2;
        }
        const auto& values = table(property)[layer];
        const double f = (h - tableHead_[i]) / (tableHead_[i + 1] - tableHead_[i]);
        return values[i] + f * (values[i + 1] - values[i]);
    }
    const HydraulicFunctions& functions = layers_[layer];
    switch (property) {
    case Property::Conductivity:
        return functions.hydraulicConductivity(h);
    case Property::Capacity:
        return functions.waterCapacity(h);
    case Property::WaterContent:
        break;
    }
    return functions.waterContentAt(h);
}

} // namespace tavo
