/*
 * Builds a small soil slab and hands root, nitrate and nitrogen modules their surroundings from
 * plain vectors instead of running the water, heat and gas modules. A test calls buildSlab first,
 * because the initialise methods use the grid and context, then creates the modules it needs and
 * changes node fields as it likes. The input builders collect the current fields into the
 * structures the modules take. Nitrate must exist before nitrogen, which is given a reference to
 * it.
 */
#pragma once

#include "soil/SoilFixtures.hpp"
#include "soil/SoilNitrate.hpp"
#include "soil/SoilNitrogen.hpp"
#include "soil/SoilRoots.hpp"
#include "soil/SoilWaterState.hpp"

#include <string>
#include <vector>

namespace tavo::test {

// A flat slab 60 cm deep (half a 40-inch row spacing unless mirrored) with uniform node fields
// that a test may change: what the root, nitrate and nitrogen modules read from the water,
// heat and gas modules.
struct RootZoneFixture : GridFixture {
    // The node fields have the full capacity kMaxNodes rather than the mesh's node count, so they
    // are ready before buildSlab runs.
    std::vector<double> head = std::vector<double>(kMaxNodes, -500.0); // cm
    std::vector<double> headOld = std::vector<double>(kMaxNodes, -500.0);
    std::vector<double> conductivity = std::vector<double>(kMaxNodes, 1.0);
    std::vector<double> conductivityOld = std::vector<double>(kMaxNodes, 1.0);
    std::vector<double> waterContent = std::vector<double>(kMaxNodes, 0.3);
    std::vector<double> waterContentOld = std::vector<double>(kMaxNodes, 0.3);
    std::vector<double> temperature = std::vector<double>(kMaxNodes, 25.0);
    std::vector<double> oxygen = std::vector<double>(kMaxNodes, 0.0003);
    std::vector<double> zero = std::vector<double>(kMaxNodes, 0.0);
    std::vector<std::string> warnings;

    std::unique_ptr<SoilRoots> roots;
    std::unique_ptr<SoilNitrate> nitrate;
    std::unique_ptr<SoilNitrogen> nitrogen;

    void buildSlab(int sides = 1, double depth = 60.0) {
        build(gridText(sides, 0, 0, 0, 0, 1, 4), "1\n" + layerLine(depth));
    }

    void initialiseRoots(double plantingDepth = 5.0) {
        roots = std::make_unique<SoilRoots>(*context);
        roots->initialise(*grid, plantingDepth);
    }

    void initialiseNitrate() {
        nitrate = std::make_unique<SoilNitrate>(*context);
        nitrate->initialise(dir.path() / "Z08.txt");
    }

    // Nitrogen file text: one line per layer of bottom (inches), nitrate and ammonium
    // (lb/acre) and organic matter (percent).
    void initialiseNitrogen(const std::string& nitrogenFile, double saturated = 0.45) {
        dir.write("soil.nit", nitrogenFile);
        nitrogen = std::make_unique<SoilNitrogen>(*context);
        const std::vector<double> saturatedContent(kMaxLayers, saturated);
        // The node water contents are taken from the fixture here, so a test that wants other
        // starting values sets them before this call. The callback captures this and adds to
        // warnings.
        nitrogen->initialise(*grid, SoilNitrogenFile::read(dir.path() / "soil.nit", "soil.nit"),
                             waterContent, saturatedContent, *nitrate,
                             [this](std::string_view text) { warnings.emplace_back(text); });
    }

    RootInputs rootInputs(double transpiration, double supply) const {
        RootInputs in;
        in.plantHeight = 20.0;
        in.transpiration = transpiration;
        in.rootGrowthSupply = supply;
        in.plantsPerMetreOfRow = 10.0;
        in.head = head;
        in.conductivity = conductivity;
        in.waterContent = waterContent;
        in.temperature = temperature;
        in.oxygen = oxygen;
        // Roots can be tested without a nitrate module; they then see zero nitrate at the nodes.
        in.nitrate = nitrate ? nitrate->nitrate() : std::span<const double>(zero);
        return in;
    }

    SoilWaterState water() const {
        SoilWaterState w;
        w.headNew = head;
        w.headOld = headOld;
        w.waterContentNew = waterContent;
        w.waterContentOld = waterContentOld;
        w.conductivity = conductivity;
        w.conductivityOld = conductivityOld;
        // Zero fluxes at both time levels describe still water, whatever the heads say.
        w.fluxX = zero;
        w.fluxZ = zero;
        w.fluxXOld = zero;
        w.fluxZOld = zero;
        return w;
    }

    SoluteBoundaryInputs boundary() const {
        SoluteBoundaryInputs b;
        b.waterInput = zero;
        for (auto& c : b.concentration)
            c = zero;
        return b;
    }

    NitrogenInputs nitrogenInputs(const FertilizerApplication* fertilizer = nullptr) const {
        NitrogenInputs in;
        in.waterContentNew = waterContent;
        in.waterContentOld = waterContentOld;
        // Old and new temperature are the same field, so temperature does not change over the
        // step.
        in.temperatureNew = temperature;
        in.temperatureOld = temperature;
        in.fertilizer = fertilizer;
        in.fieldRowSpacing = context->rowSpacing;
        return in;
    }

    // Total of an element quantity times the element area.
    template <class F> double overElements(F value) const {
        // Elements of area 10 and 5 with a value of 2 give 30; a value of 1 gives the area of the
        // slab.
        double sum = 0.0;
        for (int e = 0; e < context->elementCount; ++e)
            sum += value(e) * context->elements[e].area;
        return sum;
    }
};

} // namespace tavo::test
