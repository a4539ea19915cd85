/*
 * Loads the input files of a run into one aggregate, opening each at the path its listed name
 * resolves to. Three member functions fill separate parts and share one problem list, and none of
 * them stops between files on a recorded problem. The collecting read calls them in turn on a
 * fresh object, and the throwing read wraps that one.
 */
#include "input/RunInputs.hpp"

#include "foundation/RunDirectory.hpp"

namespace tavo {

std::filesystem::path RunInputs::resolve(const std::filesystem::path& runDirectory,
                                         const std::string& fileName) {
    return RunDirectory(runDirectory).resolve(fileName);
}

void RunInputs::readEventFiles(const std::filesystem::path& runDirectory, const RunList& runList,
                               InputProblems& problems) {
    const auto in = [&](const std::string& name) { return resolve(runDirectory, name); };
    // The resolved path comes first; the second argument stays the name as the run list spells it.
    fertilization = FertilizationFile::read(in(runList.fertilizationFile()),
                                            runList.fertilizationFile(), problems);
    spray = SprayFile::read(in(runList.sprayFile()), runList.sprayFile(), problems);
    irrigation =
        IrrigationFile::read(in(runList.irrigationFile()), runList.irrigationFile(), problems);
    cultivation =
        CultivationFile::read(in(runList.cultivationFile()), runList.cultivationFile(), problems);
    management =
        ManagementValues::read(in(runList.managementFile()), runList.managementFile(), problems);
}

void RunInputs::readCultivar(const std::filesystem::path& runDirectory, const RunList& runList,
                             InputProblems& problems) {
    cultivar = CultivarFile::read(resolve(runDirectory, runList.cultivarFile()),
                                  runList.cultivarFile(), problems);
}

void RunInputs::readSoilFiles(const std::filesystem::path& runDirectory, const RunList& runList,
                              InputProblems& problems) {
    const auto in = [&](const std::string& name) { return resolve(runDirectory, name); };
    soilGrid = SoilGridFile::read(in(runList.soilGridFile()), runList.soilGridFile(), problems);
    soilLayers =
        SoilLayersFile::read(in(runList.soilLayersFile()), runList.soilLayersFile(), problems);
    soilNitrogen = SoilNitrogenFile::read(in(runList.soilNitrogenFile()),
                                          runList.soilNitrogenFile(), problems);
    // The one file here whose name is a constant of the code, so no run list name goes with it.
    soilOutput = SoilOutputControl::read(in(SoilOutputControl::kFileName), problems);
}

RunInputs RunInputs::read(const std::filesystem::path& runDirectory, const RunList& runList,
                          InputProblems& problems) {
    RunInputs inputs;
    // The order of the calls decides which problem the throwing read raises: with faults in both
    // the spray and the cultivar file, the spray file's comes first.
    inputs.readEventFiles(runDirectory, runList, problems);
    inputs.readCultivar(runDirectory, runList, problems);
    inputs.readSoilFiles(runDirectory, runList, problems);
    return inputs;
}

RunInputs RunInputs::read(const std::filesystem::path& runDirectory, const RunList& runList) {
    InputProblems problems;
    RunInputs inputs = read(runDirectory, runList, problems);
    // Checked after all the files are read, so the inputs are returned only when nothing was
    // recorded.
    problems.throwFirst();
    return inputs;
}

} // namespace tavo
