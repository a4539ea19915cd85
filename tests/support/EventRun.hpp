#pragma once

#include "events/EventSchedule.hpp"

#include "events/EventSchedule.hpp"
#include "hub/Simulation.hpp"
#include "support/RunDirectory.hpp"

#include <memory>
#include <string>

namespace tavo::test {

// A run directory for the management events: the run list, a 1997 season from April 15 (day
// 105) to April 20 (day 110) with one-hour steps and emergence after the end, and a management
// values file and a cultivar. Event files are written by each test under the names of runListText.
class EventRun {
public:
    static constexpr const char* kParameters =
        "1997 38 3.5 0 1.5 33 330 70 4/15/97 12/1/97 4/20/97 1 0\n";
    // The warning of a run of kParameters once it is built: the notice of the bare-soil season.
    static constexpr const char* kBareSoilWarning =
        "April 15    the emergence day 335 is outside the season (days 105 to 110): the crop does "
        "not emerge and the soil is simulated bare\n";
    // The same season ending on December 1 (day 335), for records dated after April 20 that the
    // season must apply; meant to be built, not run.
    static constexpr const char* kLongSeasonParameters =
        "1997 38 3.5 0 1.5 33 330 70 4/15/97 12/1/97 12/1/97 1 0\n";

    explicit EventRun(const std::string& parameters = kParameters) {
        dir.write("Run.dat", runListText());
        dir.write("run.par", parameters);
        dir.write("manage.val", "12.5 7.25 0.65\n");
        dir.write("weather.wth", weatherText());
        dir.write("cultivar.cul", cultivarText());
        writeSoilFiles(dir);
    }

    void write(const std::string& name, const std::string& contents) const {
        dir.write(name, contents);
    }
    std::string read(const std::string& name) const { return dir.read(name); }
    std::unique_ptr<Simulation> build() const { return std::make_unique<Simulation>(dir.path()); }

    RunDirectory dir;
};

// The event at a 1-based position of a list of events, as its kind.
template <class Event> const Event& eventAt(const EventList& events, int position) {
    return static_cast<const Event&>(*events.at(static_cast<std::size_t>(position - 1)));
}

} // namespace tavo::test
