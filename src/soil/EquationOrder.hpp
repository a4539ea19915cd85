#pragma once

#include "soil/SoilContext.hpp"

namespace tavo {

class SoilGrid;

// The order of the equations of the band solvers, whose cost grows with the square of the band:
// the node numbers (row by row), or column by column where that gives a narrower band.
class EquationOrder {
public:
    // Numbers the equations of a built mesh: sets equationOf, nodeOfEquation and nodeOrder, the
    // elements' spans and the band widths of the context.
    static void number(SoilContext& context, const SoilGrid& grid);
};

} // namespace tavo
