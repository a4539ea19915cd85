/*
 * Sizes the shared soil arrays from counts already stored in the context, so those counts must be
 * set first.
 */
#include "soil/SoilContext.hpp"

namespace tavo {

void SoilContext::sizeNodeArrays() {
    const auto nodes = static_cast<std::size_t>(nodeCount);
    // Surface positions come first, then bottom ones: with 10 columns, column 3's bottom node is
    // at 13.
    const auto positions = static_cast<std::size_t>(2 * columnCount);
    boundaryNodes.assign(positions, 0);
    waterCode.assign(nodes, WaterCode::None);
    nitrateCode.assign(nodes, NitrateCode::None);
    heatCode.assign(nodes, HeatCode::None);
    for (std::vector<double>* values :
         {&rightHandSide, &nodalFlux, &sinkRate, &nodalSink, &lumpedArea})
        values->assign(nodes, 0.0);
    netSurfaceFlux.assign(positions, 0.0);
}

void SoilContext::sizeElementArrays() {
    // Unlike the assign below, resize keeps the values of existing elements.
    elements.resize(static_cast<std::size_t>(elementCount));
    uptakeRate.assign(static_cast<std::size_t>(elementCount), 0.0);
    bandMatrix.resize(nodeCount, 2 * bandWidth - 1);
}

} // namespace tavo
