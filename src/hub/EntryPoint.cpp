/*
 * Runs a season and translates the way it ended into one message and an exit status. The window is
 * looked up before the simulation is built, and the season runs only if construction left a result
 * of 0. A thrown error returns its status at once and posts nothing; otherwise the result is
 * posted to the window, if one was found, even when it is not 0.
 */
#include "hub/EntryPoint.hpp"

#include "foundation/InputError.hpp"
#include "foundation/ModelStop.hpp"
#include "hub/RunStopped.hpp"
#include "hub/Simulation.hpp"
#include "hub/StopSignal.hpp"

#include <cstdio>

namespace tavo {

namespace {

// The soil time lines are printed before any message that follows them.
void flushConsole(const RunStreams& streams) {
    // The null test matters: fflush on a null pointer would flush every open output stream.
    if (streams.console)
        std::fflush(streams.console);
}

} // namespace

int EntryPoint::run(const std::filesystem::path& runDirectory, FrontEnd& frontEnd,
                    std::ostream& err, const RunStreams& streams) {
    const std::optional<FrontEnd::WindowHandle> window =
        frontEnd.findWindow(FrontEnd::kWindowTitle);
    int result = 0;
    int status = kExitOk;
    try {
        auto simulation = std::make_unique<Simulation>(runDirectory, streams);
        result = simulation->result();
        if (result == 0)
            result = simulation->runSeason();
        simulation.reset();
    } catch (const InputError& error) {
        // An OutputError lands here too, being derived from InputError.
        flushConsole(streams);
        err << "tavo: " << error.what() << "\n";
        return kExitInputError;
    } catch (const RunStopped& stopped) {
        flushConsole(streams);
        err << "tavo: " << stopped.what() << "\n";
        return StopSignal::exitStatus(stopped.signal());
    } catch (const ModelStop& stop) {
        flushConsole(streams);
        err << "tavo: " << stop.what() << "\n";
        return stop.exitStatus();
    } catch (const std::exception& error) {
        // This handler has to stay last, because InputError and ModelStop also derive from
        // std::exception.
        flushConsole(streams);
        err << "tavo: internal error: " << error.what() << "\n";
        return kExitUnexpected;
    }
    flushConsole(streams);
    if (window)
        frontEnd.postMessage(*window, FrontEnd::kRunFinishedMessage, 0, result);
    // A result of 25601 is 100 * 256 + 1: day 100 is the first one missing, in file 1.
    if (result != 0) {
        // Without a front end the result code would otherwise go unseen.
        err << "tavo: the season was not simulated: result code " << result
            << " (a gap in the weather files: first missing day = " << result / 256 << ", file "
            << result % 256 << ")\n";
        status = kExitRunResult;
    }
    return status;
}

} // namespace tavo
