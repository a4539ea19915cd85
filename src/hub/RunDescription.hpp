#pragma once

#include <ostream>

namespace tavo {

class RunCheck;

// The inputs of a run as the simulator understood them, written as one JSON object: the run
// list, the run parameters in the units of their file (with the units named), every date also
// as a day of year and as the calendar date the outputs print, the cultivar factors by name, the
// soil layers, every management event of the season, the management values and the mesh size.
// Front ends read this instead of parsing the input files themselves.
class RunDescription {
public:
    // Writes the description of the inputs a check has read; the run must be able to start.
    static void write(std::ostream& out, const RunCheck& check);
};

} // namespace tavo
