/*
 * Turns the command line of tavo-weather into one weather file, either generated from monthly
 * statistics or converted from a station's daily records. The entry point picks the command from
 * the first argument, has the remaining ones parsed into an options struct, builds the whole file
 * text in memory and only then writes it to a file or a stream. Failures travel as InputError from
 * wherever they arise up to the entry point, which alone turns them into a message and an exit
 * status. Nothing is kept between calls; the options structs carry all the data from parsing to
 * the work.
 */
#include "weather-generator/WeatherTool.hpp"

#include "foundation/InputError.hpp"
#include "foundation/TokenReader.hpp"
#include "weather-generator/ClimateStatistics.hpp"
#include "weather-generator/WeatherConverter.hpp"
#include "weather-generator/WeatherFile.hpp"
#include "weather-generator/WeatherGenerator.hpp"

#include <charconv>
#include <fstream>
#include <iomanip>
#include <optional>
#include <ostream>
#include <sstream>

namespace tavo {
namespace {

// A raw string, so its line breaks and indentation are printed exactly as they stand. The ranges
// for the year, latitude and seed are checked separately in parseGenerate, so a change of limits
// has to be made in both places.
constexpr const char* kUsage =
    R"(Usage: tavo-weather generate --stats CSV --year YEAR --latitude DEGREES --seed SEED [--out FILE]
       tavo-weather convert --csv CSV [--out FILE] [--description TEXT]
       tavo-weather --help

generate: a whole year of daily weather in the simulator's weather file format
("dew_point" humidity switch) from the monthly climate statistics of a site.

  --stats CSV         monthly statistics: a header line of column names, then
                      months 1 to 12 (columns tmax_mean_F, tmax_sd_F, tmin_mean_F,
                      tmin_sd_F, radiation_mean_Ly, radiation_sd_Ly,
                      rain_per_month_in, wet_day_fraction, p_wet_after_wet,
                      p_wet_after_dry, rain_per_wet_day_mean_in,
                      rain_per_wet_day_sd_in, dew_point_mean_F,
                      wind_mean_miles_per_day)
  --year YEAR         calendar year, 1 to 9999 (a year divisible by 4 has 366 days)
  --latitude DEGREES  latitude of the site, -90 to 90, north positive
  --seed SEED         random seed, 0 to 18446744073709551615; the same seed
                      gives the same weather, other seeds give other years
  --out FILE          the weather file to write (default: standard output)

convert: a station's daily weather in metric units into a weather file.

  --csv CSV           daily records: a header line of column names (any order),
                      then one line per day, every day once and in order, all in
                      one calendar year. Columns: date (YYYY-MM-DD),
                      radiation_MJ_m2, tmax_C, tmin_C, rain_mm, the wind as
                      wind_km_day or wind_m_s, and optionally dew_point_C and
                      relative_humidity_percent. The humidity switch is
                      dew_point when the dew point is given, relative_humidity
                      when only the relative humidity is, no_data otherwise.
  --out FILE          the weather file to write (default: standard output)
  --description TEXT  the rest of the header line (default: the CSV's name)

  A table of the season by month (temperatures, rain, radiation, wind,
  humidity) goes to standard output when --out is given, else to standard error.

Exit status: 0 when the file was written, 2 for bad arguments, statistics or
records.
)";

// The parsers rely on this never returning: the code after a failed check dereferences pointers
// and optionals without testing them again.
[[noreturn]] void usageError(const std::string& message) {
    throw InputError(message + " (see tavo-weather --help)");
}

// Accepts decimal digits only, since from_chars takes no leading space or plus sign, and no minus
// sign for an unsigned type. Returns nullopt for anything else.
std::optional<std::uint64_t> parseSeed(const std::string& token) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The end check rejects trailing text: for "12x" parsing succeeds with 12 but stops at the x.
    // One more than the largest 64-bit value, 18446744073709551616, sets the error instead of
    // wrapping to 0.
    if (token.empty() || error != std::errc() || end != token.data() + token.size())
        return std::nullopt;
    return value;
}

} // namespace

// Works in two passes: first the raw strings are collected by name, in any order, then they are
// checked and converted. An unknown or repeated name is therefore reported before a missing option
// or a bad number.
GenerateOptions WeatherTool::parseGenerate(const std::vector<std::string>& arguments) {
    GenerateOptions options;
    std::optional<std::string> stats, year, latitude, seed, out;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Points at the variable that receives this option's value, so the checks for repeats and
        // missing values are written once for all names.
        std::optional<std::string>* slot = nullptr;
        if (name == "--stats")
            slot = &stats;
        else if (name == "--year")
            slot = &year;
        else if (name == "--latitude")
            slot = &latitude;
        else if (name == "--seed")
            slot = &seed;
        else if (name == "--out")
            slot = &out;
        else
            usageError("unknown argument \"" + name + "\"");
        if (slot->has_value())
            usageError("option " + name + " given twice");
        // The next argument is taken as the value whatever it looks like, so "--out --seed" names
        // a file "--seed". The increment below skips it, and the loop goes on with the next name.
        if (i + 1 == arguments.size())
            usageError("option " + name + " needs a value");
        *slot = arguments[++i];
    }
    // The four required options must be present before they are dereferenced below. When several
    // are missing, the first in this order is reported.
    for (const auto& [value, name] :
         {std::pair{&stats, "--stats"}, std::pair{&year, "--year"},
          std::pair{&latitude, "--latitude"}, std::pair{&seed, "--seed"}})
        if (!value->has_value())
            usageError(std::string("missing option ") + name);

    options.statistics = *stats;
    const std::optional<int> yearValue = parseInt(*year);
    if (!yearValue || *yearValue < 1 || *yearValue > 9999)
        usageError("--year: expected a whole year from 1 to 9999, found \"" + *year + "\"");
    options.year = *yearValue;
    const std::optional<double> latitudeValue = parseDouble(*latitude);
    if (!latitudeValue || *latitudeValue < -90.0 || *latitudeValue > 90.0)
        usageError("--latitude: expected degrees from -90 to 90, found \"" + *latitude + "\"");
    options.latitude = *latitudeValue;
    const std::optional<std::uint64_t> seedValue = parseSeed(*seed);
    if (!seedValue)
        usageError("--seed: expected a whole number from 0 to 18446744073709551615, found \"" +
                   *seed + "\"");
    options.seed = *seedValue;
    // An empty path in the options stands for standard output, so an explicitly empty name is
    // refused rather than silently taken as that.
    if (out) {
        if (out->empty())
            usageError("--out: expected a file name");
        options.output = *out;
    }
    return options;
}

