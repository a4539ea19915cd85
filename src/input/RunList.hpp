#pragma once

#include "foundation/Capacities.hpp"

#include <array>
#include <filesystem>
#include <string>

namespace tavo {

// The run list "Run.dat": seventeen file names, one per line, and the five output names derived
// from the daily table's name.
class RunList {
public:
    // Reads the seventeen lines; throws InputError for a missing file, a short file or a name that
    // does not fit its field.
    static RunList read(const std::filesystem::path& path, const std::string& displayName);
    // Builds a run list from names already in hand (blank names for the missing ones).
    explicit RunList(const std::array<std::string, kRunListLines>& lines);

    const std::string& line(int number) const {
        return lines_[static_cast<std::size_t>(number - 1)];
    }

    const std::string& weatherFile() const { return line(1); }
    const std::string& secondWeatherFile() const { return line(2); }
    const std::string& parameterFile() const { return line(3); }
    const std::string& soilNitrogenFile() const { return line(4); }
    const std::string& soilLayersFile() const { return line(5); }
    const std::string& cultivarFile() const { return line(6); }
    const std::string& fertilizationFile() const { return line(7); }
    const std::string& sprayFile() const { return line(8); }
    const std::string& irrigationFile() const { return line(9); }
    const std::string& cultivationFile() const { return line(10); }
    const std::string& soilGridFile() const { return line(11); }
    const std::string& managementFile() const { return line(12); }
    const std::string& line13File() const { return line(13); }
    const std::string& plantOutputFile() const { return line(14); }
    const std::string& dailyTableFile() const { return line(15); }
    const std::string& seasonSummaryFile() const { return line(16); }
    const std::string& seasonLineFile() const { return line(17); }

    const std::string& plantFile() const { return plantFile_; }       // base + "plt"
    const std::string& carbonFile() const { return carbonFile_; }     // base + "car"
    const std::string& nitrogenFile() const { return nitrogenFile_; } // base + "nit"
    const std::string& waterFile() const { return waterFile_; }       // base + "wtr"
    const std::string& warningsFile() const { return warningsFile_; } // base + "wrn"

    // Base name of a file name as the season summary prints it: after the last backslash (or
    // slash, for Linux paths),
    // before the last point. Empty when the name has no point.
    static std::string baseName(const std::string& fileName);

private:
    std::array<std::string, kRunListLines> lines_;
    std::string plantFile_, carbonFile_, nitrogenFile_, waterFile_, warningsFile_;
};

} // namespace tavo
