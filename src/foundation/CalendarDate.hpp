#pragma once

#include <string>

namespace tavo {

// A day of a calendar year with its month, day of month and the printable date strings used in
// warnings, event listings and output files.
class CalendarDate {
public:
    CalendarDate(int dayOfYear, int year);

    // Moves to the next day, into the next year after its last day.
    void nextDay();

    static bool isLeapYear(int year);

    int dayOfYear() const { return dayOfYear_; }
    int year() const { return year_; }
    int month() const { return month_; }
    int dayOfMonth() const { return dayOfMonth_; }
    const std::string& yearText() const { return yearText_; }
    const std::string& monthName() const { return monthName_; }
    const std::string& dayText() const { return dayText_; }
    const std::string& longDate() const { return longDate_; }   // "January 5 1997 "
    const std::string& shortDate() const { return shortDate_; } // "01/05/97"

private:
    void rebuild();

    std::string yearText_;
    std::string monthName_;
    std::string dayText_;
    std::string longDate_;
    std::string shortDate_;
    int dayOfYear_;
    int year_;
    int dayOfMonth_ = 0;
    int month_ = 0;
};

} // namespace tavo
