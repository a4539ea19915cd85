/*
 * Reads the profile output times and the observation points, treating an absent file as a run
 * without either. After the three times and again after the count the rest of the line is dropped,
 * so each point starts on a new line. The throwing read calls the recording one and raises the
 * first problem afterwards.
 */
#include "input/SoilOutputControl.hpp"

#include "foundation/Capacities.hpp"
#include "input/FieldReader.hpp"

#include <algorithm>
#include <optional>

namespace tavo {

namespace {

// What the soil output control may hold; points outside the mesh are rejected where located.
constexpr double kMaxOutputTime = 1000.0;  // days of soil time
constexpr double kMaxCoordinate = 10000.0; // cm, either sign

} // namespace

std::string SoilOutputControl::missingFileNotice() {
    return std::string("soil output control file \"") + kFileName +
           "\" not found: no soil profile output and no observation points in this run";
}

SoilOutputControl SoilOutputControl::read(const std::filesystem::path& path) {
    InputProblems problems;
    SoilOutputControl control = read(path, problems);
    problems.throwFirst();
    return control;
}

SoilOutputControl SoilOutputControl::read(const std::filesystem::path& path,
                                          InputProblems& problems) {
    SoilOutputControl control;
    std::error_code error;
    // With an error code exists returns false instead of throwing, so a path that cannot be
    // examined counts as a missing file and records no problem.
    control.found = std::filesystem::exists(path, error);
    std::optional<TokenReader> tokens;
    if (!control.found || !problems.attempt([&] { tokens.emplace(path, kFileName); }))
        return control;
    TokenReader& reader = *tokens;
    FieldReader field(reader, problems);
    field([&] {
        control.firstOutputTime =
            reader.nextDouble("the first output time (days)", 0.0, kMaxOutputTime);
    });
    field([&] {
        control.lastOutputTime =
            reader.nextDouble("the last output time (days)", 0.0, kMaxOutputTime);
    });
    field([&] {
        control.outputInterval =
            reader.nextDouble("the output interval (days)", 0.0, kMaxOutputTime);
    });
    reader.restOfLine();
    int count = 0;
    // A count out of range is adjusted, not reported: -3 gives no points and 12 gives ten. A count
    // that cannot be read ends the reading with the times kept.
    if (!field([&] {
            count = std::clamp(reader.nextInt("the number of observation points"), 0,
                               kMaxObservationPoints);
        }))
        return control;
    reader.restOfLine();
    for (int k = 0; k < count && !field.stopped(); ++k) {
        const std::string point = "observation point " + std::to_string(k);
        ObservationPoint p;
        p.number = k;
        const bool x = field([&] {
            p.x = reader.nextDouble(("x of " + point + " (cm)").c_str(), -kMaxCoordinate,
                                    kMaxCoordinate);
        });
        const bool z = field([&] {
            p.z = reader.nextDouble(("z of " + point + " (cm)").c_str(), -kMaxCoordinate,
                                    kMaxCoordinate);
        });
        // Taken before restOfLine moves the reader past the point's line.
        p.line = reader.line();
        reader.restOfLine();
        // The number keeps the point's place in the file: if point 1 of three is faulty, points
        // holds numbers 0 and 2, so number is not an index.
        if (x && z)
            control.points.push_back(p);
    }
    return control;
}

} // namespace tavo
