#pragma once

#include "foundation/Clock.hpp"
#include "foundation/Field.hpp"
#include "weather/Weather.hpp"

#include <string_view>

namespace tavo {

// The day's growth-regulator or defoliant spray as the plant receives it.
struct SprayApplication {
    char materialCode = ' ';     // D, M or T
    char methodCode = ' ';       // B or N
    double amountPerPlant = 0.0; // g of active ingredient per plant
};

// What the plant asks of its environment: the clock, the field and the weather, what its roots
// find in the soil, and the day's spray.
class PlantEnvironment {
public:
    virtual const Clock& clock() const = 0;
    virtual const Field& field() const = 0;
    virtual const Weather& weather() const = 0;

    virtual double rootWeight() const = 0;          // g per plant
    virtual double maxRootDepth() const = 0;        // cm
    virtual double meanSoilPotential() const = 0;   // bar, as the roots see it
    virtual double waterUptakePerPlant() const = 0; // potential water uptake rate per plant
    virtual double plantNitrogenUptake() const = 0; // g N per plant taken up in the step

    // The clock day's spray; null when the day has none.
    virtual const SprayApplication* daySpray() const = 0;

    virtual void addWarning(std::string_view text) = 0;

protected:
    ~PlantEnvironment() = default;
};

} // namespace tavo
