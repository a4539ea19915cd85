#include "input/RunParameters.hpp"

#include "foundation/DateParser.hpp"
#include "foundation/PhysicalConstants.hpp"
#include "foundation/TokenReader.hpp"
#include "input/FieldReader.hpp"

#include <cmath>
#include <optional>
#include <string_view>

namespace tavo {

namespace {

constexpr double kFreezingPointF = 32.0; // F
constexpr double kBoilingPointF = 212.0; // F
// What the run parameters may hold (field units).
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;
constexpr double kMaxRowSpacing = 500.0;     // inches
constexpr double kMaxPlantsPerFoot = 1000.0; // plants/ft
constexpr double kMaxFieldValue3 = 1.0e6;    // either sign, not used
constexpr double kMaxPlantingDepth = 50.0;   // inches
constexpr double kMaxLatitude = 90.0;        // degrees, either sign
// The photosynthesis divides by the CO2 concentration and its response is fitted for air of
// today's and of enriched experiments: beyond this range the season is not physical.
constexpr double kMinCo2 = 100.0;            // ppm
constexpr double kMaxCo2 = 2000.0;           // ppm
constexpr double kMaxProfileDepth = 10000.0; // inches
// Relative slack for a time step typed with a few digits (0.1 h is 240 steps a day).
constexpr double kStepsPerDayTolerance = 1e-9;

// The year field of a date token (two digits below 90 are 20xx, other two digits 19xx), or
// nullopt when the token has none.
std::optional<int> yearField(const std::string& token) {
    const std::size_t first = token.find_first_of("'/");
    const std::size_t second =
        first == std::string::npos ? std::string::npos : token.find_first_of("'/", first + 1);
    if (second == std::string::npos)
        return std::nullopt;
    const std::optional<int> value = parseInt(std::string_view(token).substr(second + 1));
    if (!value)
        return std::nullopt;
    if (*value >= 100)
        return *value;
    return *value < 90 ? 2000 + *value : 1900 + *value;
}

int readDate(TokenReader& in, const char* what, std::optional<int>* year = nullptr) {
    const std::string token = in.next(what);
    if (year != nullptr)
        *year = yearField(token);
    const std::optional<int> day = parseDayOfYear(token);
    if (!day)
        in.fail(std::string("expected ") + what + " as month/day[/year] (at most " +
                std::to_string(kDateTokenField) + " characters, a real month and day), found \"" +
                token + "\"");
    return *day;
}

} // namespace

double RunParameters::initialWater(double depth) const {
    for (int i = 0; i < profilePairCount; ++i) {
        const auto& [pairDepth, value] = initialWaterProfile[static_cast<std::size_t>(i)];
        if (pairDepth >= depth)
            return value;
    }
    return -1.0;
}

RunParameters RunParameters::read(const std::filesystem::path& path,
                                  const std::string& displayName) {
    InputProblems problems;
    RunParameters parameters = read(path, displayName, problems);
    problems.throwFirst();
    return parameters;
}

RunParameters RunParameters::read(const std::filesystem::path& path, const std::string& displayName,
                                  InputProblems& problems) {
    RunParameters p;
    std::optional<TokenReader> file;
    if (!problems.attempt([&] { file.emplace(path, displayName); }))
        return p;
    TokenReader& in = *file;
    FieldReader field(in, problems);
    field([&] {
        p.year = in.nextInt("the year");
        if (p.year < kFirstYear || p.year > kLastYear)
            in.fail("expected the year from " + std::to_string(kFirstYear) + " to " +
                    std::to_string(kLastYear) + ", found " + std::to_string(p.year));
    });
    field([&] {
        p.rowSpacing = in.nextDouble("the row spacing (inches)", 0.0, kMaxRowSpacing);
        if (!(p.rowSpacing > 0.0))
            in.fail("expected a row spacing of more than 0 inches, found " +
                    std::to_string(p.rowSpacing));
    });
    field([&] {
        p.plantsPerMetreOfRow = in.nextDouble("the plants per foot of row", 0.0, kMaxPlantsPerFoot);
        if (!(p.plantsPerMetreOfRow > 0.0))
            in.fail("expected more than 0 plants per foot of row, found " +
                    std::to_string(p.plantsPerMetreOfRow));
    });
    field([&] {
        p.fieldValue3 = in.nextDouble("the third field value", -kMaxFieldValue3, kMaxFieldValue3);
    });
    field([&] {
        p.plantingDepth = in.nextDouble("the planting depth (inches)", 0.0, kMaxPlantingDepth);
    });
    field(
        [&] { p.latitude = in.nextDouble("the latitude (degrees)", -kMaxLatitude, kMaxLatitude); });
    field([&] {
        p.co2Concentration = in.nextDouble("the CO2 concentration (ppm)", kMinCo2, kMaxCo2);
    });
    field([&] {
        p.deepSoilTemperature = in.nextDouble("the deep soil temperature (F)");
        // The soil water is liquid water throughout: beyond that range the soil heat goes to NaN.
        if (!(p.deepSoilTemperature >= kFreezingPointF && p.deepSoilTemperature <= kBoilingPointF))
            in.fail("expected a deep soil temperature from 32 to 212 F, found " +
                    std::to_string(p.deepSoilTemperature));
    });
    std::optional<int> startYear;
    std::optional<int> endYear;
    const bool start = field([&] { p.startDay = readDate(in, "the start date", &startYear); });
    field([&] { p.emergenceDay = readDate(in, "the emergence date"); });
    field([&] {
        p.endDay = readDate(in, "the end date", &endYear);
        // The season runs within one calendar year: the days are counted in one year, and a
        // start after the end would simulate nothing.
        if (start && ((startYear && endYear && *endYear > *startYear) || p.startDay > p.endDay))
            in.fail("expected an end date on or after the start date in the same year (seasons "
                    "across the year end are not supported), found start day " +
                    std::to_string(p.startDay) + " and end day " + std::to_string(p.endDay));
    });
    field([&] {
        p.timeStep = in.nextDouble("the time step (hours)");
        // At most kMaxStepsPerDay steps a day keep the season's length bounded.
        if (!(p.timeStep >= 24.0 / kMaxStepsPerDay && p.timeStep <= 24.0))
            in.fail("expected a time step of at least one minute (" +
                    std::to_string(24.0 / kMaxStepsPerDay) +
                    " hours) and at most 24 hours, found " + std::to_string(p.timeStep));
        // The plant's daily step ends the last step of a day, and the soil covers each step's
        // time: the steps must fill the day exactly.
        const double stepsPerDay = 24.0 / p.timeStep;
        if (std::abs(stepsPerDay - std::round(stepsPerDay)) > kStepsPerDayTolerance * stepsPerDay)
            in.fail("expected a time step that divides 24 hours into whole steps (1, 0.5, 2, 3, "
                    "...), found " +
                    std::to_string(p.timeStep));
    });
    // A pair count that cannot be used leaves the pairs out of place: nothing more is read.
    if (!field([&] {
            p.profilePairCount = in.nextInt("the number of initial soil water pairs");
            if (p.profilePairCount < 0 || p.profilePairCount > kMaxProfilePairs) {
                const int count = p.profilePairCount;
                p.profilePairCount = 0;
                in.fail("expected 0 to " + std::to_string(kMaxProfilePairs) +
                        " initial soil water pairs, found " + std::to_string(count));
            }
        }))
        field.stop();
    for (int i = 0; i < p.profilePairCount; ++i) {
        auto& pair = p.initialWaterProfile[static_cast<std::size_t>(i)];
        field([&] {
            pair.first = in.nextDouble("the depth of an initial soil water pair (inches)", 0.0,
                                       kMaxProfileDepth) *
                         kInchesToCm;
        });
        // A water content; the soil moves it within its layer's limits.
        field([&] {
            pair.second = in.nextDouble("the value of an initial soil water pair", 0.0, 1.0);
        });
    }

    p.rowSpacing = p.rowSpacing * kInchesToCm;
    p.plantsPerFootOfRow = p.plantsPerMetreOfRow;
    p.plantsPerMetreOfRow = p.plantsPerMetreOfRow / kFeetToMetres;
    p.plantingDepth = p.plantingDepth * kInchesToCm;
    p.deepSoilTemperature = fahrenheitToCelsius(p.deepSoilTemperature);
    return p;
}

} // namespace tavo
