#include "hub/RunCheck.hpp"

#include "foundation/CalendarDate.hpp"
#include "hub/Simulation.hpp"
#include "input/EventTokens.hpp"
#include "input/RunOutputs.hpp"
#include "soil/SoilContext.hpp"
#include "soil/SoilGrid.hpp"
#include "soil/SoilOutput.hpp"
#include "soil/SoilWater.hpp"
#include "weather/WeatherReader.hpp"
#include "weather/WeatherRecordCheck.hpp"

#include <string_view>

namespace tavo {

namespace {

constexpr int kFirstWeatherFile = 1;
constexpr int kSecondWeatherFile = 2;

} // namespace

RunCheck::RunCheck(const std::filesystem::path& runDirectory) : runDirectory_(runDirectory) {
    const std::filesystem::path runListPath = inRun("Run.dat");
    if (!problems_.attempt([&] { runList_ = RunList::read(runListPath, runListPath.string()); }))
        return;
    const RunList& files = *runList_;
    // The output names, before anything is read.
    for (const std::string& problem :
         RunOutputs(files).problems(runDirectory, runListPath.string()))
        problems_.add(problem);
    // Each reader goes on past what it can: the problems of every file are collected.
    const auto sound = [&](auto read) {
        const std::size_t before = problems_.size();
        read();
        return problems_.size() == before;
    };
    parametersSound_ = sound([&] {
        parameters_ =
            RunParameters::read(inRun(files.parameterFile()), files.parameterFile(), problems_);
    });
    // The weather is read first in a season, and its warnings come first.
    if (parametersSound_)
        checkWeather();
    inputs_.fertilization = FertilizationFile::read(inRun(files.fertilizationFile()),
                                                    files.fertilizationFile(), problems_);
    inputs_.spray = SprayFile::read(inRun(files.sprayFile()), files.sprayFile(), problems_);
    const bool irrigationSound = sound([&] {
        inputs_.irrigation =
            IrrigationFile::read(inRun(files.irrigationFile()), files.irrigationFile(), problems_);
    });
    inputs_.cultivation =
        CultivationFile::read(inRun(files.cultivationFile()), files.cultivationFile(), problems_);
    inputs_.management =
        ManagementValues::read(inRun(files.managementFile()), files.managementFile(), problems_);
    inputs_.cultivar =
        CultivarFile::read(inRun(files.cultivarFile()), files.cultivarFile(), problems_);
    const bool gridSound = sound([&] {
        inputs_.soilGrid =
            SoilGridFile::read(inRun(files.soilGridFile()), files.soilGridFile(), problems_);
    });
    const bool layersSound = sound([&] {
        inputs_.soilLayers =
            SoilLayersFile::read(inRun(files.soilLayersFile()), files.soilLayersFile(), problems_);
    });
    inputs_.soilNitrogen = SoilNitrogenFile::read(inRun(files.soilNitrogenFile()),
                                                  files.soilNitrogenFile(), problems_);
    inputs_.soilOutput = SoilOutputControl::read(inRun(SoilOutputControl::kFileName), problems_);

    // What a season would note about missing files, in the order it reads them.
    const auto noteMissing = [&](bool found, const char* kind, const std::string& name) {
        if (!found)
            notices_.push_back(event_tokens::missingFileNotice(kind, name));
    };
    noteMissing(inputs_.fertilization.found, "fertilization", files.fertilizationFile());
    noteMissing(inputs_.spray.found, "spray", files.sprayFile());
    noteMissing(inputs_.irrigation.found, "irrigation", files.irrigationFile());
    noteMissing(inputs_.cultivation.found, "cultivation", files.cultivationFile());
    if (irrigationSound && inputs_.irrigation.found &&
        inputs_.irrigation.method == IrrigationMethod::None)
        addWarning("irrigation method incorrectly defined");
    if (!inputs_.soilOutput.found)
        notices_.push_back(SoilOutputControl::missingFileNotice());

    // The mesh is laid out from the run parameters' row spacing and the two soil files.
    if (parametersSound_ && gridSound && layersSound) {
        layOutMesh();
        if (hasMesh()) {
            checkInitialWater();
            checkObservationPoints();
        }
    }
    // A season whose crop never emerges runs with bare soil, and says so as it starts.
    if (parametersSound_) {
        const std::string bareSoil = Simulation::bareSoilNotice(
            parameters_.startDay, parameters_.emergenceDay, parameters_.endDay);
        if (!bareSoil.empty()) {
            notices_.push_back(bareSoil);
            addWarning(bareSoil);
        }
    }
}

RunCheck::~RunCheck() = default;

std::filesystem::path RunCheck::inRun(const std::string& name) const {
    return RunInputs::resolve(runDirectory_, name);
}

// A warning as the season's warnings file words it, dated by the start day.
void RunCheck::addWarning(const std::string& text) {
    const CalendarDate date(parameters_.startDay, parameters_.year);
    warnings_.push_back(date.monthName() + " " + date.dayText() + "    " + text);
}

// The weather files must cover the season: the second takes over where the first ends before
// the end day.
void RunCheck::checkWeather() {
    const RunList& files = *runList_;
    const WeatherReader::WarningSink warn = [this](std::string_view text) {
        addWarning(std::string(text));
    };
    const double latitude = parameters_.latitude;
    int lastDay = parameters_.startDay - 1;
    // Whether the file covers its days (nullopt when a problem leaves that unknown).
    const auto readFile = [&](const std::string& name) {
        const std::size_t before = problems_.size();
        WeatherReader::Contents contents;
        if (!problems_.attempt([&] {
                contents = WeatherReader::read(inRun(name), name, lastDay + 1, parameters_.endDay,
                                               warn, problems_);
            }))
            return std::optional<bool>();
        // Each record is checked as the site's weather, as the season checks it.
        for (const WeatherRecord& record : contents.records)
            problems_.attempt([&] { WeatherRecordCheck::check(record, name, latitude); });
        lastDay = contents.lastDay;
        if (problems_.size() != before && !contents.complete)
            return std::optional<bool>();
        return std::optional<bool>(contents.complete);
    };
    const auto gap = [&](int file) {
        problems_.add(
            (file == kSecondWeatherFile ? files.secondWeatherFile() : files.weatherFile()) +
            ": expected weather records for every day of the season; the first "
            "missing day is day " +
            std::to_string(lastDay + 1) + " (of the year)");
    };
    const std::optional<bool> first = readFile(files.weatherFile());
    if (!first)
        return;
    if (!*first) {
        gap(kFirstWeatherFile);
        return;
    }
    if (lastDay < parameters_.endDay) {
        const std::optional<bool> second = readFile(files.secondWeatherFile());
        if (second && (!*second || lastDay < parameters_.endDay))
            gap(kSecondWeatherFile);
    }
}

void RunCheck::layOutMesh() {
    auto mesh = std::make_unique<SoilContext>();
    auto grid = std::make_unique<SoilGrid>(*mesh);
    const int irrigationValueCount = inputs_.irrigation.found ? inputs_.irrigation.valueCount : 0;
    // No listing: nothing is written.
    if (!problems_.attempt([&] {
            grid->initialise({inputs_.soilGrid, inputs_.soilLayers, {}}, parameters_.rowSpacing,
                             irrigationValueCount);
        }))
        return;
    mesh_ = std::move(mesh);
    grid_ = std::move(grid);
}

void RunCheck::checkObservationPoints() {
    for (const ObservationPoint& point : inputs_.soilOutput.points) {
        const std::string problem = SoilOutput::placementProblem(*mesh_, *grid_, point);
        if (!problem.empty())
            problems_.add(problem);
    }
}

// The initial soil water as the season sets it, for its warnings.
void RunCheck::checkInitialWater() {
    if (parameters_.profilePairCount == 0)
        return;
    SoilWater water(*mesh_, *grid_);
    water.initialise(
        parameters_.profilePairCount,
        [this](double depth) { return parameters_.initialWater(depth); },
        [this](std::string_view text) { addWarning(std::string(text)); });
}

} // namespace tavo
