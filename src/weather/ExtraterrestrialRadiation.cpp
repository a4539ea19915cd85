#include "weather/ExtraterrestrialRadiation.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavo {

namespace {

constexpr double kSolarConstant = 0.0820;         // MJ/m2 per minute
constexpr double kMinutesPerDay = 24.0 * 60.0;    // minutes
constexpr double kMegajoulesPerLangley = 0.04186; // MJ/m2
constexpr double kDaysPerYear = 365.0;            // for the sun's yearly course
constexpr double kOrbitEccentricityTerm = 0.033;  // relative change of the sun's distance
constexpr double kMaxDeclination = 0.409;         // radians
constexpr double kDeclinationPhase = 1.39;        // radians

} // namespace

// The daily integral of the sun above the horizon, with the sun's declination and distance of
// the day (the common formulation of reference evapotranspiration work).
double ExtraterrestrialRadiation::daily(double latitude, int dayOfYear) {
    const double pi = std::numbers::pi;
    const double phi = latitude * pi / 180.0;
    const double yearAngle = 2.0 * pi * dayOfYear / kDaysPerYear;
    const double inverseDistance = 1.0 + kOrbitEccentricityTerm * std::cos(yearAngle);
    const double declination = kMaxDeclination * std::sin(yearAngle - kDeclinationPhase);
    // The sunset hour angle; the argument leaves -1 to 1 in the polar day and night.
    const double sunsetArgument = std::clamp(-std::tan(phi) * std::tan(declination), -1.0, 1.0);
    const double sunsetAngle = std::acos(sunsetArgument);
    const double megajoules = kMinutesPerDay / pi * kSolarConstant * inverseDistance *
                              (sunsetAngle * std::sin(phi) * std::sin(declination) +
                               std::cos(phi) * std::cos(declination) * std::sin(sunsetAngle));
    return std::max(megajoules, 0.0) / kMegajoulesPerLangley;
}

} // namespace tavo
