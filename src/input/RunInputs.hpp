#pragma once

#include "input/CultivarFile.hpp"
#include "input/CultivationFile.hpp"
#include "input/FertilizationFile.hpp"
#include "input/InputProblems.hpp"
#include "input/IrrigationFile.hpp"
#include "input/ManagementValues.hpp"
#include "input/RunList.hpp"
#include "input/SoilGridFile.hpp"
#include "input/SoilLayersFile.hpp"
#include "input/SoilNitrogenFile.hpp"
#include "input/SoilOutputControl.hpp"
#include "input/SprayFile.hpp"

#include <filesystem>
#include <string>

namespace tavo {

// The records of the input files a run list names, apart from the run parameters and the
// weather files, and of "tout.txt".
struct RunInputs {
    FertilizationFile fertilization;
    SprayFile spray;
    IrrigationFile irrigation;
    CultivationFile cultivation;
    ManagementValues management;
    CultivarFile cultivar;
    SoilGridFile soilGrid;
    SoilLayersFile soilLayers;
    SoilNitrogenFile soilNitrogen;
    SoilOutputControl soilOutput;

    // A file name of the run placed in runDirectory (absolute names stay as they are).
    static std::filesystem::path resolve(const std::filesystem::path& runDirectory,
                                         const std::string& fileName);

    // Read the files of one model each, recording every problem in problems: the four event
    // files and the management values; the cultivar; the soil grid, layers and nitrogen files
    // and "tout.txt".
    void readEventFiles(const std::filesystem::path& runDirectory, const RunList& runList,
                        InputProblems& problems);
    void readCultivar(const std::filesystem::path& runDirectory, const RunList& runList,
                      InputProblems& problems);
    void readSoilFiles(const std::filesystem::path& runDirectory, const RunList& runList,
                       InputProblems& problems);

    // Reads every file, in the order a season uses them (the event files, the cultivar, the soil
    // files), recording each problem in problems.
    static RunInputs read(const std::filesystem::path& runDirectory, const RunList& runList,
                          InputProblems& problems);
    // The same; throws the first problem as InputError.
    static RunInputs read(const std::filesystem::path& runDirectory, const RunList& runList);
};

} // namespace tavo
