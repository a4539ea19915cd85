#include "soil/SoilModel.hpp"

#include "events/EventSchedule.hpp"
#include "events/FertilizationEvent.hpp"
#include "events/IrrigationEvent.hpp"
#include "hub/Simulation.hpp"
#include "input/RunInputs.hpp"
#include "soil/SoilBoundary.hpp"
#include "soil/SoilGas.hpp"
#include "soil/SoilGrid.hpp"
#include "soil/SoilHeat.hpp"
#include "soil/SoilNitrate.hpp"
#include "soil/SoilNitrogen.hpp"
#include "soil/SoilRoots.hpp"
#include "soil/SoilWater.hpp"
#include "weather/Weather.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>

namespace tavo {

namespace {
constexpr char kListingFile[] = "gridbldr.txt";
constexpr char kNitrateUptakeFile[] = "Z08.txt";

// Writes the sub-step's console line, the soil time as printf's " %10.6f\n" would: to_chars in
// fixed format with six decimals gives the same digits (the exact value rounded to nearest),
// padded here to the width of ten.
void writeSoilTime(std::FILE* console, double soilTime) {
    char digits[400]; // the longest double in fixed notation with six decimals fits
    const std::to_chars_result result =
        std::to_chars(digits, digits + sizeof digits, soilTime, std::chars_format::fixed, 6);
    char line[sizeof digits + 12];
    char* out = line;
    *out++ = ' ';
    for (auto length = result.ptr - digits; length < 10; ++length)
        *out++ = ' ';
    out = std::copy(digits, result.ptr, out);
    *out++ = '\n';
    std::fwrite(line, 1, static_cast<std::size_t>(out - line), console);
}
} // namespace

SoilModel::SoilModel(Simulation& owner, const RunInputs& inputs)
    : SoilModel(owner, inputs, owner.console()) {}

SoilModel::SoilModel(Simulation& owner, const RunInputs& inputs, std::FILE* console)
    : owner_(owner), context_(std::make_unique<SoilContext>()), console_(console) {
    initialise(inputs);
}

SoilModel::~SoilModel() = default;

void SoilModel::initialise(const RunInputs& inputs) {
    SoilContext& s = *context_;
    s.model = this;
    firstStep_ = 1;

    // The mesh first: every later module sizes its state from it.
    const SoilGridFiles gridFiles{inputs.soilGrid, inputs.soilLayers, owner_.resolve(kListingFile)};
    const int irrigationValueCount = owner_.events().irrigationValueCount();
    grid_ = std::make_unique<SoilGrid>(s);
    grid_->initialise(gridFiles, owner_.rowSpacing(), irrigationValueCount);

    water_ = std::make_unique<SoilWater>(s, *grid_);
    Simulation& owner = owner_;
    water_->initialise(
        owner.profilePairCount(), [&owner](double depth) { return owner.initialWater(depth); },
        [&owner](std::string_view text) { owner.addWarning(text); });

    boundary_ = std::make_unique<SoilBoundary>(s, *grid_, *water_);
    s.boundary = boundary_.get();
    boundary_->initialise([&owner](std::string_view text) { owner.addWarning(text); });

    roots_ = std::make_unique<SoilRoots>(s);
    roots_->initialise(*grid_, owner_.events().plantingDepth());

    nitrate_ = std::make_unique<SoilNitrate>(s);
    nitrate_->initialise(owner_.resolve(kNitrateUptakeFile));

    nitrogen_ = std::make_unique<SoilNitrogen>(s);
    std::array<double, kMaxLayers> saturated{};
    for (int l = 0; l < s.materialCount; ++l)
        saturated[l] = water_->saturatedWaterContent(l);
    nitrogen_->initialise(*grid_, inputs.soilNitrogen, water_->state().waterContentNew, saturated,
                          *nitrate_, [&owner](std::string_view text) { owner.addWarning(text); });
    boundary_->setSoluteTargets(nitrate_->nitrate(), nitrogen_->ammoniums());

    heat_ = std::make_unique<SoilHeat>(s, *grid_);
    s.heat = heat_.get();
    heat_->initialise(nitrogen_->organicMatters(), owner_.deepSoilTemperature());

    gas_ = std::make_unique<SoilGas>(s, *grid_);
    s.gas = gas_.get();
    gas_->initialise();

    output_ = std::make_unique<SoilOutput>(s, *grid_);
    s.output = output_.get();
    output_->initialise([&owner](const std::string& name) { return owner.resolve(name); },
                        inputs.soilOutput, outputInputs(), owner_.diagnostics());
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
    hour.deepSoilTemperature = owner_.deepSoilTemperature();
    hour.canopyCover = owner_.canopyCoverFraction();
    hour.radiationCanopyCover = plantValueForBoundary();
    hour.radiation = owner_.hourlyRadiation();
    hour.windSpeed = owner_.windSpeed();
    hour.plantHeight = owner_.plantHeight();
    hour.rowSpacing = owner_.rowSpacing();
    hour.saturationSlope = owner_.saturationSlope();
    hour.vaporPressureDeficit = owner_.vaporPressureDeficit();
    hour.airTemperature = owner_.airTemperature();
    hour.longwaveTerm = owner_.longwaveTerm();
    hour.seedX = 0.0; // the plant row
    hour.stepHours = owner_.clock().timeStep();
    return hour;
}

double SoilModel::plantValueForBoundary() const { return owner_.canopyCoverFraction(); }

double SoilModel::todaysWeatherValue() const {
    return owner_.weather().dailyRain(owner_.clock().dayOfYear());
}

void SoilModel::hourlyStep() {
    SoilTimeStep& ts = context_->timeStep;
    const Clock& clock = owner_.clock();
    // The soil covers exactly the time of the pass, whatever the length of the step.
    const int day = clock.dayOfYear();
    hourStart_ = day + clock.stepStartInDay();
    hourEnd_ = day + clock.stepEndInDay();
    // Whatever was left of the previous pass is dropped.
    ts.soilTime = hourStart_;
    nitrate_->startHour();

    boundary_->hourlyStep(surfaceConditions(),
                          DayWater::of(todaysWeatherValue(), owner_.todayIrrigation(),
                                       owner_.events().irrigationMethod()));

    while (0.1 * ts.stepLength < hourEnd_ - ts.soilTime) {
        // Sub-step: roots, nitrate uptake and nitrogen transformations come before the time
        // advances; nitrate transport, gas, heat and output after the water flow.
        stepRootsAndNitrogen();
        advanceTime();
        water_->step();
        nitrate_->transport(*grid_, water_->state(), soluteBoundary());
        gas_->step(*water_, *heat_, *boundary_);
        heat_->step(*water_, *boundary_);
        const SoilOutputInputs outputs = outputInputs();
        output_->seriesStep(outputs);
        output_->profileStep(outputs);
        if (console_)
            writeSoilTime(console_, ts.soilTime);
    }
}

// The first three processes of a sub-step, over the previous sub-step's length: roots, nitrate
// uptake, nitrogen transformations.
void SoilModel::stepRootsAndNitrogen() {
    const SoilWaterState water = water_->state();
    RootInputs roots;
    roots.plantHeight = owner_.plantHeight();
    roots.transpiration = owner_.plantTranspiration();
    roots.rootGrowthSupply = owner_.rootGrowthSupply();
    roots.plantsPerMetreOfRow = owner_.field().plantsPerMetreOfRow();
    roots.rootConstant = rootConstant();
    roots.head = water.headNew;
    roots.conductivity = water.conductivity;
    roots.waterContent = water.waterContentNew;
    roots.temperature = heat_->temperatures();
    roots.oxygen = gas_->gasConcentrations(0);
    roots.nitrate = nitrate_->nitrate();
    roots_->step(*grid_, roots);

    nitrate_->uptake(owner_.nitrateDemand(), *roots_, water);

    const FertilizationEvent* event = owner_.todayFertilization();
    const FertilizerApplication fertilizer =
        event != nullptr ? FertilizerApplication::of(*event) : FertilizerApplication{};
    NitrogenInputs nitrogen;
    nitrogen.waterContentNew = water.waterContentNew;
    nitrogen.waterContentOld = water.waterContentOld;
    nitrogen.temperatureNew = heat_->temperatures();
    nitrogen.temperatureOld = heat_->temperaturesOld();
    nitrogen.fertilizer = event != nullptr ? &fertilizer : nullptr;
    nitrogen.fieldRowSpacing = owner_.field().rowSpacing();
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
// The nitrate taken up over the hour's sub-steps, as a rate over the hour: the plant receives
// what the soil gave up.
double SoilModel::nitrateUptake() const {
    const double hour = hourEnd_ - hourStart_;
    return hour > 0.0 ? nitrate_->hourUptake() / hour : 0.0;
}

void SoilModel::advanceTime() {
    advanceTime(context_->timeStep, firstStep_, hourEnd_, water_->iterationCount());
}

void SoilModel::advanceTime(SoilTimeStep& t, int& firstStep, double hourEnd, int iterationCount) {
    if (firstStep) {
        firstStep = 0;
        t.soilTime += t.stepLength;
        return;
    }
    double maxStep = t.maxStepByProcess[0];
    for (int i = 1; i < kProcessCount; ++i)
        maxStep = std::min(maxStep, t.maxStepByProcess[i]);
    const double endTime = std::min(hourEnd, 1e30);
    const double remaining = endTime - t.soilTime;
    if (iterationCount < 3 && t.stepGrowFactor * t.preferredStep <= remaining)
        t.preferredStep = std::min(t.stepGrowFactor * t.preferredStep, maxStep);
    if (iterationCount > 5)
        t.preferredStep = std::max(t.stepShrinkFactor * t.preferredStep, t.minStep);
    t.stepLength = std::min(t.preferredStep, remaining);
    // Cut the rest of the hour into equal steps where possible.
    const double steps = std::floor(remaining / t.stepLength + 0.5);
    const int k = steps < 1 ? 1 : static_cast<int>(steps);
    t.stepLength = std::min(remaining / k, maxStep);
    // Under a process limit, split a remainder below twice the limit into halves.
    if (remaining != t.stepLength && remaining / 2 < t.stepLength)
        t.stepLength = remaining / 2;
    t.soilTime += t.stepLength;
}

void SoilModel::finish() {
    nitrate_->finish();
    output_->finish();
}

} // namespace tavo
