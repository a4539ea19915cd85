#pragma once

#include "soil/SoilBalance.hpp"
#include "soil/SoilContext.hpp"
#include "soil/SoilEnvironment.hpp"
#include "soil/SoilOutput.hpp"

#include <cstdio>
#include <memory>

namespace tavo {

class SoilGrid;
class SoilWater;
class SoilBoundary;
class SoilHeat;
class SoilGas;
class SoilRoots;
class SoilNitrate;
class SoilNitrogen;
struct RunInputs;
struct SurfaceConditions;
struct SoluteBoundaryInputs;

// The soil of one run: owns the shared soil state and the soil modules, creates them in
// their fixed order and advances them hour by hour in variable sub-steps, printing the soil
// time after every sub-step.
class SoilModel {
public:
    // Builds the soil from the records of the run's files; console receives the soil time lines
    // (none when null). The environment answers the soil's questions every step.
    SoilModel(SoilEnvironment& environment, const SoilSeason& season, const RunInputs& inputs,
              std::FILE* console);
    ~SoilModel();
    SoilModel(const SoilModel&) = delete;
    SoilModel& operator=(const SoilModel&) = delete;

    // Advances the soil from the start to the end of the clock's current hour.
    void hourlyStep();
    // Chooses the next sub-step and adds it to the soil time.
    void advanceTime();
    // End of the run: closes the soil's output files.
    void finish();

    // The sub-step control: the first sub-step is the initial step length; then the
    // preferred step grows after an easy water solve (iterationCount below 3), shrinks after
    // a hard one (above 5), and the rest of the hour is cut into equal steps within the
    // processes' limits.
    static void advanceTime(SoilTimeStep& record, int& firstStep, double hourEnd,
                            int iterationCount);

    SoilEnvironment& environment() const { return environment_; }
    double rootConstant() const { return 0.5; }
    int firstStep() const { return firstStep_; }
    // The soil time span of the current pass of the main loop (one hour at hourly steps).
    double hourStart() const { return hourStart_; } // soil time, days
    double hourEnd() const { return hourEnd_; }     // soil time, days

    const SoilContext& context() const { return *context_; }
    SoilContext& context() { return *context_; }
    const SoilGrid& grid() const { return *grid_; }
    const SoilWater& water() const { return *water_; }
    SoilWater& water() { return *water_; }
    const SoilBoundary& boundary() const { return *boundary_; }
    SoilBoundary& boundary() { return *boundary_; }
    const SoilHeat& heat() const { return *heat_; }
    const SoilGas& gas() const { return *gas_; }
    const SoilRoots& roots() const { return *roots_; }
    const SoilNitrate& nitrate() const { return *nitrate_; }
    const SoilNitrogen& nitrogen() const { return *nitrogen_; }

    // The roots' results for the plant, and the nitrate uptake of the last sub-step.
    double potentialUptake() const;
    double meanSoilPotential() const; // bar
    double rootWeight() const;        // g per plant
    double maxRootDepth() const;      // cm
    double nitrateUptake() const;     // g NO3 per day per cm of row, mean of the hour
    // The season's irrigation as the soil received it, cm over the ground.
    double irrigationApplied() const;
    // The soil's water and nitrogen accounts.
    const SoilBalance& balance() const { return *balance_; }

    // The canopy cover the boundary uses for the radiation reaching the soil.
    double plantValueForBoundary() const;
    // The rain of the clock's day, cm.
    double todaysWeatherValue() const;

private:
    void initialise(const SoilSeason& season, const RunInputs& inputs);
    // The hour's weather and crop values for the surface boundary.
    SurfaceConditions surfaceConditions() const;
    void stepRootsAndNitrogen();
    // The surface water input and its solute concentrations for nitrate transport.
    SoluteBoundaryInputs soluteBoundary() const;
    // What the soil output reads from the other modules.
    SoilOutputInputs outputInputs() const;

    SoilEnvironment& environment_;
    std::unique_ptr<SoilContext> context_;
    std::unique_ptr<SoilGrid> grid_;
    std::unique_ptr<SoilWater> water_;
    std::unique_ptr<SoilBoundary> boundary_;
    std::unique_ptr<SoilHeat> heat_;
    std::unique_ptr<SoilGas> gas_;
    std::unique_ptr<SoilRoots> roots_;
    std::unique_ptr<SoilNitrate> nitrate_;
    std::unique_ptr<SoilNitrogen> nitrogen_;
    std::unique_ptr<SoilBalance> balance_;
    std::unique_ptr<SoilOutput> output_;
    int firstStep_ = 1;
    double hourStart_ = 0.0;
    double hourEnd_ = 0.0;
    double deepSoilTemperature_ = 0.0; // degrees C
    std::FILE* console_;
};

} // namespace tavo
