#pragma once

#include <filesystem>
#include <ostream>

namespace tavo {

class Simulation;
class RunList;

// The inputs of a run as the simulator understood them, written as one JSON object: the run
// list, the run parameters in the units of their file (with the units named), every date also
// as a day of year and as the calendar date the outputs print, the cultivar factors by name, the
// soil layers, every management event of the season, the management values and the mesh size.
// Front ends read this instead of parsing the input files themselves.
class RunDescription {
public:
    // Builds the season of the run in runDirectory on a scratch copy of its inputs (nothing is
    // written into the run directory) and writes its description. Throws InputError as the season
    // would; check the run first (RunCheck) for every problem at once.
    static void write(std::ostream& out, const std::filesystem::path& runDirectory);

    // Writes the description of a built season whose run list, as the user wrote it, is runList.
    static void write(std::ostream& out, const std::filesystem::path& runDirectory,
                      const RunList& runList, const Simulation& season);
};

} // namespace tavo
