/*
 * Checks that sortByTwoKeys fills a list with indices in ascending order of two keys, on a
 * hand-worked case and a long generated one.
 */
#include "soil/TwoKeySort.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tavo {
namespace {

TEST(TwoKeySort, OrdersByPrimaryThenSecondaryKey) {
    const std::vector<double> primary{3.0, 1.0, 2.0, 1.0, 3.0, 0.5};
    const std::vector<double> secondary{0.0, 5.0, 0.0, 4.0, -1.0, 9.0};
    std::vector<int> order(primary.size());
    sortByTwoKeys(static_cast<int>(order.size()), order, primary, secondary);
    EXPECT_EQ(order, (std::vector<int>{5, 3, 1, 2, 4, 0}));
}

TEST(TwoKeySort, SortsLongListsWithLargeGaps) {
    const int n = 200;
    std::vector<double> key(n);
    // Indices 101 apart share a remainder, so 0.001 * i keeps the keys distinct: i = 0 gives 0, i
    // = 101 gives 0.101.
    for (int i = 0; i < n; ++i)
        key[i] = (i * 37) % 101 + 0.001 * i;
    std::vector<int> order(n);
    sortByTwoKeys(n, order, key, key);
    for (int i = 1; i < n; ++i)
        EXPECT_LE(key[order[i - 1]], key[order[i]]);
}

} // namespace
} // namespace tavo
