#pragma once

#include <span>

namespace tavo {

// Fills order[0..count-1] with 0..count-1 permuted so that the pairs (primary, secondary)
// ascend. A Shell sort with the gaps 1, 4, 13, 40, ... starting at the first gap above
// count / 9; it allocates nothing. Equal pairs stay in the order the passes leave them.
void sortByTwoKeys(int count, std::span<int> order, std::span<const double> primary,
                   std::span<const double> secondary);

} // namespace tavo
