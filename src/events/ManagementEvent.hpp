#pragma once

#include "events/EventKind.hpp"

#include <ostream>
#include <string>
#include <string_view>

namespace tavo {

class EventSchedule;

// A management event of the season: its kind, its day of year and the schedule that holds it.
// Each kind is built from its file's record and writes its own listing lines.
class ManagementEvent {
public:
    explicit ManagementEvent(const EventSchedule& schedule, EventKind kind = EventKind::Management);
    virtual ~ManagementEvent() = default;
    ManagementEvent(const ManagementEvent&) = delete;
    ManagementEvent& operator=(const ManagementEvent&) = delete;

    // Writes the event's listing lines.
    virtual void print(std::ostream& out) const;
    // Printable method name; one blank for an event without a method.
    virtual std::string_view methodName() const;

    EventKind kind() const { return kind_; }
    int day() const { return day_; } // day of year
    const EventSchedule& schedule() const { return *schedule_; }

protected:
    void setDay(int day) { day_ = day; }
    // The event's day as MM/DD/YY in the clock's year.
    std::string shortDate() const;

private:
    EventKind kind_;
    int day_ = 0;
    const EventSchedule* schedule_;
};

} // namespace tavo
