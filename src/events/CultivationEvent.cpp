#include "events/CultivationEvent.hpp"

#include "foundation/Capacities.hpp"
#include "foundation/TokenReader.hpp"

namespace tavo {

namespace {

constexpr double kMaxPlacement = 1000.0; // hoe distance and depth, as read, either sign

} // namespace

CultivationEvent::CultivationEvent(const EventSchedule& schedule)
    : ManagementEvent(schedule, EventKind::Cultivation) {}

void CultivationEvent::read(TokenReader& input, const std::string& record) {
    const std::string dayField = "the day of year of " + record;
    setDay(input.nextInt(dayField.c_str()));
    const std::string methodField = "the method of " + record;
    const std::string token = input.next(methodField.c_str());
    if (token.size() > static_cast<std::size_t>(kCultivationMethodLength))
        input.fail("expected " + methodField + " (at most " +
                   std::to_string(kCultivationMethodLength) + " characters), found \"" + token +
                   "\"");
    // Written with or without apostrophes, as the other event files write their codes.
    method_ = unquoted(token);
    if (method_.empty())
        input.fail("expected " + methodField + " (a word such as H or 'H'), found \"" + token +
                   "\"");
    if (method_ == "H") {
        hoeDistance_ = readNumber(input, "hoe distance", record, -kMaxPlacement, kMaxPlacement);
        depth_ = readNumber(input, "depth", record, -kMaxPlacement, kMaxPlacement);
    }
}

void CultivationEvent::print(std::ostream& out) const {
    out << shortDate() << " "
        << "cultivation"
        << "  method: " << method_ << "  hoe distance:" << hoeDistance_ << "  depth: " << depth_
        << "\n";
}

} // namespace tavo
