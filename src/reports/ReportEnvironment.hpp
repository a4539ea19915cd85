#pragma once

#include "events/EventSchedule.hpp"
#include "foundation/Clock.hpp"
#include "foundation/Field.hpp"
#include "foundation/RunDirectory.hpp"
#include "input/RunList.hpp"
#include "soil/SoilModel.hpp"
#include "weather/Weather.hpp"

#include <cstdio>
#include <ostream>

namespace tavo {

// What the plant's reports read of the season besides the plant: the output names and the
// season's days, the clock, field, weather, soil and events, the plant's view of its roots, and
// the day's errors and the run's warnings, which the reports write out.
class ReportEnvironment {
public:
    virtual const RunList& runList() const = 0;
    virtual const RunDirectory& runDirectory() const = 0;
    virtual int emergenceDay() const = 0;
    virtual bool emerged() const = 0; // whether the crop has emerged
    virtual int endDay() const = 0;
    virtual double timeStep() const = 0; // hours

    virtual const Clock& clock() const = 0;
    virtual const Field& field() const = 0;
    virtual const Weather& weather() const = 0;
    virtual const SoilModel& soil() const = 0;
    virtual const EventSchedule& events() const = 0;

    virtual double rootWeight() const = 0;          // g per plant
    virtual double waterUptakePerPlant() const = 0; // potential water uptake rate per plant
    virtual double meanSoilPotential() const = 0;   // bar, as the roots see it

    // Writes the day's errors, one a line, and forgets them.
    virtual void writeErrors(std::FILE* file) = 0;
    // Writes the run's warnings, one a line, and forgets them.
    virtual void writeWarnings(std::ostream& out) = 0;

protected:
    ~ReportEnvironment() = default;
};

} // namespace tavo
