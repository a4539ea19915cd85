/*
 * Builds a cultivation event from one record of the cultivation file and prints it as one line of
 * the event listing, with the record's values neither checked nor converted.
 */
#include "events/CultivationEvent.hpp"

namespace tavo {

CultivationEvent::CultivationEvent(const EventSchedule& schedule, const CultivationRecord& record)
    : ManagementEvent(schedule, EventKind::Cultivation), method_(record.method),
      depth_(record.depth), hoeDistance_(record.hoeDistance) {
    setDay(record.day);
}

void CultivationEvent::print(std::ostream& out) const {
    out << shortDate() << " "
        << "cultivation"
        << "  method: " << method_ << "  hoe distance:" << hoeDistance_ << "  depth: " << depth_
        << "\n";
}

} // namespace tavo
