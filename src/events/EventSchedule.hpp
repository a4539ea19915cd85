#pragma once

#include "events/ManagementCosts.hpp"
#include "events/ManagementEvent.hpp"
#include "foundation/ObjectList.hpp"
#include "input/RunInputs.hpp"

#include <memory>
#include <ostream>
#include <string>

namespace tavo {

class Simulation;

// The season's management events: reads the fertilization, spray, irrigation and cultivation
// files, keeps the events not yet dispatched sorted by day, lists them in "events.txt" and hands
// out each day's events. Events taken off stay alive to the end of the run.
class EventSchedule {
public:
    // Takes the records of the four event files, sorts the events, drops those before the start
    // day, writes "events.txt" and sums the costs with the management values.
    EventSchedule(Simulation& simulation, double plantingDepth, const RunInputs& inputs);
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
    const std::string& irrigationMethod() const { return irrigationMethod_; }
    const ObjectList& todayEvents() const { return todayEvents_; }
    const ObjectList& seasonEvents() const { return seasonEvents_; }
    double plantingDepth() const { return plantingDepth_; }       // cm
    double seasonNitrogen() const { return seasonNitrogen_; }     // g/cm2
    double seasonIrrigation() const { return seasonIrrigation_; } // cm
    int cultivationCount() const { return cultivationCount_; }
    int fertilizationCount() const { return fertilizationCount_; }
    int irrigationCount() const { return irrigationCount_; }
    int irrigationValueCount() const { return irrigationValueCount_; }
    int sprayCount() const { return sprayCount_; }
    const ManagementCosts& costs() const { return *costs_; }
    const Simulation& simulation() const { return *simulation_; }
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
    std::string irrigationMethod_;
    ObjectList todayEvents_;
    ObjectList seasonEvents_;
    double plantingDepth_;          // cm
    double seasonNitrogen_ = 0.0;   // g/cm2, applied from the start day to the end day
    double seasonIrrigation_ = 0.0; // cm, applied from the start day to the end day
    int cultivationCount_ = 0;
    int fertilizationCount_ = 0;
    int irrigationCount_ = 0;
    int irrigationValueCount_ = 0;
    int sprayCount_ = 0;
    std::unique_ptr<ManagementCosts> costs_;
    Simulation* simulation_;
    // Events already dispatched; the day-event pointers of the simulation refer to them.
    ObjectList dispatchedEvents_;
};

} // namespace tavo
