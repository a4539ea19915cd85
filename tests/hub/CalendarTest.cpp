/*
 * Checks the calendar arithmetic from three sides: a day number and year turned into a month, day
 * and text, a clock whose hourly steps turn the day, and date text parsed back to a day number.
 * CalendarDate follows the leap years of its year, while parseDayOfYear counts in a common year
 * whatever year the text gives. The two therefore disagree by one day after February of a leap
 * year.
 */
#include "foundation/CalendarDate.hpp"
#include "foundation/Clock.hpp"
#include "foundation/DateParser.hpp"

#include <gtest/gtest.h>

namespace tavo {
namespace {

// One day number and year with the expected results; the long date ends in a space, which is part
// of the expected text.
struct DateCase {
    int dayOfYear;
    int year;
    int month;
    int dayOfMonth;
    const char* shortDate;
    const char* longDate;
};
class CalendarDates : public testing::TestWithParam<DateCase> {};
TEST_P(CalendarDates, DerivesMonthDayAndStrings) {
    const auto& c = GetParam();
    const CalendarDate date(c.dayOfYear, c.year);
    EXPECT_EQ(date.month(), c.month);
    EXPECT_EQ(date.dayOfMonth(), c.dayOfMonth);
    EXPECT_EQ(date.shortDate(), c.shortDate);
    EXPECT_EQ(date.longDate(), c.longDate);
}
// Day 60 separates the leap rules: it is February 29 in 1996, 2000 and 2400 but March 1 in 1997
// and 2100. The short date keeps two digits of the year, so 2000, 2100 and 2400 all end in 00.
INSTANTIATE_TEST_SUITE_P(
    Calendar, CalendarDates,
    testing::Values(DateCase{5, 2001, 1, 5, "01/05/01", "January 5 2001 "},
                    DateCase{310, 1997, 11, 6, "11/06/97", "November 6 1997 "},
                    DateCase{60, 1996, 2, 29, "02/29/96", "February 29 1996 "},
                    DateCase{32, 1996, 2, 1, "02/01/96", "February 1 1996 "},
                    DateCase{61, 1996, 3, 1, "03/01/96", "March 1 1996 "},
                    DateCase{60, 1997, 3, 1, "03/01/97", "March 1 1997 "},
                    DateCase{31, 2012, 1, 31, "01/31/12", "January 31 2012 "},
                    DateCase{366, 2012, 12, 31, "12/31/12", "December 31 2012 "},
                    DateCase{365, 1999, 12, 31, "12/31/99", "December 31 1999 "},
                    // Gregorian century years: 2000 is a leap year, 2100 is not.
                    DateCase{60, 2000, 2, 29, "02/29/00", "February 29 2000 "},
                    DateCase{60, 2100, 3, 1, "03/01/00", "March 1 2100 "},
                    DateCase{365, 2100, 12, 31, "12/31/00", "December 31 2100 "},
                    DateCase{60, 2400, 2, 29, "02/29/00", "February 29 2400 "}));

TEST(CalendarDate, NextDayTurnsTheYear) {
    CalendarDate common(365, 1997);
    common.nextDay();
    EXPECT_EQ(common.dayOfYear(), 1);
    EXPECT_EQ(common.year(), 1998);
    EXPECT_EQ(common.longDate(), "January 1 1998 ");

    // Day 365 is not the last of a leap year, so the year may turn only on the second call.
    CalendarDate leap(365, 1996);
    leap.nextDay();
    EXPECT_EQ(leap.dayOfYear(), 366);
    EXPECT_EQ(leap.year(), 1996);
    leap.nextDay();
    EXPECT_EQ(leap.dayOfYear(), 1);
    EXPECT_EQ(leap.year(), 1997);

    // 2100 is divisible by 4 but has 365 days, so a plain divide-by-four rule would give day 366
    // here.
    CalendarDate century(365, 2100);
    century.nextDay();
    EXPECT_EQ(century.dayOfYear(), 1);
    EXPECT_EQ(century.year(), 2101);
}

TEST(Clock, OneHourStepTurnsTheDayOnceIn24Steps) {
    Clock clock(100, 2001, 1.0);
    EXPECT_EQ(clock.stepsPerDay(), 24.0);
    int newDays = 0;
    // The first 23 steps must all report no new day; the 24th, checked below, returns true and
    // sets the hour back to 0.
    for (int step = 0; step < 23; ++step)
        newDays += clock.advance() ? 1 : 0;
    EXPECT_EQ(newDays, 0);
    EXPECT_EQ(clock.hour(), 23.0);
    EXPECT_TRUE(clock.advance());
    EXPECT_EQ(clock.dayOfYear(), 101);
    EXPECT_EQ(clock.hour(), 0.0);
}

TEST(Clock, CarriesNoRemainderIntoTheNextDay) {
    Clock clock(10, 2001, 5.0);
    for (int step = 0; step < 4; ++step)
        EXPECT_FALSE(clock.advance());
    // The fifth step reaches 25 hours, and the hour restarts at 0 rather than 1, so each day takes
    // the same number of steps.
    EXPECT_TRUE(clock.advance()); // 25 hours
    EXPECT_EQ(clock.hour(), 0.0);
    EXPECT_EQ(clock.dayOfYear(), 11);
}

// An empty dayOfYear means the token must be refused.
struct ParseCase {
    const char* token;
    std::optional<int> dayOfYear;
};
class DateTokens : public testing::TestWithParam<ParseCase> {};
TEST_P(DateTokens, GiveDayOfCommonYearOrNothing) {
    EXPECT_EQ(parseDayOfYear(GetParam().token), GetParam().dayOfYear) << GetParam().token;
}
// 6/15/96 gives 151 + 15 = 166, though it is day 167 of the leap year 1996. 2/29 is accepted as 31
// + 29 = 60, the same number as 3/1, while 2/30 is refused. Apostrophes around a date are ignored.
INSTANTIATE_TEST_SUITE_P(
    Calendar, DateTokens,
    testing::Values(ParseCase{"6/15", 166}, ParseCase{"6/15/96", 166}, ParseCase{"3/1", 60},
                    ParseCase{"3/1/2000", 60}, ParseCase{"'4/20/01'", 110}, ParseCase{"1/1", 1},
                    ParseCase{"12/31/99", 365}, ParseCase{"2/29", 60},
                    ParseCase{"13/1", std::nullopt}, ParseCase{"0/5", std::nullopt},
                    ParseCase{"4/31", std::nullopt}, ParseCase{"2/30", std::nullopt},
                    ParseCase{"6", std::nullopt}, ParseCase{"6/x", std::nullopt},
                    ParseCase{"", std::nullopt}, ParseCase{"6/15/96/1", std::nullopt},
                    ParseCase{"006/0015/1996", std::nullopt}));

} // namespace
} // namespace tavo
