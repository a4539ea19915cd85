#pragma once

#include <optional>
#include <string_view>

namespace tavo {

// Day of year of a month/day[/year] token of the input files, counted in a common year whatever
// the year field says (6/15 and 6/15/96 are both 166). Apostrophes and slashes separate the
// fields. nullopt when the token is longer than a date field or not a valid month and day.
std::optional<int> parseDayOfYear(std::string_view token);

} // namespace tavo
