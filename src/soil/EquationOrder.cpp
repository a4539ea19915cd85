#include "soil/EquationOrder.hpp"

#include "soil/SoilGrid.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace tavo {

namespace {

// The largest difference of two corners' equation numbers in each element and in each of its
// triangles, for the equation numbers of the nodes given.
void setSpans(std::vector<SoilElement>& elements, int elementCount,
              const std::vector<int>& equation) {
    for (int e = 0; e < elementCount; ++e) {
        SoilElement& element = elements[e];
        element.nodeSpan = 0;
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                element.nodeSpan =
                    std::max(element.nodeSpan,
                             std::abs(equation[element.corner[a]] - equation[element.corner[b]]));
        element.triangleSpan = 0;
        for (int t = 0; t < element.triangleCount; ++t)
            for (int a = 0; a < 3; ++a)
                for (int b = a + 1; b < 3; ++b)
                    element.triangleSpan = std::max(
                        element.triangleSpan, std::abs(equation[element.triangleCorner(t, a)] -
                                                       equation[element.triangleCorner(t, b)]));
    }
}

// 1 + the largest span of the elements and of their triangles.
std::pair<int, int> bandWidths(const std::vector<SoilElement>& elements, int elementCount) {
    int largestSpan = 0;
    int largestTriangleSpan = 0;
    for (int e = 0; e < elementCount; ++e) {
        largestSpan = std::max(largestSpan, elements[e].nodeSpan);
        largestTriangleSpan = std::max(largestTriangleSpan, elements[e].triangleSpan);
    }
    return {1 + largestSpan, 1 + largestTriangleSpan};
}

} // namespace

// The band solvers' cost grows with the square of the band: they number the equations column
// by column where that gives a narrower band than the node numbers (row by row) do, as on a mesh
// with fewer rows than columns. A tie keeps the node numbers.
void EquationOrder::number(SoilContext& s, const SoilGrid& grid) {
    const auto nodes = static_cast<std::size_t>(s.nodeCount);
    std::vector<int> byNode(nodes);
    for (int n = 0; n < s.nodeCount; ++n)
        byNode[n] = n;
    std::vector<int> byColumn(nodes);
    int equation = 0;
    for (int c = 0; c < s.columnCount; ++c)
        for (int r = 0; r < s.rowCount; ++r)
            if (grid.nodeAt(r, c) >= 0)
                byColumn[grid.nodeAt(r, c)] = equation++;

    setSpans(s.elements, s.elementCount, byColumn);
    const std::pair<int, int> columnBand = bandWidths(s.elements, s.elementCount);
    setSpans(s.elements, s.elementCount, byNode);
    const std::pair<int, int> nodeBand = bandWidths(s.elements, s.elementCount);
    s.nodeOrder = !(columnBand.first < nodeBand.first);
    if (!s.nodeOrder)
        setSpans(s.elements, s.elementCount, byColumn);
    s.equationOf = s.nodeOrder ? byNode : byColumn;
    s.bandWidth = s.nodeOrder ? nodeBand.first : columnBand.first;
    s.filledBandWidth = s.nodeOrder ? nodeBand.second : columnBand.second;
    s.nodeOfEquation.assign(nodes, 0);
    for (int n = 0; n < s.nodeCount; ++n)
        s.nodeOfEquation[s.equationOf[n]] = n;
}

} // namespace tavo
