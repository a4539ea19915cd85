#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace tavo {

// What "tavo-weather generate" was asked for.
struct GenerateOptions {
    std::filesystem::path statistics;
    int year = 0;
    double latitude = 0.0; // degrees, north positive
    std::uint64_t seed = 0;
    std::filesystem::path output; // empty: standard output
};

// What "tavo-weather convert" was asked for.
struct ConvertOptions {
    std::filesystem::path records; // CSV of daily metric weather
    std::filesystem::path output;  // empty: standard output
    std::string description;       // rest of the header line; empty: the records' file name
};

// The command line of tavo-weather.
class WeatherTool {
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitUsage = 2;

    // Runs the command given by the arguments (without the program name); messages go to err.
    static int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

    // The options after "generate"; throws InputError for a missing, repeated, unknown or
    // malformed option.
    static GenerateOptions parseGenerate(const std::vector<std::string>& arguments);

    // The weather file text of the options' year.
    static std::string generate(const GenerateOptions& options);

    // The options after "convert"; throws InputError for a missing, repeated, unknown or
    // empty option.
    static ConvertOptions parseConvert(const std::vector<std::string>& arguments);
};

} // namespace tavo
