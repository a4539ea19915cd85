#pragma once

#include <span>

namespace tavo {

// What the soil balance and the soil output read from the other soil modules, one value per
// node or per element. An empty span stands for a module that does not take part: its values
// are read as zero.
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

    // These inputs with every empty per-node or per-element span read from zeros instead
    // (zeros must hold as many values as the longest of them).
    SoilOutputInputs withZeros(std::span<const double> zeros) const {
        SoilOutputInputs bound = *this;
        for (std::span<const double>* values :
             {&bound.waterContent, &bound.head, &bound.nitrate, &bound.temperature,
              &bound.humusNitrogen, &bound.ammonium, &bound.litterNitrogen, &bound.manureNitrogen,
              &bound.denitrifiedNitrogen, &bound.rootMass, &bound.uptakeRate, &bound.growthFactor,
              &bound.nitrateUptake}) {
            if (values->empty())
                *values = zeros;
        }
        return bound;
    }
};

} // namespace tavo
