#include "hub/RunCheck.hpp"

#include "foundation/InputError.hpp"
#include "foundation/ModelStop.hpp"
#include "hub/ScratchRun.hpp"
#include "hub/Simulation.hpp"
#include "input/RunOutputs.hpp"
#include "input/RunParameters.hpp"
#include "plant/Cultivar.hpp"

#include <algorithm>
#include <sstream>

namespace tavo {

namespace {

std::filesystem::path inRun(const std::filesystem::path& runDirectory, const std::string& name) {
    const std::filesystem::path path(name);
    if (runDirectory.empty() || path.is_absolute())
        return path;
    return runDirectory / path;
}

constexpr int kParameterLine = 3;
constexpr int kSoilLayersLine = 5;
constexpr int kSoilGridLine = 11;
constexpr int kWeatherLine = 1;
constexpr int kMaxStandIns = 16; // more than the files that have one

// The season of the run parameters' stand-in: April 1 to October 15.
constexpr int kStandInStartDay = 91;
constexpr int kStandInEndDay = 288;
constexpr const char* kStandInParameters = "2001 40 3 0 1.5 33 400 75 4/1 4/25 10/15 1.0 0\n";

} // namespace

RunCheck::RunCheck(const std::filesystem::path& runDirectory) {
    const std::filesystem::path runListPath = inRun(runDirectory, "Run.dat");
    try {
        runList_ = RunList::read(runListPath, runListPath.string());
    } catch (const InputError& error) {
        addProblem(error.what());
        return;
    }
    // The output names, before anything is built.
    for (const std::string& problem :
         RunOutputs(*runList_).problems(runDirectory, runListPath.string()))
        addProblem(problem);
    // The files every other one depends on, and the cultivar, read on their own first.
    try {
        const RunParameters parameters = RunParameters::read(
            inRun(runDirectory, runList_->parameterFile()), runList_->parameterFile());
        startDay_ = parameters.startDay;
        endDay_ = parameters.endDay;
    } catch (const InputError& error) {
        addProblem(error.what());
    }
    try {
        Cultivar::read(inRun(runDirectory, runList_->cultivarFile()), runList_->cultivarFile());
    } catch (const InputError& error) {
        addProblem(error.what());
    }
    buildSeason(runDirectory);
}

void RunCheck::addProblem(const std::string& message) {
    if (std::find(problems_.begin(), problems_.end(), message) == problems_.end())
        problems_.push_back(message);
}

void RunCheck::addNotices(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("tavo: ", 0) == 0)
            line.erase(0, 6);
        if (!line.empty() && std::find(notices_.begin(), notices_.end(), line) == notices_.end())
            notices_.push_back(line);
    }
}

// Builds the season on the scratch copy until it stands; after each input error the file it
// names is replaced by its stand-in, when it has one, and the season is built again.
void RunCheck::buildSeason(const std::filesystem::path& runDirectory) {
    ScratchRun scratch(runDirectory, *runList_);
    std::vector<int> replaced;
    // Set once the mesh or the season is a stand-in's.
    bool meshReplaced = false;
    for (int attempt = 0; attempt <= kMaxStandIns; ++attempt) {
        std::ostringstream notices;
        try {
            RunStreams streams;
            streams.console = nullptr;
            streams.diagnostics = &notices;
            Simulation season(scratch.path(), streams);
            if (attempt == 0)
                addNotices(notices.str());
            if (season.result() != 0 && !meshReplaced) {
                const int file = season.result() % 256;
                addProblem((file == 2 ? runList_->secondWeatherFile() : runList_->weatherFile()) +
                           ": expected weather records for every day of the season; the first "
                           "missing day is day " +
                           std::to_string(season.result() / 256) + " (of the year)");
            }
            if (replaced.empty()) {
                std::ostringstream warnings;
                season.writeWarnings(warnings);
                std::istringstream lines(warnings.str());
                for (std::string line; std::getline(lines, line);)
                    warnings_.push_back(line);
            }
            return;
        } catch (const InputError& error) {
            if (attempt == 0)
                addNotices(notices.str());
            const std::string message = scratch.realPaths(error.what());
            int line = scratch.inputLineNamed(message);
            // The stand-in of the first weather file covers the whole season.
            if (line == 2)
                line = 1;
            // Observation points are judged against the real mesh only.
            if (!(meshReplaced && line == ScratchRun::kSoilOutputControlLine))
                addProblem(message);
            const std::optional<std::string> text = line < 0 ? std::nullopt : standIn(line);
            if (!text || std::find(replaced.begin(), replaced.end(), line) != replaced.end())
                return;
            scratch.replace(line, *text);
            replaced.push_back(line);
            if (line == kParameterLine) {
                // The weather is judged against the real season only.
                scratch.replace(kWeatherLine, *standIn(kWeatherLine));
                replaced.push_back(kWeatherLine);
            }
            // Observation points, and the weather's coverage, are judged against the real mesh
            // and season only.
            meshReplaced = meshReplaced || line == kSoilLayersLine || line == kSoilGridLine ||
                           line == kParameterLine;
        } catch (const ModelStop& stop) {
            addProblem(scratch.realPaths(stop.what()));
            return;
        } catch (const std::exception& error) {
            addProblem(std::string("internal error: ") + error.what());
            return;
        }
    }
}

// A plain input that the readers accept, in place of a faulty file; none for the soil output
// control file (read last).
std::optional<std::string> RunCheck::standIn(int line) const {
    switch (line) {
    case kWeatherLine: {
        // Mild days without humidity data from the start day to the day after the end day.
        const int first = startDay_ ? *startDay_ : kStandInStartDay;
        const int last = endDay_ ? *endDay_ : kStandInEndDay;
        std::string text = "no_data stand-in weather\n";
        for (int day = first; day <= last + 1; ++day)
            text += std::to_string(day) + " - 500 90 60 0 100\n";
        return text;
    }
    case kParameterLine:
        return std::string(kStandInParameters);
    case 4:
        return "1 layer\n1 0 0 0\n";
    case kSoilLayersLine:
        return "1 layer\n150 1.45 40 20 0.078 0.43 0.078 0.43 0.036 1.56 24.96 24.96 0.43\n";
    case 6:
        return "stand-in\n1\n1 60 1 1 200 1 1 1 1 1 1\n";
    case 7:
    case 8:
    case 10:
        return "0\n";
    case 9:
        return "Sprinkler 0 2\n";
    case kSoilGridLine:
        return "1 0 0 0 0 2 4\n";
    case 12:
        return "0 0 0\n";
    default:
        return std::nullopt;
    }
}

} // namespace tavo