std::string WeatherTool::generate(const GenerateOptions& options) {
    const ClimateStatistics statistics = ClimateStatistics::load(options.statistics);
    const WeatherGenerator generator(statistics, options.latitude);
    std::ostringstream description;
    // The header records the inputs of the run. The stream's default precision shows six
    // significant digits, so latitude 41.123456 appears as 41.1235 while the generator uses the
    // full value. Only the file name of the statistics is given, without its directories.
    description << "tavo-weather lat " << options.latitude << " year " << options.year << " seed "
                << options.seed << " stats " << options.statistics.filename().string();
    return WeatherFile::text(generator.generateYear(options.year, options.seed), options.year,
                             description.str());
}

ConvertOptions WeatherTool::parseConvert(const std::vector<std::string>& arguments) {
    std::optional<std::string> records, out, description;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        std::optional<std::string>* slot = nullptr;
        if (name == "--csv")
            slot = &records;
        else if (name == "--out")
            slot = &out;
        else if (name == "--description")
            slot = &description;
        else
            usageError("unknown argument \"" + name + "\"");
        if (slot->has_value())
            usageError("option " + name + " given twice");
        if (i + 1 == arguments.size())
            usageError("option " + name + " needs a value");
        *slot = arguments[++i];
    }
    if (!records)
        usageError("missing option --csv");
    if (records->empty())
        usageError("--csv: expected a file name");
    ConvertOptions options;
    options.records = *records;
    if (out) {
        if (out->empty())
            usageError("--out: expected a file name");
        options.output = *out;
    }
    // An absent and an empty description both become "", which run replaces with a text naming the
    // records file.
    options.description = description ? *description : "";
    return options;
}

namespace {

// Writes a weather file's text to the named file, or to out when the name is empty.
void writeWeatherFile(const std::string& text, const std::filesystem::path& output,
                      std::ostream& out) {
    if (output.empty()) {
        out << text;
        // Flushing pushes buffered text out, so that a failed write shows in the stream's state
        // before it is tested.
        out.flush();
        if (!out)
            throw InputError("cannot write the weather file to standard output");
        return;
    }
    // Binary mode keeps line ends as they are in the text on every platform. Opening the file
    // discards its earlier content.
    std::ofstream file(output, std::ios::binary);
    file << text;
    // Closing writes the last buffered text and can fail itself, so it comes before the test. A
    // file that could not be opened also leaves the stream failed, and this one test covers
    // opening, writing and closing.
    file.close();
    if (!file)
        throwInputError(output.string(), 0, "cannot write the weather file");
}

} // namespace

int WeatherTool::run(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err) {
    // Only InputError is handled here; any other exception passes on to the caller.
    try {
        // Help is recognised only as the sole argument; "generate --help" ends as an unknown
        // argument.
        if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
            out << kUsage;
            return kExitOk;
        }
        if (arguments.empty())
            usageError("expected the command \"generate\" or \"convert\"");
        // Skipping the first element needs a non-empty list, which the check above ensures.
        const std::vector<std::string> options(arguments.begin() + 1, arguments.end());
        if (arguments[0] == "generate") {
            const GenerateOptions generateOptions = parseGenerate(options);
            // The text is complete before the output is opened, so bad statistics leave an
            // existing output file untouched.
            writeWeatherFile(generate(generateOptions), generateOptions.output, out);
        } else if (arguments[0] == "convert") {
            const ConvertOptions convertOptions = parseConvert(options);
            const StationRecords records = WeatherConverter::read(convertOptions.records);
            const std::string description =
                convertOptions.description.empty()
                    ? "tavo-weather convert " + convertOptions.records.filename().string()
                    : convertOptions.description;
            writeWeatherFile(WeatherConverter::text(records, description), convertOptions.output,
                             out);
            // The summary takes the stream that the weather text does not use: with no output file
            // the text fills out, and a table mixed into it would spoil a redirected weather file.
            const std::string written = convertOptions.output.empty()
                                            ? std::string("standard output")
                                            : convertOptions.output.string();
            (convertOptions.output.empty() ? err : out)
                << WeatherConverter::summary(records, written);
        } else {
            usageError("unknown command \"" + arguments[0] +
                       "\", expected \"generate\" or \"convert\"");
        }
        return kExitOk;
    } catch (const InputError& error) {
        err << "tavo-weather: " << error.what() << "\n";
        // A failed write to standard output also ends here, with the same status as a bad
        // argument, because it is thrown as an InputError too.
        return kExitUsage;
    }
}

} // namespace tavo
