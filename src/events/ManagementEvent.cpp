/*
 * Supplies the defaults an event kind may override and the date text the kinds share.
 */
#include "events/ManagementEvent.hpp"

#include "events/EventSchedule.hpp"
#include "foundation/CalendarDate.hpp"

namespace tavo {

ManagementEvent::ManagementEvent(const EventSchedule& schedule, EventKind kind)
    : kind_(kind), schedule_(&schedule) {}

void ManagementEvent::print(std::ostream&) const {}

std::string_view ManagementEvent::methodName() const { return " "; }

// The event stores no year, so the clock's current one is used: day 166 in 1997 gives 06/15/97.
std::string ManagementEvent::shortDate() const {
    return CalendarDate(day_, schedule_->season().clock.date().year()).shortDate();
}

} // namespace tavo
