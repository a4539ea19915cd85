#pragma once

#include "events/EventKind.hpp"
#include "foundation/ObjectList.hpp"

#include <ostream>
#include <string>
#include <string_view>

namespace tavo {

class EventSchedule;
class TokenReader;

// A management event of the season: its kind, its day of year and the schedule that read it.
// Each kind reads its own record and writes its own listing lines.
class ManagementEvent : public ListNode {
public:
    explicit ManagementEvent(const EventSchedule& schedule, EventKind kind = EventKind::Management);
    ~ManagementEvent() override = default;

    // Reads the event's record; record names it in error messages ("spray record 2").
    // Throws InputError for a missing or malformed value.
    virtual void read(TokenReader& input, const std::string& record);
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

    // Readers of the record fields, each naming the field and the record when it is malformed.
    static int readDate(TokenReader& input, const std::string& record);
    static char readCode(TokenReader& input, const char* field, const std::string& record);
    // A number from low to high, in the file's unit; InputError naming the record otherwise.
    static double readNumber(TokenReader& input, const char* field, const std::string& record,
                             double low, double high);
    static void skipRestOfLine(TokenReader& input);
    // The word of a token up to its first apostrophe after any leading ones: 'H', 'H and H all
    // give H; empty when the token holds nothing but apostrophes.
    static std::string unquoted(const std::string& token);

private:
    EventKind kind_;
    int day_ = 0;
    const EventSchedule* schedule_;
};

} // namespace tavo
