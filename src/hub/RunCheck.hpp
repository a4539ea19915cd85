#pragma once

#include "input/RunList.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavo {

// Reads every input of a run as the season would, without simulating, and collects what it
// finds: each problem that keeps the run from starting (one message per faulty file, naming the
// file, the line and what was expected), the notices a run would print and the model's warnings
// about the inputs. The season is built in a scratch copy of the inputs, so nothing is written
// into the run directory. A file found faulty is replaced there by a plain stand-in so that the
// files read after it are checked as well.
class RunCheck {
public:
    explicit RunCheck(const std::filesystem::path& runDirectory);

    bool canStart() const { return problems_.empty(); }
    const std::vector<std::string>& problems() const { return problems_; }
    const std::vector<std::string>& notices() const { return notices_; }
    const std::vector<std::string>& warnings() const { return warnings_; }
    // The run list, when it could be read.
    const std::optional<RunList>& runList() const { return runList_; }

private:
    void addProblem(const std::string& message);
    void addNotices(const std::string& text);
    void buildSeason(const std::filesystem::path& runDirectory);
    std::optional<std::string> standIn(int line) const;

    std::optional<RunList> runList_;
    std::optional<int> startDay_;
    std::optional<int> endDay_;
    std::vector<std::string> problems_;
    std::vector<std::string> notices_;
    std::vector<std::string> warnings_;
};

} // namespace tavo
