#pragma once

#include "foundation/Clock.hpp"
#include "foundation/Field.hpp"
#include "foundation/RunDirectory.hpp"
#include "input/RunList.hpp"
#include "soil/SoilBoundary.hpp"
#include "soil/SoilNitrogen.hpp"

#include <functional>
#include <ostream>
#include <string_view>

namespace tavo {

// What the soil reads of its run once, when it is built: its files, the initial water profile,
// the planting depth, the deep soil temperature and the irrigation record's value count.
struct SoilSeason {
    const RunList& files;
    RunDirectory directory;
    int irrigationValueCount = 0;
    double plantingDepth = 0.0;       // cm
    double deepSoilTemperature = 0.0; // degrees C
    int profilePairCount = 0;
    // The value of the first initial water pair at least as deep as depth (cm); -1.0 when none is.
    std::function<double(double)> initialWater;
    std::ostream& diagnostics; // notices that are neither input errors nor warnings
};

// What the soil asks of the rest of the season every step: the clock and the field, the
// weather of the step, the crop above and beside the roots, and the day's water and fertilizer.
// The values marked "emerged" are 0 before the crop emerges.
class SoilEnvironment {
public:
    virtual const Clock& clock() const = 0;
    virtual const Field& field() const = 0;

    virtual double hourlyRadiation() const = 0;      // W/m2, solar radiation of the step
    virtual double longwaveTerm() const = 0;         // W/m2, long-wave loss of the step
    virtual double saturationSlope() const = 0;      // kPa per degree C, at the clock hour
    virtual double vaporPressureDeficit() const = 0; // kPa, at the clock hour
    virtual double airTemperature() const = 0;       // degrees C, of the step
    virtual double windSpeed() const = 0;            // km/h, of the clock's day

    virtual double plantTranspiration() const = 0;  // emerged; cm of water per day
    virtual double plantHeight() const = 0;         // emerged; cm
    virtual double canopyCoverFraction() const = 0; // emerged
    virtual double rootGrowthSupply() const = 0;    // emerged; g per cm of row per day
    virtual double nitrateDemand() const = 0;       // emerged; g NO3 per cm of row per day

    // The clock day's rain and irrigation, and its fertilizer (null: none).
    virtual DayWater dayWater() const = 0;
    virtual const FertilizerApplication* dayFertilizer() const = 0;

    virtual void addWarning(std::string_view text) = 0;

protected:
    ~SoilEnvironment() = default;
};

} // namespace tavo
