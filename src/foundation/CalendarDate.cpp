#include "foundation/CalendarDate.hpp"

#include <array>
#include <cstdio>

namespace tavo {

namespace {

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// Last day of year of each month in a common year; a leap year adds one from February on.
constexpr std::array<int, 12> kMonthEnds = {31,  59,  90,  120, 151, 181,
                                            212, 243, 273, 304, 334, 365};

std::string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace

CalendarDate::CalendarDate(int dayOfYear, int year) : dayOfYear_(dayOfYear), year_(year) {
    rebuild();
}

// Gregorian: every fourth year, but of the century years only those divisible by 400.
bool CalendarDate::isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

void CalendarDate::nextDay() {
    const int lastDay = 365 + (isLeapYear(year_) ? 1 : 0);
    if (dayOfYear_ == lastDay) {
        dayOfYear_ = 1;
        ++year_;
    } else {
        ++dayOfYear_;
    }
    rebuild();
}

void CalendarDate::rebuild() {
    const int leap = isLeapYear(year_) ? 1 : 0;
    month_ = 12;
    int monthStart = kMonthEnds[10] + leap;
    for (int m = 0; m < 12; ++m) {
        const int end = kMonthEnds[m] + (m >= 1 ? leap : 0);
        if (end >= dayOfYear_) {
            month_ = m + 1;
            monthStart = m == 0 ? 0 : kMonthEnds[m - 1] + (m - 1 >= 1 ? leap : 0);
            break;
        }
    }
    dayOfMonth_ = dayOfYear_ - monthStart;

    yearText_ = std::to_string(year_);
    monthName_ = kMonthNames[month_ - 1];
    dayText_ = std::to_string(dayOfMonth_);
    longDate_ = monthName_ + " " + dayText_ + " " + yearText_ + " ";
    // The last two digits of the year (year - 1900 before 2000, year - 2000 up to 2099).
    const int shortYear = (year_ % 100 + 100) % 100;
    shortDate_ = twoDigits(month_) + "/" + twoDigits(dayOfMonth_) + "/" + twoDigits(shortYear);
}

} // namespace tavo
