/*
 * Sorts the indices and leaves both key arrays as they are, so the caller reads the keys through
 * order.
 */
#include "soil/TwoKeySort.hpp"

namespace tavo {

void sortByTwoKeys(int count, std::span<int> order, std::span<const double> primary,
                   std::span<const double> secondary) {
    for (int i = 0; i < count; ++i)
        order[i] = i;
    int gap = 1;
    // For count 100 the limit is 11: 1 and 4 go on, 13 stops the loop.
    while (gap <= count / 9)
        gap = 3 * gap + 1;
    // Integer division gives 13, 4, 1, 0; the pass with gap 1 settles the order.
    for (; gap > 0; gap /= 3) {
        for (int i = gap; i < count; ++i) {
            const int v = order[i];
            int j = i;
            while (j >= gap) {
                const int u = order[j - gap];
                const bool before = primary[v] < primary[u] ||
                                    (primary[v] == primary[u] && secondary[v] < secondary[u]);
                if (!before)
                    break;
                order[j] = u;
                j -= gap;
            }
            order[j] = v;
        }
    }
}

} // namespace tavo
