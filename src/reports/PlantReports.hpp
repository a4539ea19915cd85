#pragma once

#include "foundation/OutputFile.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace tavo {

class Plant;
class ReportEnvironment;

// The plant's text output: the hourly water record, the daily plant, carbon, nitrogen and
// growth records, the daily table with the day's errors, the season summary (which also
// receives the management events as they are dispatched and the warnings at the end) and the
// season line.
class PlantReports {
public:
    // Opens every output file and writes the headers. Throws InputError naming a file that
    // cannot be opened.
    PlantReports(ReportEnvironment& environment, const Plant& plant);
    ~PlantReports();
    PlantReports(const PlantReports&) = delete;
    PlantReports& operator=(const PlantReports&) = delete;

    // One water file line, after the plant's hourly step.
    void hourlyRecord();
    // After the plant's daily step: the plant, water, nitrogen and carbon lines, the daily
    // table row with the day's errors, and the day file line.
    void dailyRecord();
    // After the main loop: the season summary and the season line; then closes every file.
    void finish();

    // The season summary, which also lists the management events as they are dispatched.
    std::ostream& eventListing() { return summaryFile_; }

    int day() const { return day_; }
    int tableLines() const { return tableLines_; }
    double evapotranspiration() const { return evapotranspiration_; } // inches

private:
    // Opens one stream for writing, truncating it; throws InputError when it cannot.
    void open(std::ofstream& stream, const std::string& name, const char* role);

    void writeTableContents();
    void writeTableHeader();
    void writeSummaryHeader();
    void writePlantHeader();
    void writeWaterHeader();
    void writeNitrogenHeader();
    void writeCarbonHeader();

    void writePlantLine();
    void writeWaterLine();
    void writeNitrogenLine();
    void writeCarbonLine();
    void writeTableRow();
    void writeDayLine();

    void writeSeasonSummary();
    void writeSeasonLine();
    void checkFiles();
    void closeFiles();

    std::ofstream dayFile_;
    std::ofstream plantFile_;
    std::ofstream carbonFile_;
    std::ofstream waterFile_;
    std::ofstream nitrogenFile_;
    std::ofstream seasonLineFile_;
    std::ofstream summaryFile_;
    ReportEnvironment& environment_; // not owned
    const Plant& plant_;             // not owned
    OutputFile tableFile_;
    int day_ = 0;                     // the clock's day of year at the last record
    int tableLines_ = 0;              // daily table rows since its last header
    double evapotranspiration_ = 0.0; // inches, season water transpired + evaporated
};

} // namespace tavo
