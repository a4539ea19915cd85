#pragma once

namespace tavo {

// The boundary codes of the soil nodes, one per process (SoilContext holds one array of each).
// A positive code holds the node's value (head, temperature) for the solve; a negative code
// gives it a flux condition; 0 is an interior node or a node without a condition.

enum class WaterCode : int {
    None = 0,
    FixedHead = 1,     // head prescribed
    SeepingFace = 2,   // seepage-face node held at zero head, water leaves
    SurfaceHead = 4,   // surface node held at its lowest or highest head
    MarginHeld = 99,   // outside node at the edge of the reduced system, held for the attempt
    DryFace = -2,      // seepage-face node below zero head, no flux
    FreeDrainage = -3, // unit vertical gradient
    SurfaceFlux = -4,  // surface node under flux control (evaporation, water offered)
};

// True for the codes that hold the node at its head in the solve.
constexpr bool holdsHead(WaterCode code) { return code >= WaterCode::FixedHead; }

// The surface nodes: under flux control or held at a limit head.
constexpr bool isSurface(WaterCode code) {
    return code == WaterCode::SurfaceHead || code == WaterCode::SurfaceFlux;
}

enum class HeatCode : int {
    None = 0,
    FixedTemperature = 1, // temperature prescribed
    DeepTemperature = 2,  // bottom node held at the deep soil temperature
    Surface = -4,         // energy exchange with the air
};

constexpr bool holdsTemperature(HeatCode code) { return code >= HeatCode::FixedTemperature; }

enum class NitrateCode : int {
    None = 0,
    Outflow = -2, // nitrate leaves with the water (bottom)
    Surface = -4, // nitrate enters with the water offered
};

} // namespace tavo
