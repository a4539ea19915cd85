/*
 * Owns the soil process modules and runs them through one pass of the simulation clock at a time.
 * Construction builds the mesh and then each module on a shared context. A pass sets the surface
 * conditions once and then takes sub-steps until its end, each running roots, nitrogen, water,
 * solutes, gas and heat in a fixed order before the output and balance. The sub-step length adapts
 * to the iteration count of the water solver and to limits set by the processes. Soil time is
 * counted in days.
 */
#include "soil/SoilModel.hpp"

#include "foundation/NumberText.hpp"
#include "input/RunInputs.hpp"
#include "soil/SoilBoundary.hpp"
#include "soil/SoilGas.hpp"
#include "soil/SoilGrid.hpp"
#include "soil/SoilHeat.hpp"
#include "soil/SoilNitrate.hpp"
#include "soil/SoilNitrogen.hpp"
#include "soil/SoilRoots.hpp"
#include "soil/SoilWater.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>

namespace tavo {

namespace {
constexpr char kListingFile[] = "gridbldr.txt";
constexpr char kNitrateUptakeFile[] = "Z08.txt";

// Writes the sub-step's console line, the soil time as printf's " %10.6f\n" would.
void writeSoilTime(std::FILE* console, double soilTime) {
    // The largest finite double in fixed notation with six decimals takes 317 characters with its
    // sign, so the buffer also has room for the leading space and the newline.
    char line[400 + 2];
    line[0] = ' ';
    char* out = appendNumber(line + 1, soilTime, 10, 6, std::chars_format::fixed);
    *out++ = '\n';
    std::fwrite(line, 1, static_cast<std::size_t>(out - line), console);
}
} // namespace

SoilModel::SoilModel(SoilEnvironment& environment, const SoilSeason& season,
                     const RunInputs& inputs, std::FILE* console)
    : environment_(environment), context_(std::make_unique<SoilContext>()), console_(console) {
    initialise(season, inputs);
}

// Defined here, where the includes make the module types complete, as std::unique_ptr needs in
// order to delete them.
SoilModel::~SoilModel() = default;

// The order follows the dependencies: each module is handed ones that are already initialised, so
// moving a block up can dereference an empty pointer.
void SoilModel::initialise(const SoilSeason& season, const RunInputs& inputs) {
    SoilContext& s = *context_;
    firstStep_ = 1;

    // The mesh first: every later module sizes its state from it.
    const RunDirectory& directory = season.directory;
    const SoilGridFiles gridFiles{inputs.soilGrid, inputs.soilLayers,
                                  directory.resolve(kListingFile)};
    grid_ = std::make_unique<SoilGrid>(s);
    grid_->initialise(gridFiles, environment_.field().rowSpacing(), season.irrigationValueCount);

    water_ = std::make_unique<SoilWater>(s, *grid_);
    SoilEnvironment& owner = environment_;
    water_->initialise(season.profilePairCount, season.initialWater,
                       [&owner](std::string_view text) { owner.addWarning(text); });

    boundary_ = std::make_unique<SoilBoundary>(s, *grid_, *water_);
    boundary_->initialise([&owner](std::string_view text) { owner.addWarning(text); });

    roots_ = std::make_unique<SoilRoots>(s);
    roots_->initialise(*grid_, season.plantingDepth);

    nitrate_ = std::make_unique<SoilNitrate>(s);
    nitrate_->initialise(directory.resolve(kNitrateUptakeFile));

    nitrogen_ = std::make_unique<SoilNitrogen>(s);
    // Indexed by soil material. Entries from materialCount on stay zero, and materialCount must
    // not exceed kMaxLayers.
    std::array<double, kMaxLayers> saturated{};
    for (int l = 0; l < s.materialCount; ++l)
        saturated[l] = water_->saturatedWaterContent(l);
    nitrogen_->initialise(*grid_, inputs.soilNitrogen, water_->state().waterContentNew, saturated,
                          *nitrate_, [&owner](std::string_view text) { owner.addWarning(text); });
    // The boundary is built before the two solute modules, so it receives their nitrate and
    // ammonium values in this separate call.
    boundary_->setSoluteTargets(nitrate_->nitrate(), nitrogen_->ammoniums());

    heat_ = std::make_unique<SoilHeat>(s, *grid_);
    // Organic matter comes from the nitrogen module, so heat cannot be set up before it.
    heat_->initialise(nitrogen_->organicMatters(), season.deepSoilTemperature);
    deepSoilTemperature_ = season.deepSoilTemperature;

    gas_ = std::make_unique<SoilGas>(s, *grid_);
    gas_->initialise();

    balance_ = std::make_unique<SoilBalance>(s, *grid_);
    // The opening balance reads water, nitrogen, nitrate, roots, heat and boundary through
    // outputInputs(), so it has to wait until these are initialised.
    balance_->start(outputInputs());
    output_ = std::make_unique<SoilOutput>(s, *grid_, *balance_);
    output_->initialise([&directory](const std::string& name) { return directory.resolve(name); },
                        inputs.soilOutput, season.diagnostics);
}

// The one place that names what the output reads from each module.
SoilOutputInputs SoilModel::outputInputs() const {
    const SoilWaterState water = water_->state();
    const SoilNitrogen& nitrogen = *nitrogen_;
    const SoilNitrate& nitrate = *nitrate_;
    const SoilRoots& roots = *roots_;
    SoilOutputInputs in;
    in.waterContent = water.waterContentNew;
    in.head = water.headNew;
    in.nitrate = nitrate.nitrate();
    in.temperature = heat_->temperatures();
    in.humusNitrogen = nitrogen.humusNitrogens();
    in.ammonium = nitrogen.ammoniums();
    in.litterNitrogen = nitrogen.litterNitrogens();
    in.manureNitrogen = nitrogen.manureNitrogens();
    in.denitrifiedNitrogen = nitrogen.denitrifiedNitrogens();
    in.rootMass = roots.rootMasses();
    in.uptakeRate = roots.uptakeRates();
    in.growthFactor = roots.growthFactors();
    in.nitrateUptake = nitrate.elementUptakes(0);
    in.placedWater = water_->placedWater();
    in.balanceFlux = water_->balanceFluxes();
    in.waterOffered = boundary_->waterInputs();
    return in;
}

SurfaceConditions SoilModel::surfaceConditions() const {
    SurfaceConditions hour;
    hour.deepSoilTemperature = deepSoilTemperature_;
    hour.canopyCover = environment_.canopyCoverFraction();
    // This equals canopyCover above, since plantValueForBoundary() returns the canopy cover
    // fraction.
    hour.radiationCanopyCover = plantValueForBoundary();
    hour.radiation = environment_.hourlyRadiation();
    hour.windSpeed = environment_.windSpeed();
    hour.plantHeight = environment_.plantHeight();
    hour.rowSpacing = environment_.field().rowSpacing();
    hour.saturationSlope = environment_.saturationSlope();
    hour.vaporPressureDeficit = environment_.vaporPressureDeficit();
    hour.airTemperature = environment_.airTemperature();
    hour.longwaveTerm = environment_.longwaveTerm();
    hour.seedX = 0.0; // the plant row
    hour.stepHours = environment_.clock().timeStep();
    return hour;
}

double SoilModel::plantValueForBoundary() const { return environment_.canopyCoverFraction(); }

double SoilModel::todaysWeatherValue() const { return environment_.dayWater().rain; }

void SoilModel::hourlyStep() {
    SoilTimeStep& ts = context_->timeStep;
    const Clock& clock = environment_.clock();
    // The soil covers exactly the time of the pass, whatever the length of the step.
    const int day = clock.dayOfYear();
    // Day of year plus a fraction of the day: a pass starting at noon on day 150 begins at 150.5.
    hourStart_ = day + clock.stepStartInDay();
    hourEnd_ = day + clock.stepEndInDay();
    // Whatever was left of the previous pass is dropped.
    ts.soilTime = hourStart_;
    nitrate_->startHour();

    // Surface conditions are set once here and serve the sub-steps of the whole pass.
    boundary_->hourlyStep(surfaceConditions(), environment_.dayWater());

    // The loop ends once the time left is no more than a tenth of the last step, which avoids a
    // sliver of a step caused by rounding. After a step of 0.002 day, a rest of 0.0002 or less is
    // not simulated.
    while (0.1 * ts.stepLength < hourEnd_ - ts.soilTime) {
        // Sub-step: roots, nitrate uptake and nitrogen transformations come before the time
        // advances; nitrate transport, gas, heat and output after the water flow.
        stepRootsAndNitrogen();
        advanceTime();
        water_->step();
        // Transport follows the water flow because it needs the new water state and the boundary's
        // water input.
        nitrate_->transport(*grid_, water_->state(), soluteBoundary());
        // Gas runs before heat and so sees the temperatures of the previous sub-step.
        gas_->step(*water_, *heat_, *boundary_);
        heat_->step(*water_, *boundary_);
        // Collected after the last process, so the series, the balance and the profile describe
        // the same moment.
        const SoilOutputInputs outputs = outputInputs();
        output_->seriesStep(outputs);
        balance_->step(outputs);
        output_->profileStep(outputs);
        if (console_)
            writeSoilTime(console_, ts.soilTime);
    }
}

// The first three processes of a sub-step, over the previous sub-step's length: roots, nitrate
// uptake, nitrogen transformations.
void SoilModel::stepRootsAndNitrogen() {
    // The water has not moved yet in this sub-step, so this state is the result of the previous
    // one and serves all three processes.
    const SoilWaterState water = water_->state();
    RootInputs roots;
    roots.plantHeight = environment_.plantHeight();
    roots.transpiration = environment_.plantTranspiration();
    roots.rootGrowthSupply = environment_.rootGrowthSupply();
    roots.plantsPerMetreOfRow = environment_.field().plantsPerMetreOfRow();
    roots.rootConstant = rootConstant();
    roots.head = water.headNew;
    roots.conductivity = water.conductivity;
    roots.waterContent = water.waterContentNew;
    roots.temperature = heat_->temperatures();
    roots.oxygen = gas_->gasConcentrations(0);
    roots.nitrate = nitrate_->nitrate();
    roots_->step(*grid_, roots);

    // Uptake is handed the root module, so it must follow the root step that updates it.
    nitrate_->uptake(environment_.nitrateDemand(), *roots_, water);

    NitrogenInputs nitrogen;
    nitrogen.waterContentNew = water.waterContentNew;
    nitrogen.waterContentOld = water.waterContentOld;
    nitrogen.temperatureNew = heat_->temperatures();
    nitrogen.temperatureOld = heat_->temperaturesOld();
    nitrogen.fertilizer = environment_.dayFertilizer();
    nitrogen.fieldRowSpacing = environment_.field().rowSpacing();
    nitrogen_->step(*grid_, nitrogen, *nitrate_);
}

SoluteBoundaryInputs SoilModel::soluteBoundary() const {
    SoluteBoundaryInputs inputs;
    inputs.waterInput = boundary_->waterInputs();
    for (int solute = 0; solute < context_->soluteCount; ++solute)
        inputs.concentration[solute] = boundary_->soluteBoundaryConcentrations(solute);
    return inputs;
}

double SoilModel::potentialUptake() const { return roots_->potentialUptake(); }
double SoilModel::meanSoilPotential() const { return roots_->meanSoilPotential(); }
double SoilModel::rootWeight() const { return roots_->rootWeight(); }
double SoilModel::maxRootDepth() const { return roots_->maxRootDepth(); }
double SoilModel::irrigationApplied() const { return boundary_->irrigationApplied(); }
// The nitrate taken up over the hour's sub-steps, as a rate over the hour: the plant receives
// what the soil gave up.
double SoilModel::nitrateUptake() const {
    // The pass length is in days, so an uptake of 0.01 over 1/24 day is reported as 0.24 per day.
    // A pass of zero length gives 0 instead of a division by zero.
    const double hour = hourEnd_ - hourStart_;
    return hour > 0.0 ? nitrate_->hourUptake() / hour : 0.0;
}

void SoilModel::advanceTime() {
    advanceTime(context_->timeStep, firstStep_, hourEnd_, water_->iterationCount());
}

// Chooses the next step length and moves the soil time forward by it. preferredStep is remembered
// separately from stepLength, so a step shortened to meet the end of the pass does not slow the
// following ones. The first call of a run takes stepLength as it stands.
void SoilModel::advanceTime(SoilTimeStep& t, int& firstStep, double hourEnd, int iterationCount) {
    if (firstStep) {
        firstStep = 0;
        t.soilTime += t.stepLength;
        return;
    }
    // The strictest process sets the upper limit.
    double maxStep = t.maxStepByProcess[0];
    for (int i = 1; i < kProcessCount; ++i)
        maxStep = std::min(maxStep, t.maxStepByProcess[i]);
    const double endTime = std::min(hourEnd, 1e30);
    const double remaining = endTime - t.soilTime;
    // Fewer than 3 iterations let the step grow, provided the longer step still fits in the time
    // left. From 3 to 5 it is kept, and above 5 it shrinks, but not below minStep.
    if (iterationCount < 3 && t.stepGrowFactor * t.preferredStep <= remaining)
        t.preferredStep = std::min(t.stepGrowFactor * t.preferredStep, maxStep);
    if (iterationCount > 5)
        t.preferredStep = std::max(t.stepShrinkFactor * t.preferredStep, t.minStep);
    // The remaining time must be positive, as it is a divisor's upper bound here. The loop
    // condition in hourlyStep() ensures that.
    t.stepLength = std::min(t.preferredStep, remaining);
    // Cut the rest of the hour into equal steps where possible.
    const double steps = std::floor(remaining / t.stepLength + 0.5);
    const int k = steps < 1 ? 1 : static_cast<int>(steps);
    // With 0.010 left, one step planned and a limit of 0.006, the step is first cut to 0.006. Half
    // of the rest, 0.005, is shorter, so two steps of 0.005 replace 0.006 and 0.004.
    t.stepLength = std::min(remaining / k, maxStep);
    // Under a process limit, split a remainder below twice the limit into halves.
    if (remaining != t.stepLength && remaining / 2 < t.stepLength)
        t.stepLength = remaining / 2;
    t.soilTime += t.stepLength;
}

// The nitrate module was given a file path of its own, so it is finished separately from the
// output.
void SoilModel::finish() {
    nitrate_->finish();
    output_->finish();
}

} // namespace tavo
