/*
 * Reads twelve months of climate figures from a CSV file and refuses values outside set limits.
 * load reads all lines, finds each needed column by its name in the header, then fills one
 * MonthlyClimate per data line through the kColumns table and hands it to checkMonth. Columns may
 * stand in any order and extra ones are ignored, but the months have to run from 1 to 12. Errors
 * are raised through throwInputError with the file and line, and the code after each check relies
 * on it not returning.
 */
#include "weather-generator/ClimateStatistics.hpp"

#include "foundation/InputError.hpp"
#include "foundation/TokenReader.hpp"

#include <cstddef>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

namespace tavo {
namespace {

// Pairs a header name with the member it fills, so that one loop in load can set every value.
struct Column {
    const char* name;
    double MonthlyClimate::*field;
};

// A column listed here becomes mandatory in the file. Its limits are set separately, in
// checkMonth.
constexpr Column kColumns[] = {
    {"tmax_mean_F", &MonthlyClimate::maxTempMean},
    {"tmax_sd_F", &MonthlyClimate::maxTempSd},
    {"tmin_mean_F", &MonthlyClimate::minTempMean},
    {"tmin_sd_F", &MonthlyClimate::minTempSd},
    {"radiation_mean_Ly", &MonthlyClimate::radiationMean},
    {"radiation_sd_Ly", &MonthlyClimate::radiationSd},
    {"rain_per_month_in", &MonthlyClimate::rainPerMonth},
    {"wet_day_fraction", &MonthlyClimate::wetDayFraction},
    {"p_wet_after_wet", &MonthlyClimate::wetAfterWet},
    {"p_wet_after_dry", &MonthlyClimate::wetAfterDry},
    {"rain_per_wet_day_mean_in", &MonthlyClimate::rainPerWetDayMean},
    {"rain_per_wet_day_sd_in", &MonthlyClimate::rainPerWetDaySd},
    {"dew_point_mean_F", &MonthlyClimate::dewPointMean},
    {"wind_mean_miles_per_day", &MonthlyClimate::windMean},
};

constexpr double kWetDayThreshold = 0.01; // inches; the least rain of a wet day

// Fields of one CSV line, surrounding spaces removed.
std::vector<std::string> splitFields(const std::string& line) {
    // A line with n commas always gives n + 1 fields: "a, ,b" gives a, an empty field and b, and a
    // comma at the end adds an empty field. Quotes have no special meaning here.
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        std::string field =
            line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t first = field.find_first_not_of(" \t");
        const std::size_t last = field.find_last_not_of(" \t");
        fields.push_back(first == std::string::npos ? std::string()
                                                    : field.substr(first, last - first + 1));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

// Stream output keeps the limits short in messages: 150.0 prints as 150, where std::to_string
// would give 150.000000.
std::string numberText(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// An empty line counts as blank too, since the search finds nothing in it.
bool isBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// Values a month must have for the generator to reproduce it.
void checkMonth(const MonthlyClimate& m, const std::string& file, int line) {
    auto require = [&](bool ok, const std::string& expected) {
        if (!ok)
            throwInputError(file, line, expected);
    };
    const MonthlyClimate* month = &m;
    auto inRange = [&](double MonthlyClimate::*field, double low, double high, const char* name) {
        // The limits themselves are allowed. A NaN would fail both comparisons and so be refused
        // like a value out of range.
        require(month->*field >= low && month->*field <= high, std::string("expected ") + name +
                                                                   " between " + numberText(low) +
                                                                   " and " + numberText(high));
    };
    inRange(&MonthlyClimate::maxTempMean, -100.0, 150.0, "tmax_mean_F");
    inRange(&MonthlyClimate::minTempMean, -100.0, 150.0, "tmin_mean_F");
    inRange(&MonthlyClimate::dewPointMean, -100.0, 150.0, "dew_point_mean_F");
    inRange(&MonthlyClimate::maxTempSd, 0.0, 50.0, "tmax_sd_F");
    inRange(&MonthlyClimate::minTempSd, 0.0, 50.0, "tmin_sd_F");
    inRange(&MonthlyClimate::radiationMean, 0.0, 1500.0, "radiation_mean_Ly");
    inRange(&MonthlyClimate::radiationSd, 0.0, 1500.0, "radiation_sd_Ly");
    inRange(&MonthlyClimate::rainPerMonth, 0.0, 100.0, "rain_per_month_in");
    inRange(&MonthlyClimate::wetDayFraction, 0.0, 1.0, "wet_day_fraction");
    inRange(&MonthlyClimate::wetAfterWet, 0.0, 1.0, "p_wet_after_wet");
    inRange(&MonthlyClimate::wetAfterDry, 0.0, 1.0, "p_wet_after_dry");
    inRange(&MonthlyClimate::rainPerWetDayMean, 0.0, 20.0, "rain_per_wet_day_mean_in");
    inRange(&MonthlyClimate::rainPerWetDaySd, 0.0, 20.0, "rain_per_wet_day_sd_in");
    inRange(&MonthlyClimate::windMean, 0.0, 2000.0, "wind_mean_miles_per_day");
    // Equal means are refused as well; the ranges above look at each value alone and cannot catch
    // this.
    require(m.minTempMean < m.maxTempMean, "expected tmin_mean_F below tmax_mean_F");
    // The range check lets 0 through, so the strict limit has to be tested separately.
    require(m.radiationMean > 0.0, "expected radiation_mean_Ly above 0");
    // If both probabilities are 0, no wet day can follow either a wet or a dry one, so a rainless
    // month may give a wet-day mean of 0.
    const bool canRain = m.wetAfterWet > 0.0 || m.wetAfterDry > 0.0;
    // With a deviation of 0 every wet day has the mean amount, so exactly 0.01 is accepted. With
    // any spread the excess over 0.01 needs a mean above 0, so 0.01 itself is refused.
    if (canRain) {
        // Wet-day amounts are the threshold plus a gamma-distributed excess.
        require(m.rainPerWetDaySd == 0.0 ? m.rainPerWetDayMean >= kWetDayThreshold
                                         : m.rainPerWetDayMean > kWetDayThreshold,
                "expected rain_per_wet_day_mean_in above 0.01 inch, the least rain of a wet day");
    }
}

} // namespace

ClimateStatistics ClimateStatistics::load(const std::filesystem::path& path) {
    ClimateStatistics statistics;
    statistics.fileName_ = path.string();
    const std::string& file = statistics.fileName_;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throwInputError(file, 0, "cannot open the climate statistics file");

    std::vector<std::string> lines;
    for (std::string text; std::getline(in, text);) {
        // Binary mode can leave the carriage return of a CRLF line end in place; it would
        // otherwise stick to the last field and spoil its name or number.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        lines.push_back(text);
    }
    if (lines.empty() || isBlank(lines.front()))
        throwInputError(file, 1, "expected a header line of column names");

    // Where each column sits, by its name in the header.
    const std::vector<std::string> header = splitFields(lines.front());
    // Names have to match exactly, upper and lower case included, and the first of two equal names
    // is used. Since the lookups come before the data lines, a missing column is reported ahead of
    // a bad value.
    auto columnOf = [&](const char* name) {
        for (std::size_t i = 0; i < header.size(); ++i)
            if (header[i] == name)
                return i;
        throwInputError(file, 1, std::string("expected a column named ") + name);
    };
    const std::size_t monthColumn = columnOf("month");
    // positions[c] belongs to kColumns[c]; the loop that fills the values relies on the two having
    // the same order.
    std::vector<std::size_t> positions;
    for (const Column& column : kColumns)
        positions.push_back(columnOf(column.name));

    // Counts the months finished, so it is also the 0-based place of the next one in months_,
    // while month + 1 is the number expected in the file.
    int month = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        if (isBlank(lines[i]))
            continue;
        // Tested before months_[month] is used, so that index stays within 0 to 11.
        if (month == 12)
            throwInputError(file, line, "expected no line after month 12");
        const std::vector<std::string> fields = splitFields(lines[i]);
        // Requiring as many fields as the header has makes every position found by columnOf valid
        // for this line.
        if (fields.size() != header.size())
            throwInputError(file, line,
                            "expected " + std::to_string(header.size()) +
                                " comma-separated values, as in the header, found " +
                                std::to_string(fields.size()));
        const std::optional<int> number = parseInt(fields[monthColumn]);
        // After month 3 only 4 is accepted, so a repeated, missing or misplaced month stops the
        // load at its line.
        if (!number || *number != month + 1)
            throwInputError(file, line,
                            "expected month " + std::to_string(month + 1) + ", found \"" +
                                fields[monthColumn] + "\"");
        MonthlyClimate& values = statistics.months_[month];
        for (std::size_t c = 0; c < positions.size(); ++c) {
            const std::optional<double> value = parseDouble(fields[positions[c]]);
            if (!value)
                throwInputError(file, line,
                                std::string("expected a number for ") + kColumns[c].name +
                                    ", found \"" + fields[positions[c]] + "\"");
            values.*kColumns[c].field = *value;
        }
        values.line = line;
        // Called once all values of the month are set, because some checks compare one value with
        // another.
        checkMonth(values, file, line);
        ++month;
    }
    // A file that ends early has no faulty line of its own, so its last line is named.
    if (month < 12)
        throwInputError(file, static_cast<int>(lines.size()),
                        "expected 12 months, found " + std::to_string(month));
    return statistics;
}

} // namespace tavo
