/*
 * Turns one weather file into consecutive daily records and stops at the first missing day.
 * Control runs from read through nextLine, which loads a line, its tokens and its number into the
 * reader, to record, which picks values out of those tokens by position. The value helpers work on
 * that loaded line, so they are of use only after nextLine has returned true. The short read
 * gathers problems as the long one does and throws the first of them at the end.
 */
#include "weather/WeatherReader.hpp"

#include "foundation/Capacities.hpp"
#include "foundation/InputError.hpp"
#include "foundation/TokenReader.hpp"

#include <cctype>
#include <sstream>

namespace tavo {

namespace {

// Air temperatures beyond the records measured on Earth, -60 to 60 C: far beyond them the vapour
// pressure curve reaches its pole and the soil's evaporation goes to NaN.
constexpr double kLowestTemperatureF = -76.0;
// Both bounds are themselves accepted: (140 - 32) / 1.8 = 60 C, and (-76 - 32) / 1.8 = -60 C.
constexpr double kHighestTemperatureF = 140.0;
// What a day's record may hold besides its temperatures.
constexpr double kMaxRadiation = 2000.0; // Langley/day
constexpr double kMaxRain = 100.0;       // inches
constexpr double kMaxWindRun = 5000.0;   // miles/day

// The whitespace-separated tokens of one line.
void splitTokens(const std::string& line, std::vector<std::string_view>& tokens) {
    // The tokens are views into line and copy nothing: once line changes they are void, which is
    // why nextLine refills both together.
    tokens.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        // The cast is needed because isspace is undefined for negative values, which bytes beyond
        // ASCII give where char is signed.
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        // Trailing blanks leave start at the end of the line; without this test they would add an
        // empty token, and a blank line would count as data.
        if (i > start)
            tokens.emplace_back(line.data() + start, i - start);
    }
}

// The match is exact, capitals included. An unrecognised word costs a warning in read, not the
// file: its records are then read without humidity.
HumiditySwitch parseHumiditySwitch(std::string_view token) {
    if (token == "wet_and_dry_bulb")
        return HumiditySwitch::WetAndDryBulb;
    if (token == "dew_point")
        return HumiditySwitch::DewPoint;
    if (token == "relative_humidity")
        return HumiditySwitch::RelativeHumidity;
    if (token == "no_data")
        return HumiditySwitch::NoData;
    return HumiditySwitch::Unrecognised;
}

} // namespace

// The reader keeps a reference to displayName, so the caller's string must outlive it.
WeatherReader::WeatherReader(const std::filesystem::path& path, const std::string& displayName)
    : in_(path), displayName_(displayName) {}

WeatherReader::Contents WeatherReader::read(const std::filesystem::path& path,
                                            const std::string& displayName, int firstDay,
                                            int endDay, const WarningSink& warn) {
    InputProblems problems;
    Contents contents = read(path, displayName, firstDay, endDay, warn, problems);
    problems.throwFirst();
    return contents;
}

WeatherReader::Contents WeatherReader::read(const std::filesystem::path& path,
                                            const std::string& displayName, int firstDay,
                                            int endDay, const WarningSink& warn,
                                            InputProblems& problems) {
    Contents contents;
    // This value, with complete still false, is what the early returns below hand back.
    contents.lastDay = firstDay - 1;
    // With the error code, is_directory answers false for a path it cannot examine instead of
    // throwing; such a path then fails at the open. Directories are turned away here because some
    // platforms open them like files.
    std::error_code error;
    if (displayName.empty() || std::filesystem::is_directory(path, error))
        return contents;
    WeatherReader file(path, displayName);
    if (!file.in_)
        return contents;

    // A fault of the file's layout ends the file; a record with values that cannot be used is
    // left out and the next day read.
    problems.attempt([&] {
        // Header: the humidity switch; the rest of the line describes the site.
        if (!file.nextLine())
            throwInputError(displayName, 0,
                            "expected the humidity switch (wet_and_dry_bulb, dew_point, "
                            "relative_humidity or no_data), found an empty file");
        const HumiditySwitch humidity = parseHumiditySwitch(file.tokens_.front());
        if (humidity == HumiditySwitch::Unrecognised)
            warn("humidity switch incorrectly defined");

        int lastDay = firstDay - 1;
        // The test on lastDay admits one day past the end: with endDay 107, having read 107 still
        // lets 108 in, and 108 then stops the loop.
        while (lastDay <= endDay && file.nextLine()) {
            const std::optional<int> dayRead = parseInt(file.tokens_[0]);
            if (!dayRead)
                throwInputError(displayName, file.lineNumber_,
                                "expected the day of year as a whole number, found \"" +
                                    std::string(file.tokens_[0]) + "\"");
            const int day = *dayRead;
            // Earlier and repeated days are passed over before their other columns are looked at,
            // so a fault in them goes unreported.
            if (day <= lastDay)
                continue;
            if (file.tokens_.size() < 2)
                throwInputError(displayName, file.lineNumber_,
                                "expected the date after the day of year, found the end of the "
                                "line");
            // The return leaves only the lambda: complete stays false and the days before the gap
            // are kept. After day 110, a line for 112 ends here.
            if (day != lastDay + 1)
                return; // a missing day: the file ends the weather here
            if (day < 0 || day >= kWeatherDays)
                throwInputError(displayName, file.lineNumber_,
                                "expected a day of year from 0 to " +
                                    std::to_string(kWeatherDays - 1) + ", found " +
                                    std::to_string(day));
            problems.attempt([&] { contents.records.push_back(file.record(day, humidity)); });
            // The day advances even when its record was refused; otherwise the next line would
            // look like a gap.
            lastDay = day;
            contents.lastDay = day;
        }
        // A file that ends before endDay also counts as complete; lastDay tells how far it
        // reached.
        contents.complete = true;
    });
    return contents;
}

