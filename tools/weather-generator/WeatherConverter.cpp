/*
 * Turns a CSV of metric daily weather into the text of the simulator's weather file and into a
 * monthly summary table. The reading step does the checking: it maps header names to field
 * positions, then tests each row's values and its date against the row before, throwing InputError
 * at the first problem. The two output steps take the records as they are and lean on what reading
 * established: at least one day, consecutive dates, one year. Records stay metric, with wind held
 * in km per day whichever column it came from, and field units appear only while the file text is
 * printed. One table of columns drives header matching, range checks and messages.
 */
#include "weather-generator/WeatherConverter.hpp"

#include "foundation/CalendarDate.hpp"
#include "foundation/InputError.hpp"
#include "foundation/PhysicalConstants.hpp"
#include "foundation/TokenReader.hpp"
#include "weather-generator/Psychrometer.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string_view>

namespace tavo {
namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kKilometresPerMile = 1.6093; // the simulator's factor, so the units round-trip
// 86400 seconds per day over 1000 metres per kilometre; a mean of 2 m/s becomes 172.8 km per day.
constexpr double kKilometresPerDayPerMetrePerSecond = 86.4;
constexpr double kJoulesPerMegajoule = 1.0e6;

// The enumerator values serve as indexes into kColumns and into the position vector of read, so
// their order must match the rows of kColumns. A new column has to be added at the same place in
// both.
enum class Column {
    Date,
    Radiation,
    MaxTemp,
    MinTemp,
    Rain,
    WindKmPerDay,
    WindMetresPerSecond,
    DewPoint,
    RelativeHumidity
};

// One accepted column with its limits. The range text is written by hand, so it must be changed
// together with low, high and lowExclusive or the messages will contradict the check.
struct ColumnSpec {
    const char* name;
    Column column;
    double low;        // smallest value accepted
    double high;       // largest value accepted
    bool lowExclusive; // the smallest value itself is not accepted
    const char* range; // the accepted values, for messages
};

// The limits of the date row are unused, because dates go through parseDate and not through the
// numeric check. Relative humidity excludes 0 because text derives a dew point from it, and
// Psychrometer::dewPoint needs a vapour pressure above 0.
constexpr ColumnSpec kColumns[] = {
    {"date", Column::Date, 0.0, 0.0, false, "a date YYYY-MM-DD"},
    {"radiation_MJ_m2", Column::Radiation, 0.0, 50.0, false, "from 0 to 50 MJ/m2"},
    {"tmax_C", Column::MaxTemp, -60.0, 60.0, false, "from -60 to 60 C"},
    {"tmin_C", Column::MinTemp, -60.0, 60.0, false, "from -60 to 60 C"},
    {"rain_mm", Column::Rain, 0.0, 1000.0, false, "from 0 to 1000 mm"},
    {"wind_km_day", Column::WindKmPerDay, 0.0, 5000.0, false, "from 0 to 5000 km/day"},
    {"wind_m_s", Column::WindMetresPerSecond, 0.0, 60.0, false, "from 0 to 60 m/s"},
    {"dew_point_C", Column::DewPoint, -60.0, 60.0, false, "from -60 to 60 C"},
    {"relative_humidity_percent", Column::RelativeHumidity, 0.0, 100.0, true,
     "above 0 and at most 100 %"},
};
constexpr std::size_t kColumnCount = std::size(kColumns);

const ColumnSpec& columnSpec(Column column) { return kColumns[static_cast<std::size_t>(column)]; }

// Blanks inside the text stay: " a b " has first 1 and last 3, so 3 characters, "a b", are kept.
// Text of blanks alone gives an empty string.
std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// Fields of one CSV line, surrounding blanks removed.
std::vector<std::string> splitFields(const std::string& line) {
    // Every comma separates, and quotes have no special meaning. A line with n commas gives n + 1
    // fields, so "1,,3," gives four, the second and fourth empty; a trailing comma therefore
    // counts towards the field check in read.
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(trimmed(std::string_view(line).substr(
            start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

// A line holding only commas is not blank, so read treats it as a row and rejects its empty date.
bool isBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// The month must be 1 to 12, as it indexes the table unchecked. February 2024 gives 28 + 1 = 29.
int daysInMonth(int month, int year) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[month - 1] + (month == 2 && CalendarDate::isLeapYear(year) ? 1 : 0);
}

// Day of year of a date, in the simulator's calendar (Gregorian leap years).
int dayOfYear(int year, int month, int dayOfMonth) {
    // Adds the lengths of the months before: 1 March is 1 + 31 + 28 = 60 in a common year and 61
    // in a leap year.
    int day = dayOfMonth;
    for (int m = 1; m < month; ++m)
        day += daysInMonth(m, year);
    return day;
}

std::string isoDate(int year, int month, int dayOfMonth) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, dayOfMonth);
    return text;
}
std::string isoDate(const MetricDay& day) { return isoDate(day.year, day.month, day.dayOfMonth); }

// A date YYYY-MM-DD (month and day may have one digit) of the simulator's calendar.
std::optional<MetricDay> parseDate(const std::string& token) {
    const std::size_t first = token.find('-');
    const std::size_t second = first == std::string::npos ? first : token.find('-', first + 1);
    // The first dash must stand at index 4, so the year has exactly four characters. "24-5-1"
    // fails with its dash at 2, and a leading minus sign fails with its dash at 0.
    if (first != 4 || second == std::string::npos)
        return std::nullopt;
    const std::optional<int> year = parseInt(std::string_view(token).substr(0, first));
    const std::string_view monthText =
        std::string_view(token).substr(first + 1, second - first - 1);
    const std::string_view dayText = std::string_view(token).substr(second + 1);
    const std::optional<int> month = parseInt(monthText);
    const std::optional<int> dayOfMonth = parseInt(dayText);
    // Restricts month and day to one or two plain digits, whatever else parseInt may accept. It
    // also stops trailing text: in "2024-05-01-2" the day text is "01-2" and is refused.
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.size() <= 2 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // The order of the tests matters: daysInMonth comes last, when the month is known to lie in 1
    // to 12 and the year to be present. A date such as 2023-02-29 fails only at that last test.
    if (!year || *year < 1 || !digits(monthText) || !digits(dayText) || !month || *month < 1 ||
        *month > 12 || !dayOfMonth || *dayOfMonth < 1 || *dayOfMonth > daysInMonth(*month, *year))
        return std::nullopt;
    MetricDay day;
    day.year = *year;
    day.month = *month;
    day.dayOfMonth = *dayOfMonth;
    day.dayOfYear = dayOfYear(*year, *month, *dayOfMonth);
    return day;
}

// Gives up to six significant digits without trailing zeros, so a message shows 12.5 and not
// 12.500000.
std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

// None leaves the switch and shares the final return, which also answers for a value outside the
// enumeration.
const char* WeatherConverter::switchName(StationHumidity humidity) {
    switch (humidity) {
    case StationHumidity::DewPoint:
        return "dew_point";
    case StationHumidity::RelativeHumidity:
        return "relative_humidity";
    case StationHumidity::None:
        break;
    }
    return "no_data";
}

StationRecords WeatherConverter::read(const std::filesystem::path& csv) {
    const std::string file = csv.string();
    // Binary mode leaves line ends untranslated on every platform, so the loop below removes the
    // carriage return of a CRLF file itself.
    std::ifstream in(csv, std::ios::binary);
    if (!in)
        throwInputError(file, 0, "cannot open the weather records");
    // All lines are kept, blank ones too, so that index i is line i + 1 of the file in every
    // message.
    std::vector<std::string> lines;
    for (std::string text; std::getline(in, text);) {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        lines.push_back(text);
    }
    // Left in place, these three bytes would become part of the first column name, which would
    // then match nothing in kColumns.
    if (!lines.empty() && lines.front().starts_with("\xEF\xBB\xBF"))
        lines.front().erase(0, 3); // the byte-order mark some spreadsheets write
    // The header must be the very first line. A blank line before it is an error, while blank
    // lines further down are skipped.
    if (lines.empty() || isBlank(lines.front()))
        throwInputError(file, 1, "expected a header line of column names");

    // Where each known column sits; every column of the header must be known.
    const std::vector<std::string> header = splitFields(lines.front());
    // Indexed by Column and holding the field index within a row; it stays empty for a column the
    // file lacks. With the header "date,rain_mm,tmax_C" the entry for Rain is 1 and the one for
    // MaxTemp is 2.
    std::vector<std::optional<std::size_t>> position(kColumnCount);
    for (std::size_t i = 0; i < header.size(); ++i) {
        // The match is exact and case-sensitive; only the blanks around the name have been
        // removed.
        const auto known = std::find_if(std::begin(kColumns), std::end(kColumns),
                                        [&](const ColumnSpec& c) { return header[i] == c.name; });
        if (known == std::end(kColumns)) {
            std::string names;
            for (const ColumnSpec& c : kColumns)
                names += std::string(names.empty() ? "" : ", ") + c.name;
            throwInputError(
                file, 1, "expected column names among " + names + ", found \"" + header[i] + "\"");
        }
        auto& slot = position[static_cast<std::size_t>(known - std::begin(kColumns))];
        if (slot)
            throwInputError(file, 1,
                            "expected each column once, found \"" + header[i] + "\" twice");
        slot = i;
    }
    const auto has = [&](Column c) { return position[static_cast<std::size_t>(c)].has_value(); };
    for (const Column required :
         {Column::Date, Column::Radiation, Column::MaxTemp, Column::MinTemp, Column::Rain})
        if (!has(required))
            throwInputError(file, 1,
                            std::string("expected a column named ") + columnSpec(required).name);
    // Equal answers mean that both wind columns are there or neither is. Once past this test
    // exactly one exists, so the row loop can choose by asking for WindKmPerDay alone.
    if (has(Column::WindKmPerDay) == has(Column::WindMetresPerSecond))
        throwInputError(file, 1,
                        has(Column::WindKmPerDay)
                            ? "expected the wind once, as wind_km_day or wind_m_s, found both"
                            : "expected a column named wind_km_day or wind_m_s");

    StationRecords records;
    // The dew point wins when both humidities are given. The two flags are kept beside the switch
    // so that text can still print the station's own relative humidity instead of computing one.
    records.hasDewPoint = has(Column::DewPoint);
    records.hasRelativeHumidity = has(Column::RelativeHumidity);
    records.humidity = records.hasDewPoint           ? StationHumidity::DewPoint
                       : records.hasRelativeHumidity ? StationHumidity::RelativeHumidity
                                                     : StationHumidity::None;

    for (std::size_t i = 1; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        if (isBlank(lines[i]))
            continue;
        const std::vector<std::string> fields = splitFields(lines[i]);
        // This must precede the lookups by position: those indexes come from the header and are
        // valid only in a row with as many fields.
        if (fields.size() != header.size())
            throwInputError(file, line,
                            "expected " + std::to_string(header.size()) +
                                " comma-separated values, as in the header, found " +
                                std::to_string(fields.size()));
        const std::string& dateText = fields[*position[static_cast<std::size_t>(Column::Date)]];
        std::optional<MetricDay> parsed = parseDate(dateText);
        if (!parsed)
            throwInputError(file, line,
                            "expected a date YYYY-MM-DD in column date, found \"" + dateText +
                                "\"");
        MetricDay day = *parsed;
        // The first row has no predecessor, so the records may begin on any day of the year.
        if (!records.days.empty()) {
            const MetricDay& previous = records.days.back();
            // Tested before the day numbers, which can only be compared within one year.
            if (day.year != previous.year)
                throwInputError(file, line,
                                "expected a date in " + std::to_string(previous.year) +
                                    " (a weather file holds days of one year), found " + dateText);
            if (day.dayOfYear != previous.dayOfYear + 1) {
                const CalendarDate next(previous.dayOfYear + 1, previous.year);
                std::string expected =
                    "expected " + isoDate(next.year(), next.month(), next.dayOfMonth()) +
                    ", the day after " + isoDate(previous) + ", found " + dateText;
                // From 10 January to 13 January this is 13 - 10 - 1 = 2 missing days. A repeated
                // date gives -1 and an earlier one less still, which selects the message about
                // order.
                const int missing = day.dayOfYear - previous.dayOfYear - 1;
                if (missing > 0)
                    expected += " (" + std::to_string(missing) +
                                (missing == 1 ? " day missing)" : " days missing)");
                else
                    expected += " (the days must follow one another, each once)";
                throwInputError(file, line, expected);
            }
        }

        // The value of a column, checked against its range.
        const auto value = [&](Column column) {
            // The position is dereferenced without a test, so callers may ask only for a required
            // column or one that has() confirmed.
            const ColumnSpec& c = columnSpec(column);
            const std::string& text = fields[*position[static_cast<std::size_t>(column)]];
            const std::optional<double> number = parseDouble(text);
            if (!number)
                throwInputError(file, line,
                                std::string("expected a number for ") + c.name + ", found " +
                                    (text.empty() ? "an empty field" : "\"" + text + "\""));
            if (*number > c.high || *number < c.low || (c.lowExclusive && *number == c.low))
                throwInputError(file, line,
                                std::string("expected ") + c.name + " " + c.range + ", found " +
                                    text);
            return *number;
        };
        day.radiation = value(Column::Radiation);
        day.maxTemp = value(Column::MaxTemp);
        day.minTemp = value(Column::MinTemp);
        // Equal temperatures are accepted.
        if (day.minTemp > day.maxTemp)
            throwInputError(file, line,
                            "expected tmin_C at most tmax_C, found " + numberText(day.minTemp) +
                                " above " + numberText(day.maxTemp));
        day.rain = value(Column::Rain);
        // The range is checked in the column's own unit before the conversion, so a message quotes
        // the number as it stands in the file.
        day.wind = has(Column::WindKmPerDay)
                       ? value(Column::WindKmPerDay)
                       : value(Column::WindMetresPerSecond) * kKilometresPerDayPerMetrePerSecond;
        if (records.hasDewPoint) {
            day.dewPoint = value(Column::DewPoint);
            // The limit is the maximum, not the day's mean, so a dew point between the two is
            // accepted. That is why text has to cap values against the dry bulb.
            if (day.dewPoint > day.maxTemp)
                throwInputError(file, line,
                                "expected dew_point_C at most tmax_C, found " +
                                    numberText(day.dewPoint) + " above " + numberText(day.maxTemp));
        }
        // Read and checked even when the dew point sets the switch, so a bad value here still
        // rejects the file.
        if (records.hasRelativeHumidity)
            day.relativeHumidity = value(Column::RelativeHumidity);
        records.days.push_back(day);
    }
    // Reached when nothing but blank lines follows the header; the error names the last line of
    // the file.
    if (records.days.empty())
        throwInputError(file, static_cast<int>(lines.size()),
                        "expected at least one day of records after the header");
    return records;
}

std::string WeatherConverter::text(const StationRecords& records, const std::string& description) {
    // The switch word comes first, so cutting the line to 99 characters shortens only the
    // description. The longest word, "relative_humidity", takes 17 characters and a space, which
    // leaves 81.
    std::string header = std::string(switchName(records.humidity)) + " " + description;
    if (header.size() > 99)
        header.resize(99);
    std::string text = header + "\n";
    // The formats below give 55 characters without humidity and 85 with it while values fit their
    // widths; with the line end, 90 per day covers a row without regrowing the string.
    text.reserve(text.size() + records.days.size() * 90);
    for (const MetricDay& day : records.days) {
        char date[32];
        std::snprintf(date, sizeof date, "%d/%d/%d", day.month, day.dayOfMonth, day.year);
        const double radiation =
            day.radiation * kJoulesPerMegajoule / kLangleyToJoulesPerSquareMetre; // Langley
        char line[200];
        // The returned length marks where the humidity columns continue. Without a humidity the
        // row ends here, after seven columns. Rain is the one value with four decimals: 25.4 mm
        // prints as 1.0000.
        int length = std::snprintf(line, sizeof line, "%3d %-10s %8.2f %7.2f %7.2f %7.4f %7.2f",
                                   day.dayOfYear, date, radiation, celsiusToFahrenheit(day.maxTemp),
                                   celsiusToFahrenheit(day.minTemp), day.rain / kMillimetresPerInch,
                                   day.wind / kKilometresPerMile);
        if (records.humidity != StationHumidity::None) {
            const double dryBulb = 0.5 * (day.maxTemp + day.minTemp); // degrees C
            double dewPoint = day.dewPoint;
            double relativeHumidity = day.relativeHumidity;
            // With relative humidity alone, the vapour pressure is that share of saturation at the
            // mean temperature, and the dew point follows from it.
            if (records.humidity == StationHumidity::RelativeHumidity) {
                dewPoint = Psychrometer::dewPoint(relativeHumidity / 100.0 *
                                                  Psychrometer::saturationPressure(dryBulb));
            } else if (!records.hasRelativeHumidity) {
                // A dew point above the mean temperature would give more than 100 %. With 20 and
                // 10 degrees as extremes and a dew point of 16, the dry bulb is 15 and the result
                // is capped at 100.
                relativeHumidity =
                    std::min(100.0, 100.0 * Psychrometer::saturationPressure(dewPoint) /
                                        Psychrometer::saturationPressure(dryBulb));
            }
            // A dew point above the dry bulb would put the wet bulb above it too, so it is capped
            // for this formula. The printed dew point keeps its own value.
            const double wetBulb = Psychrometer::wetBulb(dryBulb, std::min(dewPoint, dryBulb));
            length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length),
                                    " %7.2f %7.2f %7.2f %5.1f", celsiusToFahrenheit(wetBulb),
                                    celsiusToFahrenheit(dryBulb), celsiusToFahrenheit(dewPoint),
                                    relativeHumidity);
        }
        text.append(line, static_cast<std::size_t>(length));
        text += '\n';
    }
    return text;
}

