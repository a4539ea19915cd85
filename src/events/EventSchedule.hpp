#pragma once

#include "events/ManagementCosts.hpp"
#include "events/ManagementEvent.hpp"
#include "foundation/Clock.hpp"
#include "foundation/Field.hpp"
#include "foundation/RunDirectory.hpp"
#include "foundation/WarningLog.hpp"
#include "input/IrrigationMethod.hpp"
#include "input/RunInputs.hpp"
#include "input/RunList.hpp"

#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tavo {

// Events in the order they are visited: by day, and within a day in the order read.
using EventList = std::deque<std::unique_ptr<ManagementEvent>>;

// What the schedule reads of its run: the event files, the season's days, the clock that names
// today, the field the spray amounts are spread over, where notices and warnings go.
struct EventSeason {
    const RunList& files;
    RunDirectory directory;
    const Clock& clock;
    const Field& field;
    int startDay = 0;
    int endDay = 0;
    double plantingDepth = 0.0; // cm
    std::ostream& diagnostics;
    WarningLog& warnings;
};

// The season's management events: takes the records of the fertilization, spray, irrigation and
// cultivation files, keeps the events not yet dispatched sorted by day, lists them in "events.txt"
// and hands out each day's events. Events taken off stay alive to the end of the run.
class EventSchedule {
public:
    // Takes the records of the four event files, sorts the events, drops those before the start
    // day, writes "events.txt" and sums the costs with the management values.
    EventSchedule(const EventSeason& season, const RunInputs& inputs);
    ~EventSchedule();
    EventSchedule(const EventSchedule&) = delete;
    EventSchedule& operator=(const EventSchedule&) = delete;

    // Moves the events of the clock's day from the season list to today's list, prints each into
    // listing (when there is one) and appends the line "day count" to "events.txt".
    // Returns whether the day has events.
    bool collectToday(std::ostream* listing);
    // Takes the first of today's events off today's list; nullptr when none is left.
    ManagementEvent* takeTodayEvent();
    // Forgets today's events as a new day begins (they stay alive).
    void clearToday();

    bool eventsToday() const { return eventsToday_; }
    // The season's irrigation method; None without a file or for a word that names none.
    IrrigationMethod irrigationMethod() const { return irrigationMethod_; }
    // The method's word as the irrigation file gives it, cut at blanks and apostrophes.
    const std::string& irrigationMethodWord() const { return irrigationMethodWord_; }
    // Today's events not yet taken, and the season's events not yet dispatched, by day.
    const EventList& todayEvents() const { return todayEvents_; }
    const EventList& seasonEvents() const { return seasonEvents_; }
    double plantingDepth() const { return season_.plantingDepth; } // cm
    double seasonNitrogen() const { return seasonNitrogen_; }      // g/cm2
    int cultivationCount() const { return cultivationCount_; }
    int fertilizationCount() const { return fertilizationCount_; }
    int irrigationCount() const { return irrigationCount_; }
    int irrigationValueCount() const { return irrigationValueCount_; }
    int sprayCount() const { return sprayCount_; }
    const ManagementCosts& costs() const { return *costs_; }
    const EventSeason& season() const { return season_; }
    // Whether the season dispatches the event: dated from the start day up to the end day.
    bool isApplied(const ManagementEvent& event) const;

private:
    // Whether the run has the event file; notes it on the diagnostics when it has none.
    bool isPresent(bool found, const std::string& name, const char* kind) const;
    void takeFertilization(const FertilizationFile& file);
    void takeSpray(const SprayFile& file);
    void takeIrrigation(const IrrigationFile& file);
    void takeCultivation(const CultivationFile& file);
    void sortByDay();
    void discardBeforeStart();
    void writeListing() const;

    bool eventsToday_ = false;
    IrrigationMethod irrigationMethod_ = IrrigationMethod::None;
    std::string irrigationMethodWord_;
    EventList todayEvents_;
    EventList seasonEvents_;
    double seasonNitrogen_ = 0.0; // g/cm2, applied from the start day to the end day
    int cultivationCount_ = 0;
    int fertilizationCount_ = 0;
    int irrigationCount_ = 0;
    int irrigationValueCount_ = 0;
    int sprayCount_ = 0;
    std::unique_ptr<ManagementCosts> costs_;
    EventSeason season_;
    // Events already dispatched; the day-event pointers of the simulation refer to them.
    std::vector<std::unique_ptr<ManagementEvent>> dispatchedEvents_;
};

} // namespace tavo
