#include "events/ManagementEvent.hpp"

#include "events/EventSchedule.hpp"
#include "foundation/CalendarDate.hpp"
#include "foundation/Capacities.hpp"
#include "foundation/DateParser.hpp"
#include "foundation/TokenReader.hpp"

namespace tavo {

ManagementEvent::ManagementEvent(const EventSchedule& schedule, EventKind kind)
    : kind_(kind), schedule_(&schedule) {}

void ManagementEvent::read(TokenReader&, const std::string&) {}

void ManagementEvent::print(std::ostream&) const {}

std::string_view ManagementEvent::methodName() const { return " "; }

std::string ManagementEvent::shortDate() const {
    return CalendarDate(day_, schedule_->season().clock.date().year()).shortDate();
}

int ManagementEvent::readDate(TokenReader& input, const std::string& record) {
    const std::string expected = "the date of " + record;
    const std::string token = input.next(expected.c_str());
    const std::optional<int> day = parseDayOfYear(token);
    if (!day)
        input.fail("expected the date of " + record + " (month/day[/year], at most " +
                   std::to_string(kDateTokenField) + " characters), found \"" + token + "\"");
    return *day;
}

char ManagementEvent::readCode(TokenReader& input, const char* field, const std::string& record) {
    const std::string expected = std::string("the ") + field + " of " + record;
    const std::string token = input.next(expected.c_str());
    // The code is the character after the first apostrophe: 'B' and 'B both give B.
    const std::size_t apostrophe = token.find('\'');
    if (apostrophe == std::string::npos || apostrophe + 1 >= token.size() ||
        token[apostrophe + 1] == '\'')
        input.fail("expected " + expected +
                   " (an apostrophe and a one-letter code, as 'B'), found \"" + token + "\"");
    return token[apostrophe + 1];
}

double ManagementEvent::readNumber(TokenReader& input, const char* field, const std::string& record,
                                   double low, double high) {
    const std::string expected = std::string("the ") + field + " of " + record;
    return input.nextDouble(expected.c_str(), low, high);
}

void ManagementEvent::skipRestOfLine(TokenReader& input) { input.restOfLine(); }

std::string ManagementEvent::unquoted(const std::string& token) {
    const std::size_t start = token.find_first_not_of('\'');
    if (start == std::string::npos)
        return {};
    const std::size_t end = token.find('\'', start);
    return token.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace tavo