// Needs at least one day, as read ensures, because the first and last days are taken unchecked.
// The written argument is only shown in the opening line; nothing is written to disk here.
std::string WeatherConverter::summary(const StationRecords& records, const std::string& written) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const MetricDay& first = records.days.front();
    const MetricDay& last = records.days.back();
    // A null name means no humidity column, and both the heading and the rows test it, which keeps
    // them aligned.
    const char* humidityName = records.humidity == StationHumidity::DewPoint ? "dew_point_C"
                               : records.humidity == StationHumidity::RelativeHumidity
                                   ? "humidity_%"
                                   : nullptr;
    char line[256];
    std::string text = "tavo-weather: wrote " + written + ": " +
                       std::to_string(records.days.size()) + " days, " + isoDate(first) + " (day " +
                       std::to_string(first.dayOfYear) + ") to " + isoDate(last) + " (day " +
                       std::to_string(last.dayOfYear) + "), humidity switch " +
                       switchName(records.humidity) + "\n";
    // The widths repeat those of the row format below; change them together or the columns drift
    // apart.
    std::snprintf(line, sizeof line, "%-8s %4s %7s %7s %9s %9s %8s %11s %9s", "period", "days",
                  "tmax_C", "tmin_C", "hottest_C", "coldest_C", "rain_mm", "rad_MJ_m2/d",
                  "wind_km/d");
    text += line;
    if (humidityName) {
        std::snprintf(line, sizeof line, " %12s", humidityName);
        text += line;
    }
    text += "\n";

    // One row for each month of the records, then one for the whole period.
    const auto row = [&](const char* label, std::size_t begin, std::size_t end) {
        // Covers the days from begin up to but not including end, and needs at least one because
        // it divides by their number. Rain is a total, the extremes are single days and the rest
        // are means. The starting extremes lie far outside the accepted temperatures, so the first
        // day replaces them.
        double maxTemp = 0.0, minTemp = 0.0, hottest = -1e30, coldest = 1e30, rain = 0.0;
        double radiation = 0.0, wind = 0.0, humidity = 0.0;
        for (std::size_t i = begin; i < end; ++i) {
            const MetricDay& day = records.days[i];
            maxTemp += day.maxTemp;
            minTemp += day.minTemp;
            hottest = std::max(hottest, day.maxTemp);
            coldest = std::min(coldest, day.minTemp);
            rain += day.rain;
            radiation += day.radiation;
            wind += day.wind;
            humidity +=
                records.humidity == StationHumidity::DewPoint ? day.dewPoint : day.relativeHumidity;
        }
        const double n = static_cast<double>(end - begin);
        char humidityText[32] = "";
        if (humidityName)
            std::snprintf(humidityText, sizeof humidityText, " %12.1f", humidity / n);
        std::snprintf(line, sizeof line, "%-8s %4zu %7.1f %7.1f %9.1f %9.1f %8.1f %11.1f %9.1f%s\n",
                      label, end - begin, maxTemp / n, minTemp / n, hottest, coldest, rain,
                      radiation / n, wind / n, humidityText);
        text += line;
    };
    std::size_t begin = 0;
    // Runs one step past the last day so that the final month is closed as well; the size test
    // comes first and keeps that step from reading beyond the end. With 31 days of January and 5
    // of February, rows are written at i = 31 for days 0 to 30 and at i = 36 for days 31 to 35.
    for (std::size_t i = 1; i <= records.days.size(); ++i)
        if (i == records.days.size() || records.days[i].month != records.days[begin].month) {
            char label[16];
            std::snprintf(label, sizeof label, "%s %d", kMonths[records.days[begin].month - 1],
                          records.days[begin].year);
            row(label, begin, i);
            begin = i;
        }
    // Computed from the days again, so long months weigh more than short ones, unlike an average
    // of the monthly rows.
    row("all", 0, records.days.size());
    return text;
}

} // namespace tavo
