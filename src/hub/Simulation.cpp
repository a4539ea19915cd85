#include "hub/Simulation.hpp"

#include "events/CultivationEvent.hpp"
#include "events/EventSchedule.hpp"
#include "events/FertilizationEvent.hpp"
#include "events/IrrigationEvent.hpp"
#include "events/SprayEvent.hpp"
#include "foundation/Capacities.hpp"
#include "foundation/InputError.hpp"
#include "foundation/OutputFile.hpp"
#include "hub/RunStopped.hpp"
#include "hub/StopSignal.hpp"
#include "input/RunInputs.hpp"
#include "input/RunOutputs.hpp"
#include "plant/Allocation.hpp"
#include "plant/Cultivar.hpp"
#include "plant/LeafPhysiology.hpp"
#include "plant/Plant.hpp"
#include "reports/PlantReports.hpp"
#include "soil/SoilModel.hpp"
#include "weather/Weather.hpp"

#include <algorithm>
#include <fstream>

namespace tavo {

namespace {

// The bridge's unit factors. The plant counts water in cm3 per m2 of ground (g/m2) and nitrogen in
// g N per plant; the soil counts water as depth (cm) or cm3 per cm of row, and nitrate in g NO3
// per cm of row.
constexpr double kSquareMetresPerSquareCm = 0.0001;
constexpr double kSquareCmPerSquareMetre = 10000.0;
constexpr double kMetresPerCm = 0.01;
constexpr double kCmPerMetre = 100.0;
constexpr double kHoursPerDay = 24.0;
// Nitrate mass to nitrogen mass: the atomic mass of N over the molar mass of NO3 (g/mol).
constexpr double kNitrogenAtomicMass = 14.0;
constexpr double kNitrateMolarMass = 62.0;
// A message keeps at most the characters of its field but the terminator.
constexpr std::size_t kMessageLength = static_cast<std::size_t>(kMessageField - 1);

// The day's fertilizer as the soil applies it.
FertilizerApplication fertilizerApplication(const FertilizationEvent& event) {
    FertilizerApplication application;
    application.methodCode = event.methodCode();
    application.amount = event.amount();
    application.distanceFromPlant = event.distanceFromPlant();
    application.depth = event.depth();
    application.percentNitrate = event.percentNitrate();
    application.percentAmmonium = event.percentAmmonium();
    application.percentOrganicNitrogen = event.percentOrganicNitrogen();
    application.percentCarbon = event.percentCarbon();
    return application;
}

} // namespace

Simulation::Simulation(const std::filesystem::path& runDirectory, const RunStreams& streams)
    : runDirectory_(runDirectory), streams_(streams),
      constants_(std::make_unique<PhysicalConstants>()) {
    if (!streams.redirectedOutput.empty())
        runDirectory_.redirect(streams.redirectedOutput, streams.redirectTarget);
    runList_ =
        std::make_unique<RunList>(RunList::read(resolve("Run.dat"), resolve("Run.dat").string()));
    // Nothing is written before every output name is known to be safe to write; then the files
    // of an earlier run under those names go, so that the directory never mixes two runs.
    const RunOutputs outputs(*runList_);
    const std::vector<std::string> outputProblems =
        outputs.problems(runDirectory_.path(), resolve("Run.dat").string());
    if (!outputProblems.empty())
        throw InputError(outputProblems.front());
    outputs.removeEarlierOutputs(runDirectory_.path());
    runResult_ = 0;

    // The warnings file starts afresh with its title line.
    {
        std::ofstream warnings(resolve(runList_->warningsFile()), std::ios::trunc);
        if (!warnings)
            throw InputError(resolve(runList_->warningsFile()).string() +
                             ": cannot create the warnings file");
        warnings << "*** Warnings ***\n";
        OutputFile::close(warnings, runList_->warningsFile());
    }

    const RunParameters parameters =
        RunParameters::read(resolve(runList_->parameterFile()), runList_->parameterFile());
    year_ = parameters.year;
    deepSoilTemperature_ = parameters.deepSoilTemperature;
    startDay_ = parameters.startDay;
    emergenceDay_ = parameters.emergenceDay;
    endDay_ = parameters.endDay;
    timeStep_ = parameters.timeStep;
    profilePairCount_ = parameters.profilePairCount;
    initialWaterProfile_ = parameters.initialWaterProfile;
    co2Concentration_ = parameters.co2Concentration;
    plantingDepth_ = parameters.plantingDepth;

    emerged_ = false;
    firstPass_ = true;
    emergenceHour_ = false;

    // The model objects, in the order the later ones rely on.
    clock_ = std::make_unique<Clock>(startDay_, year_, timeStep_);
    field_ =
        std::make_unique<Field>(parameters.latitude, parameters.fieldValue3, parameters.rowSpacing,
                                parameters.plantsPerMetreOfRow, parameters.plantsPerFootOfRow);
    const WeatherSeason weatherSeason{resolve(runList_->weatherFile()),
                                      runList_->weatherFile(),
                                      resolve(runList_->secondWeatherFile()),
                                      runList_->secondWeatherFile(),
                                      startDay_,
                                      emergenceDay_,
                                      endDay_};
    weather_ = std::make_unique<Weather>(*clock_, *constants_, field_->latitude(),
                                         co2Concentration_, weatherSeason, *this);
    if (weather_->loadResult() != 0)
        setResult(weather_->loadResult());
    // Each model is built from the records of its files, read just before it: a problem stops
    // the run after the files of the models built so far have been opened.
    RunInputs inputs;
    const auto read = [&](void (RunInputs::*files)(const std::filesystem::path&, const RunList&,
                                                   InputProblems&)) {
        InputProblems problems;
        (inputs.*files)(runDirectory_.path(), *runList_, problems);
        problems.throwFirst();
    };
    read(&RunInputs::readEventFiles);
    events_ = std::make_unique<EventSchedule>(EventSeason{*runList_, runDirectory_, *clock_,
                                                          *field_, startDay_, endDay_,
                                                          plantingDepth_, diagnostics(), *this},
                                              inputs);
    read(&RunInputs::readCultivar);
    plant_ = std::make_unique<Plant>(*this, Cultivar(inputs.cultivar));
    reports_ = std::make_unique<PlantReports>(*this, *plant_);
    eventListing_ = &reports_->eventListing();
    read(&RunInputs::readSoilFiles);
    soil_ = std::make_unique<SoilModel>(*this, soilSeason(), inputs, console());

    clearDayEvents();
    noticeBareSoilSeason();
}

// An emergence day outside the season leaves the crop unemerged: the season runs with bare
// soil, and says so.
void Simulation::noticeBareSoilSeason() {
    const std::string text = bareSoilNotice(startDay_, emergenceDay_, endDay_);
    if (text.empty())
        return;
    diagnostics() << "tavo: " << text << "\n";
    addWarning(text);
}

std::string Simulation::bareSoilNotice(int startDay, int emergenceDay, int endDay) {
    if (emergenceDay >= startDay && emergenceDay <= endDay)
        return {};
    return "the emergence day " + std::to_string(emergenceDay) + " is outside the season (days " +
           std::to_string(startDay) + " to " + std::to_string(endDay) +
           "): the crop does not emerge and the soil is simulated bare";
}

Simulation::~Simulation() {
    // Owned objects go in a fixed order: the soil before the clock it reads, and so on.
    constants_.reset();
    soil_.reset();
    clock_.reset();
    field_.reset();
    weather_.reset();
    plant_.reset();
    events_.reset();
    reports_.reset();
    errors_.clear();
    warnings_.clear();
}

int Simulation::runSeason() {
    bool newDay = true;
    while (clock_->dayOfYear() <= endDay_) {
        if (streams_.stopSignal != nullptr && *streams_.stopSignal != 0)
            stopBySignal(*streams_.stopSignal);
        if (newDay) {
            clearDayEvents();
            dispatchDayEvents();
        }
        updateWeather();
        advanceSoil();
        if (emerged_) {
            plantHourlyStep();
            hourlyReport();
            emergenceHour_ = false;
            if (clock_->lastStepOfDay()) {
                plantDailyStep();
                dailyReport();
                plantEndOfDay();
            }
        } else if (clock_->dayOfYear() == emergenceDay_) {
            emerged_ = true;
            emergenceHour_ = true;
            startPlantAge();
        }
        firstPass_ = false;
        // The end day may be the last day of the year, after which the day count starts at 1
        // again: the season ends once that day has been simulated.
        const int simulatedDay = clock_->dayOfYear();
        newDay = clock_->advance();
        if (newDay && simulatedDay == endDay_)
            break;
    }
    finishReports();
    finishSoil();
    return 0;
}

void Simulation::stopBySignal(int signal) const {
    throw RunStopped(signal, std::string("stopped by ") + StopSignal::name(signal) + " on " +
                                 clock_->date().longDate() + "(day " +
                                 std::to_string(clock_->dayOfYear()) + ", hour " +
                                 std::to_string(static_cast<int>(clock_->hour())) +
                                 "): the season did not finish and the outputs are partial");
}

void Simulation::clearDayEvents() {
    eventsToday_ = false;
    todayCultivation_ = nullptr;
    todayFertilization_ = nullptr;
    todayIrrigation_ = nullptr;
    todaySpray_ = nullptr;
    dayFertilizer_.reset();
    daySpray_.reset();
    events_->clearToday();
    errors_.clear();
}

// Hands the day's events to the day-event pointers; of two events of one kind the later acts.
void Simulation::dispatchDayEvents() {
    eventsToday_ = events_->collectToday(eventListing_);
    if (!eventsToday_) {
        clearDayEvents();
        return;
    }
    int cultivations = 0;
    int fertilizations = 0;
    int irrigations = 0;
    int sprays = 0;
    const std::size_t count = events_->todayEvents().size();
    for (std::size_t i = 0; i < count; ++i) {
        const ManagementEvent* event = events_->takeTodayEvent();
        switch (event->kind()) {
        case EventKind::Cultivation:
            todayCultivation_ = static_cast<const CultivationEvent*>(event);
            ++cultivations;
            break;
        case EventKind::Fertilization:
            todayFertilization_ = static_cast<const FertilizationEvent*>(event);
            ++fertilizations;
            break;
        case EventKind::Irrigation:
            todayIrrigation_ = static_cast<const IrrigationEvent*>(event);
            ++irrigations;
            break;
        case EventKind::SprayApplication:
            todaySpray_ = static_cast<const SprayEvent*>(event);
            ++sprays;
            break;
        default:
            break; // no other kind acts on a day
        }
    }
    if (todayFertilization_ != nullptr)
        dayFertilizer_ = fertilizerApplication(*todayFertilization_);
    if (todaySpray_ != nullptr)
        daySpray_ = SprayApplication{todaySpray_->materialCode(), todaySpray_->methodCode(),
                                     todaySpray_->amountPerPlant()};
    if (cultivations > 1)
        addError("ERROR:  more than one cultivation event on this day");
    if (fertilizations > 1)
        addError("ERROR:  more than one fertilization event on this day");
    if (sprays > 1)
        addError("ERROR:  more than one spray application event on this day");
    if (irrigations > 1)
        addError("ERROR:  more than one irrigation event on this day");
}

void Simulation::updateWeather() { weather_->update(clock_->dayOfYear(), firstPass_, emerged_); }

void Simulation::advanceSoil() { soil_->hourlyStep(); }

void Simulation::plantHourlyStep() { plant_->hourlyStep(); }

void Simulation::hourlyReport() { reports_->hourlyRecord(); }

void Simulation::plantDailyStep() { plant_->dailyStep(); }

void Simulation::dailyReport() { reports_->dailyRecord(); }

void Simulation::plantEndOfDay() { plant_->endOfDay(); }

void Simulation::startPlantAge() { plant_->emerge(0.0); }

void Simulation::finishReports() {
    reports_->finish();
    // The summary is closed: the events listed after it have nowhere to go.
    eventListing_ = nullptr;
}

void Simulation::finishSoil() { soil_->finish(); }

void Simulation::addError(std::string_view text) {
    errors_.emplace_back(text.substr(0, kMessageLength));
}

void Simulation::addWarning(std::string_view text) {
    const CalendarDate& date = clock_->date();
    std::string line = date.monthName() + " " + date.dayText() + "    ";
    line.append(text);
    line.resize(std::min(line.size(), kMessageLength));
    warnings_.push_back(line);
    std::ofstream warnings(resolve(runList_->warningsFile()), std::ios::app);
    warnings << line << "\n";
    OutputFile::close(warnings, runList_->warningsFile());
}

void Simulation::writeErrors(std::FILE* file) {
    for (const std::string& text : errors_)
        std::fprintf(file, "%s\n", text.c_str());
    errors_.clear();
}

void Simulation::writeWarnings(std::ostream& out) {
    for (const std::string& text : warnings_)
        out << text << "\n";
    warnings_.clear();
}

SoilSeason Simulation::soilSeason() const {
    return SoilSeason{*runList_,
                      runDirectory_,
                      events_->irrigationValueCount(),
                      events_->plantingDepth(),
                      deepSoilTemperature_,
                      profilePairCount_,
                      [this](double depth) { return initialWater(depth); },
                      diagnostics()};
}

DayWater Simulation::dayWater() const {
    DayWater day;
    day.rain = weather_->dailyRain(clock_->dayOfYear());
    day.method = events_->irrigationMethod();
    if (todayIrrigation_ != nullptr) {
        day.irrigated = true;
        day.amount = todayIrrigation_->amount();
        day.distance = todayIrrigation_->distance();
        day.depth = todayIrrigation_->depth();
        day.concentrations = todayIrrigation_->concentrations();
    }
    return day;
}

double Simulation::hourlyRadiation() const { return weather_->radiation(clock_->hour()); }

double Simulation::longwaveTerm() const { return weather_->longwaveLoss(); }

double Simulation::saturationSlope() const { return weather_->saturationSlope(); }

double Simulation::vaporPressureDeficit() const { return weather_->vaporPressureDeficit(); }

double Simulation::airTemperature() const { return weather_->airTemperature(); }

double Simulation::windSpeed() const { return weather_->windSpeed(clock_->dayOfYear()); }

double Simulation::plantTranspiration() const {
    if (!emerged_)
        return 0.0;
    // The canopy's hourly rate in cm3 of water per m2 of ground to a daily depth (cm), whatever
    // the length of the step.
    return plant_->leafPhysiology().actualTranspiration() * kSquareMetresPerSquareCm * kHoursPerDay;
}

double Simulation::plantHeight() const { return emerged_ ? plant_->plantHeight() : 0.0; }

double Simulation::canopyCoverFraction() const {
    return emerged_ ? plant_->leafPhysiology().canopyWidthFraction() : 0.0;
}

double Simulation::rootGrowthSupply() const {
    if (!emerged_)
        return 0.0;
    const Allocation& allocation = plant_->allocation();
    // g per plant per day to g per cm of row per day.
    return (allocation.rootCarbonForWater() + allocation.rootCarbonForNitrogen()) *
           field_->plantsPerMetreOfRow() * kMetresPerCm;
}

double Simulation::nitrateDemand() const {
    if (!emerged_)
        return 0.0;
    // g N per plant in the step to g NO3 per cm of row per day.
    return plant_->nitrogenShortfallThisHour() * field_->plantsPerMetreOfRow() * kMetresPerCm *
           clock_->stepsPerDay() * kNitrateMolarMass / kNitrogenAtomicMass;
}

double Simulation::plantNitrogenUptake() const {
    // g NO3 per cm of row per day to g N per plant in the step.
    return rootNitrateUptake() * kNitrogenAtomicMass / kNitrateMolarMass * kCmPerMetre /
           field_->plantsPerMetreOfRow() / clock_->stepsPerDay();
}

double Simulation::waterUptakePerPlant() const {
    const double interception = plant_->leafPhysiology().groundLightInterception();
    if (interception <= 0.0)
        return 0.0;
    // The roots' uptake per cm of row to a rate per m2 of ground and hour, over the share of the
    // ground the canopy shades.
    return rootWaterUptake() * kSquareCmPerSquareMetre / field_->rowSpacing() / kHoursPerDay /
           interception;
}

// Soil-side values the plant reads, from the soil roots and nitrate modules.
double Simulation::rootWeight() const { return soil_->rootWeight(); }

double Simulation::maxRootDepth() const { return soil_->maxRootDepth(); }

double Simulation::meanSoilPotential() const { return soil_->meanSoilPotential(); }

double Simulation::rootWaterUptake() const { return soil_->potentialUptake(); }

double Simulation::rootNitrateUptake() const { return soil_->nitrateUptake(); }

double Simulation::initialWater(double depth) const {
    for (int i = 0; i < kMaxProfilePairs; ++i) {
        if (i >= profilePairCount_)
            break;
        const auto& [pairDepth, value] = initialWaterProfile_[static_cast<std::size_t>(i)];
        if (pairDepth >= depth)
            return value;
    }
    return -1.0;
}

} // namespace tavo
