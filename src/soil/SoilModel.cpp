#include "soil/SoilModel.hpp"

#include "run/Simulation.hpp"
#include "soil/SoilGrid.hpp"
#include "soil/SoilWater.hpp"

#include <algorithm>
#include <cmath>

namespace tavo {

namespace {
constexpr double kHoursPerDay = 24.0;
constexpr char kListingFile[] = "gridbldr.txt";
} // namespace

SoilModel::SoilModel(Simulation& owner, std::FILE* console)
    : owner_(owner), context_(std::make_unique<SoilContext>()), console_(console) {
    initialise();
}

SoilModel::~SoilModel() = default;

void SoilModel::initialise() {
    SoilContext& s = *context_;
    s.model = this;
    firstStep_ = 1;

    // The mesh first: every later module sizes its state from it.
    const RunList& files = owner_.runList();
    const SoilGridFiles gridFiles{owner_.resolve(files.soilGridFile()), files.soilGridFile(),
                                  owner_.resolve(files.soilLayersFile()),
                                  files.soilLayersFile(), owner_.resolve(kListingFile)};
    // Irrigation records carry no solute concentrations until the event schedule reports
    // its irrigation value count.
    const int irrigationValueCount = 0;
    grid_ = std::make_unique<SoilGrid>(s);
    grid_->initialise(gridFiles, owner_.rowSpacing(), irrigationValueCount);

    water_ = std::make_unique<SoilWater>(s, *grid_);
    Simulation& owner = owner_;
    water_->initialise(
        owner.profilePairCount(), [&owner](double depth) { return owner.initialWater(depth); },
        [&owner](std::string_view text) { owner.addWarning(text); });

    // Then, in this order: boundary, roots, nitrate, nitrogen, heat, gas, output.
    output_ = std::make_unique<SoilOutput>(s, *grid_);
    output_->initialise([&owner](const std::string& name) { return owner.resolve(name); },
                        outputInputs());
}

SoilOutputInputs SoilModel::outputInputs() const {
    SoilOutputInputs in;
    in.waterContent = water_->waterContentsNew();
    in.head = water_->headsNew();
    in.uptakeRate = context_->uptakeRate;
    return in;
}

void SoilModel::hourlyStep() {
    SoilTimeStep& ts = context_->timeStep;
    const Clock& clock = owner_.clock();
    const int day = clock.dayOfYear();
    const int hour = static_cast<int>(clock.hour());
    hourStart_ = day + hour / kHoursPerDay;
    hourEnd_ = day + (hour + 1) / kHoursPerDay;
    // Whatever was left of the previous hour is dropped.
    ts.soilTime = hourStart_;

    // The boundary module's hourly surface conditions come here.

    while (0.1 * ts.stepLength < hourEnd_ - ts.soilTime) {
        // Sub-step: roots, nitrate uptake and nitrogen transformations come before the time
        // advances; nitrate transport, gas, heat and output after the water flow.
        advanceTime();
        water_->step();
        const SoilOutputInputs outputs = outputInputs();
        output_->seriesStep(outputs);
        output_->profileStep(outputs);
        std::fprintf(console_, " %10.6f\n", ts.soilTime);
    }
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
    // The nitrate uptake file, then the soil output files, are closed here.
    output_->finish();
}

} // namespace tavo
