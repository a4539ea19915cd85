#include "input/SoilLayersFile.hpp"

#include "foundation/Capacities.hpp"
#include "input/FieldReader.hpp"

#include <cstdio>
#include <optional>

namespace tavo {

namespace {

constexpr double kPercent = 100.0;         // fractions are given in percent
constexpr double kMaxLayerBottom = 1000.0; // cm
constexpr double kMineralDensity = 2.65;   // g/cm3, the density that leaves no pore space
// Bounds of thetaR, thetaS, thetaA, thetaM (cm3/cm3), alpha (1/cm), shapeN, kSat, kMatch
// (cm/day) and thetaMatch (cm3/cm3), either sign: the layer check holds the water contents within
// 0 to 1 and requires alpha, n, Ks and Kk above their lower limits.
constexpr double kMaxHydraulicValue[kHydraulicValueCount] = {
    1.0e300, 1.0e300, 1.0e300, 1.0e300, 100.0, 100.0, 1.0e6, 1.0e6, 1.0e300};
constexpr const char* kHydraulicNames[kHydraulicValueCount] = {
    "thetaR", "thetaS", "thetaA", "thetaM", "alpha", "shapeN", "kSat", "kMatch", "thetaMatch"};

std::string text(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// Rejects layer values for which the layer's retention and conductivity curves or its heat
// properties are undefined: a bulk density leaving no pore space, fractions beyond 0 to 100
// percent, an exponent of 1 or less, conductivities of 0 or less, water contents that leave
// the retention curve no range above its dry anchor thetaA, or anchors above a water content of 1.
void checkLayer(const std::string& file, int line, const std::string& layerName,
                const SoilLayer& layer) {
    const LayerHydraulicValues& h = layer.hydraulics;
    const auto require = [&](bool holds, const char* expected, double found) {
        if (!holds)
            throwInputError(file, line,
                            std::string("expected ") + expected + " for " + layerName + ", found " +
                                text(found));
    };
    require(layer.bulkDensity > 0.0 && layer.bulkDensity < kMineralDensity,
            "a bulk density above 0 and below 2.65 g/cm3", layer.bulkDensity);
    require(layer.fractionA >= 0.0 && layer.fractionA <= 1.0, "fraction A from 0 to 100 percent",
            layer.fractionA * kPercent);
    require(layer.fractionB >= 0.0 && layer.fractionB <= 1.0, "fraction B from 0 to 100 percent",
            layer.fractionB * kPercent);
    require(h[kThetaS] > 0.0 && h[kThetaS] <= 1.0, "thetaS above 0 and at most 1", h[kThetaS]);
    require(h[kThetaR] >= 0.0 && h[kThetaR] < h[kThetaS], "thetaR from 0 to below thetaS",
            h[kThetaR]);
    require(h[kThetaA] >= 0.0 && h[kThetaA] < h[kThetaS], "thetaA from 0 to below thetaS",
            h[kThetaA]);
    require(h[kThetaM] > h[kThetaA] && h[kThetaM] <= 1.0, "thetaM above thetaA and at most 1",
            h[kThetaM]);
    require(h[kThetaMatch] > h[kThetaA] && h[kThetaMatch] <= 1.0,
            "thetaMatch above thetaA and at most 1", h[kThetaMatch]);
    require(h[kAlpha] > 0.0, "alpha above 0", h[kAlpha]);
    require(h[kShapeN] > 1.0, "shapeN above 1", h[kShapeN]);
    require(h[kKSat] > 0.0, "kSat above 0", h[kKSat]);
    require(h[kKMatch] > 0.0, "kMatch above 0", h[kKMatch]);
}

// Reads the values of one layer from the reader's current line on.
SoilLayer readLayer(TokenReader& reader, const std::string& layerName) {
    SoilLayer layer;
    layer.bottom =
        reader.nextDouble(("the bottom depth of " + layerName).c_str(), 0.0, kMaxLayerBottom);
    layer.bulkDensity = reader.nextDouble(("the bulk density of " + layerName).c_str());
    layer.fractionA = reader.nextDouble(("fraction A of " + layerName).c_str()) / kPercent;
    layer.fractionB = reader.nextDouble(("fraction B of " + layerName).c_str()) / kPercent;
    for (int v = 0; v < kHydraulicValueCount; ++v)
        layer.hydraulics[static_cast<std::size_t>(v)] =
            reader.nextDouble((std::string(kHydraulicNames[v]) + " of " + layerName).c_str(),
                              -kMaxHydraulicValue[v], kMaxHydraulicValue[v]);
    return layer;
}

} // namespace

SoilLayersFile SoilLayersFile::read(const std::filesystem::path& path, const std::string& name) {
    InputProblems problems;
    SoilLayersFile layers = read(path, name, problems);
    problems.throwFirst();
    return layers;
}

SoilLayersFile SoilLayersFile::read(const std::filesystem::path& path, const std::string& name,
                                    InputProblems& problems) {
    SoilLayersFile file;
    file.name = name;
    std::optional<TokenReader> tokens;
    if (!problems.attempt([&] { tokens.emplace(path, name); }))
        return file;
    TokenReader& reader = *tokens;
    FieldReader field(reader, problems);
    int count = 0;
    if (!field([&] {
            count = reader.nextInt("the number of soil layers");
            if (count < 1 || count > kMaxLayers)
                reader.fail("expected 1 to " + std::to_string(kMaxLayers) + " soil layers, found " +
                            std::to_string(count));
        }))
        return file;
    reader.restOfLine();
    for (int l = 0; l < count && !field.stopped(); ++l) {
        const std::string layerName = "soil layer " + std::to_string(l + 1);
        if (!field([&] {
                if (reader.atEnd())
                    reader.fail("expected the values of " + layerName);
            })) {
            field.stop();
            break;
        }
        const int line = reader.line();
        SoilLayer layer;
        // Each layer holds its line: after a fault the next layer is read from the next line.
        field([&] {
            layer = readLayer(reader, layerName);
            if (reader.line() != line)
                throwInputError(name, line,
                                "expected the 13 values of " + layerName + " on one line");
            const double above = l == 0 ? 0.0 : file.layers.back().bottom;
            if (!(layer.bottom > above))
                throwInputError(name, line,
                                "expected a bottom depth below " + text(above) + " cm for " +
                                    layerName + ", found " + text(layer.bottom));
            checkLayer(name, line, layerName, layer);
        });
        file.layers.push_back(layer);
        reader.restOfLine();
    }
    return file;
}

} // namespace tavo
