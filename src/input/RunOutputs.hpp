#pragma once

#include "input/RunList.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace tavo {

// The files a run writes, and the checks that keep them inside the run directory and apart from
// the inputs: every output a plain name inside the run directory (not absolute, no "..", no link
// leading out), different from every input and from every other output.
class RunOutputs {
public:
    struct Output {
        std::string name;
        int line; // of the run list that names it or derives it; 0 for a name the run fixes
        bool derived = false; // derived from the daily table's name
    };

    explicit RunOutputs(const RunList& runList);

    const std::vector<Output>& outputs() const { return outputs_; }

    // One message per faulty name, each naming the run list (runListName) and its line; empty
    // when every name may be written. The names are taken relative to runDirectory (empty for
    // the working directory).
    std::vector<std::string> problems(const std::filesystem::path& runDirectory,
                                      const std::string& runListName) const;

    // Removes the files an earlier run left under this run's output names, so that a run that
    // fails or is stopped never leaves a directory mixing two runs. Call only once problems()
    // is empty.
    void removeEarlierOutputs(const std::filesystem::path& runDirectory) const;

private:
    struct Input {
        std::string name;
        int line; // of the run list; 0 for the run list and the soil output control file
    };

    std::vector<Output> outputs_;
    std::vector<Input> inputs_;
};

} // namespace tavo
