#pragma once

#include "input/InputProblems.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// The humidity quantity a weather file's records carry, named by the file's first token.
enum class HumiditySwitch { WetAndDryBulb, DewPoint, RelativeHumidity, NoData, Unrecognised };

// One day's record of a weather file, in the file's units.
struct WeatherRecord {
    int day = 0;                                            // day of year
    int line = 0;                                           // of the file, for messages
    HumiditySwitch humidity = HumiditySwitch::Unrecognised; // of the file
    double radiation = 0.0;                                 // Langley per day
    double maxTemperature = 0.0;                            // degrees F
    double minTemperature = 0.0;                            // degrees F
    double rain = 0.0;                                      // inches
    double windRun = 0.0;                                   // miles per day
    // By the switch: wet bulb and dry bulb (degrees F), the dew point (degrees F), the relative
    // humidity (%); 0 where the switch uses none.
    double humidityFirst = 0.0;
    double humiditySecond = 0.0;
};

// Reads the daily records of one weather file: the header's humidity switch, then one record per
// line, each value checked against the range the season can use.
class WeatherReader {
public:
    using WarningSink = std::function<void(std::string_view)>;

    // The records read, consecutive days from the first day asked for; complete is false when
    // the file cannot be opened or a day is missing (records then holds the days before the gap).
    struct Contents {
        std::vector<WeatherRecord> records;
        bool complete = false;
        int lastDay = 0; // the last day read, faulty records included; firstDay - 1 for none
    };

    // Reads the records from firstDay on (earlier ones are skipped) up to at most one record
    // beyond endDay. Throws InputError, naming displayName and the line, for a record that cannot
    // be read.
    static Contents read(const std::filesystem::path& path, const std::string& displayName,
                         int firstDay, int endDay, const WarningSink& warn);
    // The same, recording the problem of a record whose values cannot be used in problems and
    // going on with the next day (the faulty record is left out, its day counts as read).
    static Contents read(const std::filesystem::path& path, const std::string& displayName,
                         int firstDay, int endDay, const WarningSink& warn,
                         InputProblems& problems);

private:
    WeatherReader(const std::filesystem::path& path, const std::string& displayName);

    // Moves to the next line that holds a token; false at the end of the file.
    bool nextLine();
    // The current line's record for day, under the file's humidity switch.
    WeatherRecord record(int day, HumiditySwitch humidity) const;
    // The value at a position of the line, in the unit of the file.
    double number(std::size_t position, const char* what) const;
    // A value that the season uses, within what the file may hold.
    double ranged(std::size_t position, const char* what, double low, double high) const;
    // A temperature of the line, in degrees F.
    double temperature(std::size_t position, const char* what) const;

    std::ifstream in_;
    const std::string& displayName_;
    std::string line_;
    std::vector<std::string_view> tokens_;
    int lineNumber_ = 0;
};

} // namespace tavo
