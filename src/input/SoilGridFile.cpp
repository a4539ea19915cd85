/*
 * Reads the seven values of the soil grid in their fixed order: the sides, four furrow and bed
 * lengths and two node spacings. Each value has its own field step, so a bad one goes into the
 * shared InputProblems while the steps after it can still be tried. The throwing read runs the
 * recording one and then raises the first problem, so both apply the same checks.
 */
#include "input/SoilGridFile.hpp"

#include "foundation/PhysicalConstants.hpp"
#include "input/FieldReader.hpp"

#include <optional>

namespace tavo {

namespace {

constexpr double kMaxGridLength = 100.0; // inches

} // namespace

SoilGridFile SoilGridFile::read(const std::filesystem::path& path, const std::string& name) {
    InputProblems problems;
    SoilGridFile grid = read(path, name, problems);
    problems.throwFirst();
    return grid;
}

SoilGridFile SoilGridFile::read(const std::filesystem::path& path, const std::string& name,
                                InputProblems& problems) {
    SoilGridFile g;
    g.name = name;
    std::optional<TokenReader> tokens;
    if (!problems.attempt([&] { tokens.emplace(path, name); }))
        return g;
    TokenReader& reader = *tokens;
    FieldReader field(reader, problems);
    field([&] {
        g.sides = reader.nextInt("the number of sides (1 or 2)");
        if (g.sides != 1 && g.sides != 2)
            reader.fail("expected the number of sides, 1 or 2, found " + std::to_string(g.sides));
    });
    // The bounds are in inches because the conversion follows nextDouble: 10 in the file is stored
    // as 25.4 cm.
    const auto length = [&](double& value, const char* expected) {
        return field(
            [&] { value = reader.nextDouble(expected, 0.0, kMaxGridLength) * kInchesToCm; });
    };
    length(g.furrowDepth, "the furrow depth (inches)");
    length(g.furrowSidePosition, "the furrow side position (inches)");
    length(g.bedHeight, "the bed height (inches)");
    length(g.bedSidePosition, "the bed side position (inches)");
    // The range passed by length starts at 0, so a zero spacing needs its own check, made only
    // once the value was read.
    if (length(g.fineSpacing, "the fine node spacing (inches)"))
        field([&] {
            if (!(g.fineSpacing > 0.0))
                reader.fail("expected a positive fine node spacing");
        });
    if (length(g.coarseSpacing, "the coarse node spacing (inches)"))
        field([&] {
            if (!(g.coarseSpacing > 0.0))
                reader.fail("expected a positive coarse node spacing");
        });
    return g;
}

} // namespace tavo
