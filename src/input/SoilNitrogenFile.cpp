#include "input/SoilNitrogenFile.hpp"

#include "foundation/PhysicalConstants.hpp"
#include "foundation/TokenReader.hpp"

#include <array>
#include <fstream>
#include <optional>
#include <sstream>

namespace tavo {

namespace {

// What a layer line may hold.
constexpr double kMaxLayerNitrogen = 100000.0; // lb/acre
constexpr double kMaxLayerBottom = 1000.0;     // inches

// A number as the messages show it (six significant digits).
std::string numberText(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The first whitespace-separated token of a line, or an empty string.
std::string nextToken(std::istringstream& line) {
    std::string token;
    line >> token;
    return token;
}

// The layer of one line below the layer whose bottom is top (cm).
NitrogenLayer readLayer(const std::string& text, const std::string& name, int lineNumber,
                        double top) {
    std::istringstream line(text);
    std::array<double, 4> values{};
    for (double& value : values) {
        const std::optional<double> parsed = parseDouble(nextToken(line));
        if (!parsed)
            throwInputError(name, lineNumber,
                            "expected a layer's bottom depth, nitrate, ammonium and organic "
                            "matter");
        value = *parsed;
    }
    // Amounts below zero (or organic matter beyond the whole soil mass) give the layer
    // negative pools and heat capacities: the season would end in NaN.
    if (!(values[1] >= 0.0 && values[2] >= 0.0 && values[3] >= 0.0 && values[3] <= 100.0 &&
          values[1] <= kMaxLayerNitrogen && values[2] <= kMaxLayerNitrogen))
        throwInputError(name, lineNumber,
                        "expected nitrate and ammonium of at least 0 lb/acre (at most " +
                            numberText(kMaxLayerNitrogen) +
                            ") and organic matter from 0 to 100 percent, found " +
                            numberText(values[1]) + ", " + numberText(values[2]) + " and " +
                            numberText(values[3]));
    if (!(values[0] <= kMaxLayerBottom))
        throwInputError(name, lineNumber,
                        "expected a layer bottom of at most " + numberText(kMaxLayerBottom) +
                            " inches, found " + numberText(values[0]));
    NitrogenLayer layer;
    layer.bottom = values[0] * kInchesToCm;
    const double thickness = layer.bottom - top;
    if (!(thickness > 0.0))
        throwInputError(name, lineNumber,
                        "expected a layer bottom below the bottom of the layer above");
    layer.nitrate = values[1] * kPoundsPerAcreToGramsPerSquareCm / thickness;
    layer.ammonium = values[2] * kPoundsPerAcreToGramsPerSquareCm / thickness;
    layer.organicMatter = values[3] * 0.01;
    return layer;
}

} // namespace

SoilNitrogenFile SoilNitrogenFile::read(const std::filesystem::path& path,
                                        const std::string& name) {
    InputProblems problems;
    SoilNitrogenFile file = read(path, name, problems);
    problems.throwFirst();
    return file;
}

SoilNitrogenFile SoilNitrogenFile::read(const std::filesystem::path& path, const std::string& name,
                                        InputProblems& problems) {
    SoilNitrogenFile file;
    std::ifstream in(path);
    if (!in) {
        problems.attempt([&] { throwInputError(name, 0, "cannot open the soil nitrogen file"); });
        return file;
    }
    std::string text;
    std::optional<int> count;
    if (std::getline(in, text)) {
        std::istringstream first(text);
        count = parseInt(nextToken(first));
    }
    if (!count || *count < 0) {
        problems.attempt(
            [&] { throwInputError(name, 1, "expected the number of soil nitrogen layers"); });
        return file;
    }

    // The layers grow as their lines are read: the count alone must not size any storage.
    double top = 0.0;
    for (int l = 0; l < *count; ++l) {
        const int lineNumber = l + 2;
        if (!std::getline(in, text)) {
            problems.attempt([&] {
                throwInputError(
                    name, lineNumber,
                    "expected a layer's bottom depth, nitrate, ammonium and organic matter");
            });
            break;
        }
        // A faulty line is left out; the layer after it is measured from the last sound one.
        problems.attempt([&] {
            file.layers.push_back(readLayer(text, name, lineNumber, top));
            top = file.layers.back().bottom;
        });
    }
    return file;
}

} // namespace tavo
