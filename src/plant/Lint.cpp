/*
 * Prints one line to standard output for each growth call and changes no weight or demand.
 */
#include "plant/Lint.hpp"

#include "plant/Fruit.hpp"

#include <iostream>

namespace tavo {

Lint::Lint(Fruit& fruit) : Organ(kLintKind, &fruit), fruit_(&fruit) {}

void Lint::potentialGrowth() { std::cout << "pot growth Lint\n"; }

void Lint::actualGrowth() { std::cout << "actual_growth lint\n"; }

} // namespace tavo
