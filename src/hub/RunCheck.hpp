#pragma once

#include "input/RunInputs.hpp"
#include "input/RunList.hpp"
#include "input/RunParameters.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavo {

class SoilGrid;
struct SoilContext;

// Reads every input of a run with the readers, without building the season and without writing
// anything, and collects what it finds: every problem that keeps the run from starting (each one
// message naming the file, the line and what was expected; a reader goes on past a problem where
// the rest of its file can still be read), the notices a run would print and the model's warnings
// about the inputs. Where the inputs are sound it also lays out the soil mesh, to judge the
// observation points and the initial soil water against it, and matches the weather files
// against the season.
class RunCheck {
public:
    explicit RunCheck(const std::filesystem::path& runDirectory);
    ~RunCheck();
    RunCheck(const RunCheck&) = delete;
    RunCheck& operator=(const RunCheck&) = delete;

    bool canStart() const { return problems_.empty(); }
    const std::vector<std::string>& problems() const { return problems_.messages(); }
    const std::vector<std::string>& notices() const { return notices_; }
    const std::vector<std::string>& warnings() const { return warnings_; }

    // What was read; complete only when the run can start.
    const std::filesystem::path& runDirectory() const { return runDirectory_; }
    const std::optional<RunList>& runList() const { return runList_; }
    const RunParameters& parameters() const { return parameters_; }
    const RunInputs& inputs() const { return inputs_; }
    // The soil mesh, when the inputs it is laid out from are sound.
    bool hasMesh() const { return grid_ != nullptr; }
    const SoilGrid& grid() const { return *grid_; }
    const SoilContext& mesh() const { return *mesh_; }

private:
    std::filesystem::path inRun(const std::string& name) const;
    void addWarning(const std::string& text);
    void checkWeather();
    void layOutMesh();
    void checkObservationPoints();
    void checkInitialWater();

    std::filesystem::path runDirectory_;
    std::optional<RunList> runList_;
    RunParameters parameters_;
    RunInputs inputs_;
    bool parametersSound_ = false;
    std::unique_ptr<SoilContext> mesh_;
    std::unique_ptr<SoilGrid> grid_;
    InputProblems problems_;
    std::vector<std::string> notices_;
    std::vector<std::string> warnings_;
};

} // namespace tavo