bool WeatherReader::nextLine() {
    while (std::getline(in_, line_)) {
        // Blank lines are counted too, so that messages give the line's true place in the file.
        ++lineNumber_;
        splitTokens(line_, tokens_);
        if (!tokens_.empty())
            return true;
    }
    return false;
}

// Positions count from 0, with the day at 0 and the date at 1. Reading goes from left to right, so
// the leftmost faulty value is the one reported.
WeatherRecord WeatherReader::record(int day, HumiditySwitch humidity) const {
    WeatherRecord record;
    record.day = day;
    record.line = lineNumber_;
    record.humidity = humidity;
    record.radiation = ranged(2, "the solar radiation (Langley/day)", 0.0, kMaxRadiation);
    record.maxTemperature = temperature(3, "the maximum temperature (F)");
    record.minTemperature = temperature(4, "the minimum temperature (F)");
    record.rain = ranged(5, "the rain (inches)", 0.0, kMaxRain);
    record.windRun = ranged(6, "the wind run (miles/day)", 0.0, kMaxWindRun);
    switch (humidity) {
    case HumiditySwitch::WetAndDryBulb:
        record.humidityFirst = temperature(7, "the wet-bulb temperature (F)");
        record.humiditySecond = temperature(8, "the dry-bulb temperature (F)");
        break;
    case HumiditySwitch::DewPoint:
        // These two results are dropped: the calls only require that the columns before the dew
        // point are present and numeric.
        number(7, "the wet-bulb temperature (F)");
        number(8, "the dry-bulb temperature (F)");
        record.humidityFirst = temperature(9, "the dew point (F)");
        break;
    case HumiditySwitch::RelativeHumidity:
        number(7, "the wet-bulb temperature (F)");
        number(8, "the dry-bulb temperature (F)");
        number(9, "the dew point (F)");
        record.humidityFirst = ranged(10, "the relative humidity (%)", 0.0, 100.0);
        break;
    case HumiditySwitch::NoData:
    case HumiditySwitch::Unrecognised:
        break;
    }
    return record;
}

double WeatherReader::number(std::size_t position, const char* what) const {
    if (position >= tokens_.size())
        throwInputError(displayName_, lineNumber_,
                        std::string("expected ") + what + ", found the end of the line");
    const std::optional<double> value = parseDouble(tokens_[position]);
    if (!value)
        throwInputError(displayName_, lineNumber_,
                        std::string("expected ") + what + " as a number, found \"" +
                            std::string(tokens_[position]) + "\"");
    return *value;
}

double WeatherReader::ranged(std::size_t position, const char* what, double low,
                             double high) const {
    const double value = number(position, what);
    // Written as a negation so that a NaN, which fails both comparisons, is refused as well.
    if (!(value >= low && value <= high)) {
        std::ostringstream message;
        message << "expected " << what << " from " << low << " to " << high << ", found " << value;
        throwInputError(displayName_, lineNumber_, message.str());
    }
    return value;
}

double WeatherReader::temperature(std::size_t position, const char* what) const {
    const double value = number(position, what);
    if (!(value >= kLowestTemperatureF && value <= kHighestTemperatureF)) {
        std::ostringstream message;
        message << "expected " << what << " from " << kLowestTemperatureF << " to "
                << kHighestTemperatureF << " F, found " << value;
        throwInputError(displayName_, lineNumber_, message.str());
    }
    return value;
}

} // namespace tavo
