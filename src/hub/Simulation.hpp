#pragma once

#include "foundation/Clock.hpp"
#include "foundation/Field.hpp"
#include "foundation/PhysicalConstants.hpp"
#include "foundation/RunDirectory.hpp"
#include "foundation/WarningLog.hpp"
#include "hub/RunStreams.hpp"
#include "input/RunList.hpp"
#include "input/RunParameters.hpp"
#include "plant/PlantEnvironment.hpp"
#include "reports/ReportEnvironment.hpp"
#include "soil/SoilEnvironment.hpp"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

class CultivationEvent;
class EventSchedule;
class FertilizationEvent;
class IrrigationEvent;
class Plant;
class PlantReports;
class SoilModel;
class SprayEvent;
class Weather;

// One season of one field: reads the run's inputs, owns every model object, runs the hourly main
// loop and is the hub through which the model objects reach each other. Each model folder asks
// for what it needs through its own narrow interface, which the simulation answers.
class Simulation final : public WarningLog,
                         public PlantEnvironment,
                         public SoilEnvironment,
                         public ReportEnvironment {
public:
    // Reads "Run.dat" and the run parameter file in runDirectory and builds every model object.
    // Throws InputError when an input cannot be used. The run's console lines go to streams.
    explicit Simulation(const std::filesystem::path& runDirectory, const RunStreams& streams = {});
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // The main loop, from the start day to the end day; returns 0.
    int runSeason();

    // A file name of the run placed in the run directory (absolute names stay as they are).
    std::filesystem::path resolve(const std::string& fileName) const {
        return runDirectory_.resolve(fileName);
    }
    const RunDirectory& runDirectory() const override { return runDirectory_; }

    // The stream of the soil time lines (null when they are suppressed) and that of the notices.
    std::FILE* console() const { return streams_.console; }
    std::ostream& diagnostics() const { return *streams_.diagnostics; }

    void setResult(int code) { runResult_ = code; }
    int result() const { return runResult_; }

    void addError(std::string_view text);
    void addWarning(std::string_view text) override;
    void writeErrors(std::FILE* file) override;
    void writeWarnings(std::ostream& out) override;
    // The day's errors and the run's warnings not yet written, oldest first.
    const std::vector<std::string>& errors() const { return errors_; }
    const std::vector<std::string>& warnings() const { return warnings_; }

    // Value of the first initial water pair at least as deep as depth (cm); -1.0 when none is.
    double initialWater(double depth) const;

    const Clock& clock() const override { return *clock_; }
    Clock& clock() { return *clock_; }
    const Field& field() const override { return *field_; }
    const PhysicalConstants& constants() const { return *constants_; }
    const RunList& runList() const override { return *runList_; }
    const Weather& weather() const override { return *weather_; }
    Weather& weather() { return *weather_; }
    const Plant& plant() const { return *plant_; }
    Plant& plant() { return *plant_; }
    const EventSchedule& events() const override { return *events_; }
    EventSchedule& events() { return *events_; }
    const PlantReports& reports() const { return *reports_; }
    PlantReports& reports() { return *reports_; }

    // The day's management events; null when the day has none of the kind.
    const FertilizationEvent* todayFertilization() const { return todayFertilization_; }
    const SprayEvent* todaySpray() const { return todaySpray_; }
    const IrrigationEvent* todayIrrigation() const { return todayIrrigation_; }
    const CultivationEvent* todayCultivation() const { return todayCultivation_; }

    // The stream that receives the listing of each event on the day it is dispatched (the season
    // summary once the reports are open).
    void setEventListing(std::ostream* listing) { eventListing_ = listing; }
    // What a soil of this run reads when it is built.
    SoilSeason soilSeason() const;

    // The day's events as the soil and the plant receive them; null when the day has none.
    DayWater dayWater() const override;
    const FertilizerApplication* dayFertilizer() const override {
        return dayFertilizer_ ? &*dayFertilizer_ : nullptr;
    }
    const SprayApplication* daySpray() const override { return daySpray_ ? &*daySpray_ : nullptr; }

    const SoilModel& soil() const override { return *soil_; }
    SoilModel& soil() { return *soil_; }

    int startDay() const { return startDay_; }
    int emergenceDay() const override { return emergenceDay_; }
    int endDay() const override { return endDay_; }
    int year() const { return year_; }
    bool emerged() const override { return emerged_; }
    bool firstPass() const { return firstPass_; }
    bool emergenceHour() const { return emergenceHour_; }
    bool eventsToday() const { return eventsToday_; }
    double deepSoilTemperature() const { return deepSoilTemperature_; } // degrees C
    double timeStep() const override { return timeStep_; }              // hours
    int profilePairCount() const { return profilePairCount_; }
    double co2Concentration() const { return co2Concentration_; } // ppm
    double plantingDepth() const { return plantingDepth_; }       // cm

    // Bridge queries read by the soil modules.
    double rowSpacing() const { return field_->rowSpacing(); } // cm
    double hourlyRadiation() const override; // W/m2, solar radiation of the current step
    double longwaveTerm() const override;    // W/m2, long-wave loss of the current step
    double saturationSlope() const override; // kPa per degree C, at the clock hour's temperature
    double vaporPressureDeficit() const override; // kPa, at the clock hour
    double airTemperature() const override;       // degrees C, of the current step
    double windSpeed() const override;            // km/h, of the clock's day

    // Plant-side bridge queries; those marked "emerged" are 0 before emergence.
    double plantTranspiration() const override;  // emerged
    double plantHeight() const override;         // emerged; cm
    double canopyCoverFraction() const override; // emerged
    double rootGrowthSupply() const override;    // emerged
    double nitrateDemand() const override;       // emerged
    double plantNitrogenUptake() const override; // nitrogen taken up per plant in the step
    double waterUptakePerPlant() const override; // potential water uptake rate per plant

    // Soil-side values the plant reads from the soil roots and nitrate modules.
    double rootWeight() const override;        // g per plant
    double maxRootDepth() const override;      // cm
    double meanSoilPotential() const override; // soil water potential seen by the roots
    double rootWaterUptake() const;            // the roots' uptake total of the step
    double rootNitrateUptake() const;          // the roots' nitrate uptake of the step

private:
    // Steps of one pass of the main loop; each subsystem plugs in at its step.
    void clearDayEvents();
    [[noreturn]] void stopBySignal(int signal) const;
    void noticeBareSoilSeason();

public:
    // The notice of a season whose emergence day lies outside it; empty for one that has its crop.
    static std::string bareSoilNotice(int startDay, int emergenceDay, int endDay);

private:
    void dispatchDayEvents();
    void updateWeather();
    void advanceSoil();
    void plantHourlyStep();
    void hourlyReport();
    void plantDailyStep();
    void dailyReport();
    void plantEndOfDay();
    void startPlantAge();
    void finishReports();
    void finishSoil();

    RunDirectory runDirectory_;
    RunStreams streams_;
    bool emerged_ = false;
    bool firstPass_ = true;
    bool emergenceHour_ = false;
    bool eventsToday_ = false;
    std::vector<std::string> errors_;
    std::vector<std::string> warnings_;
    const CultivationEvent* todayCultivation_ = nullptr;
    double deepSoilTemperature_ = 0.0; // degrees C
    double timeStep_ = 0.0;            // hours
    std::array<std::pair<double, double>, kMaxProfilePairs> initialWaterProfile_{};
    std::unique_ptr<RunList> runList_;
    int runResult_ = 0;
    int year_ = 0;
    int emergenceDay_ = 0;
    int startDay_ = 0;
    int endDay_ = 0;
    int profilePairCount_ = 0;
    double co2Concentration_ = 0.0; // ppm
    double plantingDepth_ = 0.0;    // cm
    std::unique_ptr<PhysicalConstants> constants_;
    std::unique_ptr<EventSchedule> events_;
    const FertilizationEvent* todayFertilization_ = nullptr;
    const IrrigationEvent* todayIrrigation_ = nullptr;
    const SprayEvent* todaySpray_ = nullptr;
    std::optional<FertilizerApplication> dayFertilizer_;
    std::optional<SprayApplication> daySpray_;
    std::ostream* eventListing_ = nullptr;
    std::unique_ptr<Field> field_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Weather> weather_;
    std::unique_ptr<Plant> plant_;
    std::unique_ptr<PlantReports> reports_;
    std::unique_ptr<SoilModel> soil_;
};

} // namespace tavo
