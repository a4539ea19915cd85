/*
 * Merges the fertilization, spray, irrigation and cultivation records of a run into one queue
 * ordered by day and hands the events out as the season's clock reaches them. An event moves from
 * the season's queue to today's list in collectToday, and from there to the dispatched list
 * through takeTodayEvent or clearToday. The schedule owns it all the way, so a pointer given out
 * outlives the day. For each day, collectToday comes first, then takeTodayEvent until it returns
 * null. The listing file is started afresh at construction and extended by each collectToday.
 */
#include "events/EventSchedule.hpp"

#include "events/CultivationEvent.hpp"
#include "events/FertilizationEvent.hpp"
#include "events/IrrigationEvent.hpp"
#include "events/SprayEvent.hpp"
#include "foundation/InputError.hpp"
#include "foundation/OutputFile.hpp"
#include "input/EventTokens.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace tavo {

namespace {

constexpr const char* kListingFile = "events.txt";

} // namespace

// The order matters: discarding looks only at the front of the queue and so needs it sorted, the
// listing shows what is left after that, and the costs are built last because they are given this
// schedule.
EventSchedule::EventSchedule(const EventSeason& season, const RunInputs& inputs) : season_(season) {
    takeFertilization(inputs.fertilization);
    takeSpray(inputs.spray);
    takeIrrigation(inputs.irrigation);
    takeCultivation(inputs.cultivation);
    sortByDay();
    discardBeforeStart();
    writeListing();
    costs_ = std::make_unique<ManagementCosts>(*this, inputs.management);
}

EventSchedule::~EventSchedule() = default;

// A missing event file is no error: it leaves a notice in the diagnostics, and the caller returns
// without adding events or setting its count.
bool EventSchedule::isPresent(bool found, const std::string& name, const char* kind) const {
    if (!found)
        season_.diagnostics << "tavo: " << event_tokens::missingFileNotice(kind, name) << "\n";
    return found;
}

// Both the start day and the end day belong to the season.
bool EventSchedule::isApplied(const ManagementEvent& event) const {
    return event.day() >= season_.startDay && event.day() <= season_.endDay;
}

void EventSchedule::takeFertilization(const FertilizationFile& file) {
    if (!isPresent(file.found, season_.files.fertilizationFile(), "fertilization"))
        return;
    fertilizationCount_ = file.count;
    for (const FertilizationRecord& record : file.records) {
        auto event = std::make_unique<FertilizationEvent>(*this, record);
        // Only events within the season count towards the nitrogen total, though events after its
        // end are still queued. The percentages are of the amount: 200 with 10 % nitrate, 5 %
        // ammonium and 5 % organic nitrogen adds 200 * 20 / 100 = 40.
        if (isApplied(*event))
            seasonNitrogen_ += event->amount() *
                               (event->percentNitrate() + event->percentAmmonium() +
                                event->percentOrganicNitrogen()) /
                               100.0;
        seasonEvents_.push_back(std::move(event));
    }
}

void EventSchedule::takeSpray(const SprayFile& file) {
    if (!isPresent(file.found, season_.files.sprayFile(), "spray"))
        return;
    sprayCount_ = file.count;
    for (const SprayRecord& record : file.records)
        seasonEvents_.push_back(std::make_unique<SprayEvent>(*this, record));
}

void EventSchedule::takeIrrigation(const IrrigationFile& file) {
    if (!isPresent(file.found, season_.files.irrigationFile(), "irrigation"))
        return;
    irrigationMethodWord_ = file.methodWord;
    irrigationCount_ = file.count;
    irrigationValueCount_ = file.valueCount;
    // Without a valid method the records are dropped with a warning, but the method word and the
    // counts read from the file are already stored.
    if (file.method == IrrigationMethod::None) {
        season_.warnings.addWarning("irrigation method incorrectly defined");
        return;
    }
    irrigationMethod_ = file.method;
    for (const IrrigationRecord& record : file.records)
        seasonEvents_.push_back(std::make_unique<IrrigationEvent>(*this, record));
}

void EventSchedule::takeCultivation(const CultivationFile& file) {
    if (!isPresent(file.found, season_.files.cultivationFile(), "cultivation"))
        return;
    cultivationCount_ = file.count;
    for (const CultivationRecord& record : file.records)
        seasonEvents_.push_back(std::make_unique<CultivationEvent>(*this, record));
}

// Stable sort by day: an event moves ahead only past a later day, so the events of one day keep
// the order in which they were read (fertilization, spray, irrigation, cultivation; within a
// file, the record order).
void EventSchedule::sortByDay() {
    std::stable_sort(seasonEvents_.begin(), seasonEvents_.end(),
                     [](const auto& a, const auto& b) { return a->day() < b->day(); });
}

void EventSchedule::discardBeforeStart() {
    while (!seasonEvents_.empty() && seasonEvents_.front()->day() < season_.startDay)
        seasonEvents_.pop_front();
}

void EventSchedule::writeListing() const {
    const std::filesystem::path path = season_.directory.resolve(kListingFile);
    std::ofstream out(path, std::ios::trunc);
    if (!out)
        throwInputError(path.string(), 0, "cannot create the event listing");
    for (const auto& event : seasonEvents_) {
        event->print(out);
        out << event->day() << "\n\n";
    }
    OutputFile::close(out, kListingFile);
}

// Moves the events of the clock's day to today's list and tells whether there were any. The
// listing stream is optional; null skips the printing.
bool EventSchedule::collectToday(std::ostream* listing) {
    eventsToday_ = false;
    const int day = season_.clock.dayOfYear();
    // Only the front is compared, which suffices because the queue is sorted. The clock must
    // therefore stop at each event day: an event whose day has passed would stay in front and hold
    // back those behind it.
    while (!seasonEvents_.empty() && seasonEvents_.front()->day() == day) {
        eventsToday_ = true;
        todayEvents_.push_back(std::move(seasonEvents_.front()));
        seasonEvents_.pop_front();
        if (listing != nullptr)
            todayEvents_.back()->print(*listing);
    }
    std::ofstream out(season_.directory.resolve(kListingFile), std::ios::app);
    // Written on days without events too, with a count of 0. The count is the length of today's
    // list, so it includes events still there from an earlier call.
    out << day << " " << todayEvents_.size() << "\n";
    OutputFile::close(out, kListingFile);
    return eventsToday_;
}

// Hands out today's events in order, null when none is left. The caller must not delete the
// result: ownership passes to the dispatched list, and moving the owning pointer leaves the event
// at its address.
ManagementEvent* EventSchedule::takeTodayEvent() {
    if (todayEvents_.empty())
        return nullptr;
    dispatchedEvents_.push_back(std::move(todayEvents_.front()));
    todayEvents_.pop_front();
    return dispatchedEvents_.back().get();
}

void EventSchedule::clearToday() {
    // Today's list lets go of its events; they stay alive with the dispatched ones.
    for (auto& event : todayEvents_)
        dispatchedEvents_.push_back(std::move(event));
    todayEvents_.clear();
}

} // namespace tavo
