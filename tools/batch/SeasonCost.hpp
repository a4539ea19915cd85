#pragma once

#include <filesystem>
#include <vector>

namespace tavo {

// What a run's season will cost, relative to other runs, as its soil mesh says: a sub-step
// costs about n (1.51 + 7.4e-4 w^2) microseconds on a mesh of n nodes whose band solves have the
// band w (measured from 54 to 825 nodes); the sub-steps of a season vary far less from mesh to
// mesh. A batch that starts the costliest seasons first ends without a last round of one long
// season on an otherwise idle machine.
class SeasonCost {
public:
    // The estimate for a run directory; 0 for a run whose mesh cannot be built (it ends at once,
    // with its error).
    static double estimate(const std::filesystem::path& runDirectory);

    // The indices of runs in the order to start them: the costliest first, runs of equal cost in
    // the order given.
    static std::vector<int> costliestFirst(const std::vector<std::filesystem::path>& runs,
                                           std::vector<int> indices);
};

} // namespace tavo
