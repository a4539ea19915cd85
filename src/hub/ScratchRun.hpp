#pragma once

#include "foundation/Capacities.hpp"
#include "input/RunList.hpp"

#include <filesystem>
#include <string>

namespace tavo {

// A temporary run directory that sees the inputs of a real one: its run list names the real
// input files (through links at the same relative names, absolute names unchanged) and "tout.txt",
// and sends every output to scratch names. A season built on it reads exactly the real inputs
// and writes nothing into the real run directory. Removed with everything in it on destruction.
class ScratchRun {
public:
    // Throws InputError when the temporary directory cannot be made.
    ScratchRun(const std::filesystem::path& runDirectory, const RunList& runList);
    ~ScratchRun();
    ScratchRun(const ScratchRun&) = delete;
    ScratchRun& operator=(const ScratchRun&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Puts text in place of the input file named on a line (1 to 12) of the run list, or of
    // "tout.txt" for line 0, so that a season can be built past a file already found faulty.
    void replace(int line, const std::string& text);

    // The line (1 to 12; 0 for "tout.txt") of the input file a reader's message names at its
    // start ("NAME, line 3: ..." or "NAME: ..."); -1 when it names none of them.
    int inputLineNamed(const std::string& message) const;

    // The message with the scratch directory's path replaced by the real run directory's.
    std::string realPaths(const std::string& message) const;

    static constexpr int kSoilOutputControlLine = 0; // "tout.txt"
    static constexpr int kLastInputLine = 12;

private:
    std::filesystem::path scratchName(const std::string& name) const;

    std::filesystem::path root_;
    std::filesystem::path path_;
    std::filesystem::path realDirectory_;
    RunList runList_;
};

} // namespace tavo
