/*
 * Prints a line for each growth operation and changes nothing in the burr or its fruit.
 */
#include "plant/Burr.hpp"

#include "plant/Fruit.hpp"

#include <iostream>

namespace tavo {

Burr::Burr(Fruit& fruit) : Organ(kBurrKind, &fruit), fruit_(&fruit) {}

void Burr::potentialGrowth() { std::cout << "pot growth burr\n"; }

void Burr::actualGrowth() { std::cout << "actual_growth burr\n"; }

} // namespace tavo
