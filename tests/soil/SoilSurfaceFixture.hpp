#pragma once

#include "soil/SoilBoundary.hpp"
#include "soil/SoilWater.hpp"

#include "soil/SoilFixtures.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tavo::test {

// A mesh with its water state and surface boundary, the warnings they give, and the helpers
// that stand in for the soil driver.
struct SurfaceFixture : GridFixture {
    std::unique_ptr<SoilWater> water;
    std::unique_ptr<SoilBoundary> boundary;
    std::vector<std::string> warnings;

    // A flat half slab (row spacing 100 cm), 2 cm fine and 10 cm coarse spacing, one layer.
    explicit SurfaceFixture(double depth = 50.0, int sides = 1, double rowSpacing = 100.0)
        : SurfaceFixture(gridText(sides, 0, 0, 0, 0, 2 / 2.54, 10 / 2.54), rowSpacing, depth) {}

    // A mesh of the given grid file text over one layer.
    SurfaceFixture(const std::string& gridFile, double rowSpacing, double depth) {
        build(gridFile, "1\n" + layerLine(depth), rowSpacing);
        water = std::make_unique<SoilWater>(*context, *grid);
        water->initialise(
            0, [](double) { return -1.0; },
            [this](std::string_view text) { warnings.emplace_back(text); });
        boundary = std::make_unique<SoilBoundary>(*context, *grid, *water);
        boundary->initialise([this](std::string_view text) { warnings.emplace_back(text); });
    }

    // Sets every node to the water content theta, keeping the fluxes of the hydrostatic start
    // (zero), so that nothing moves water.
    void setWaterContent(double theta) {
        for (int n = 0; n < context->nodeCount; ++n)
            water->placeWater(n, theta,
                              water->hydraulics(grid->nodeLayer(n)).headFromWaterContent(theta));
    }

    // Weather without radiation, wind or vapour pressure deficit: no evaporation.
    static SurfaceConditions stillNight(double airTemperature, double deepTemperature) {
        SurfaceConditions hour;
        hour.deepSoilTemperature = deepTemperature;
        hour.airTemperature = airTemperature;
        hour.saturationSlope = 0.2;
        hour.rowSpacing = 100.0;
        return hour;
    }

    // Runs the boundary's hourly step at hour h of day d.
    void hour(int day, int h, const SurfaceConditions& conditions, const DayWater& water) {
        context->timeStep.soilTime = day + h / 24.0;
        boundary->hourlyStep(conditions, water);
    }
};

} // namespace tavo::test
