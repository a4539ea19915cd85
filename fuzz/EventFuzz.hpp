#pragma once

#include "FuzzRun.hpp"
#include "events/EventSchedule.hpp"
#include "hub/Simulation.hpp"
#include "input/RunInputs.hpp"

#include <filesystem>
#include <memory>
#include <sstream>

namespace tavo::fuzz {

// Reads the event files and the management values file of the example run, one of them being
// the fuzzing input, and builds a fresh event schedule of a simulation built once from the
// example from their records.
inline int readEvents(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const auto& run = ExampleRun::instance();
    static const auto owned = std::make_unique<Simulation>(run.path());
    Simulation& simulation = *owned;
    run.write(name, data, size);
    const int result = acceptOrReject([&] {
        RunInputs inputs;
        InputProblems problems;
        inputs.readEventFiles(run.path(), simulation.runList(), problems);
        problems.throwFirst();
        const EventSeason season{
            simulation.runList(),       RunDirectory(run.path()), simulation.clock(),
            simulation.field(),         simulation.startDay(),    simulation.endDay(),
            simulation.plantingDepth(), simulation.diagnostics(), simulation};
        std::make_unique<EventSchedule>(season, inputs);
    });
    // Warnings of the schedule pile up in the simulation and its warnings file: drop them.
    std::ostringstream dropped;
    simulation.writeWarnings(dropped);
    std::error_code ignored;
    std::filesystem::resize_file(simulation.resolve(simulation.runList().warningsFile()), 0,
                                 ignored);
    return result;
}

} // namespace tavo::fuzz
