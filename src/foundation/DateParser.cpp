/*
 * Splits a date token into fields, checks them and adds the day to the days before its month. A
 * failed check ends the parse with nullopt, so a returned day lies between 1 and 365.
 */
#include "foundation/DateParser.hpp"

#include "foundation/Capacities.hpp"
#include "foundation/TokenReader.hpp"

#include <array>
#include <string>
#include <vector>

namespace tavo {

namespace {

constexpr std::array<int, 12> kDaysBeforeMonth = {0,   31,  59,  90,  120, 151,
                                                  181, 212, 243, 273, 304, 334};
// February may say 29: the day count of a common year then reaches March 1.
constexpr std::array<int, 12> kDaysInMonth = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

} // namespace

std::optional<int> parseDayOfYear(std::string_view token) {
    if (token.size() > static_cast<std::size_t>(kDateTokenField))
        return std::nullopt;
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // Start may equal the size after a trailing separator; substr then yields an empty field and
    // the loop ends.
    while (start <= token.size()) {
        const std::size_t end = token.find_first_of("'/", start);
        const std::string_view field = token.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Empty fields are dropped, so quotes around a token or doubled separators do not count as
        // fields: '6/15' gives just 6 and 15.
        if (!field.empty())
            fields.push_back(field);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    if (fields.size() < 2 || fields.size() > 3)
        return std::nullopt;
    const std::optional<int> month = parseInt(fields[0]);
    const std::optional<int> day = parseInt(fields[1]);
    if (!month || !day || *month < 1 || *month > 12)
        return std::nullopt;
    if (*day < 1 || *day > kDaysInMonth[*month - 1])
        return std::nullopt;
    // The year must be a number when given, though its value is not used.
    if (fields.size() == 3 && !parseInt(fields[2]))
        return std::nullopt;
    // For 12/31 this is 334 + 31 = 365.
    return kDaysBeforeMonth[*month - 1] + *day;
}

} // namespace tavo
