/*
 * Ties a seed to its fruit as its parent organ and prints a line when asked to grow.
 */
#include "plant/Seed.hpp"

#include "plant/Fruit.hpp"

#include <iostream>

namespace tavo {

Seed::Seed(Fruit& fruit) : Organ(kSeedKind, &fruit), fruit_(&fruit) {}

void Seed::potentialGrowth() { std::cout << "pot growth Seed\n"; }

void Seed::actualGrowth() { std::cout << "actual_growth Seed\n"; }

} // namespace tavo
