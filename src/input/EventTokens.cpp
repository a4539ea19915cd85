/*
 * Turns the tokens of event files into dates, codes, numbers and counts. A reader that meets a bad
 * token throws with a message built from the field and the record name, which recordName supplies.
 * Nothing is recorded here: the FieldReader running the call catches the error and decides whether
 * reading goes on.
 */
#include "input/EventTokens.hpp"

#include "foundation/Capacities.hpp"
#include "foundation/DateParser.hpp"

namespace tavo::event_tokens {

int readDate(TokenReader& input, const std::string& record) {
    const std::string expected = "the date of " + record;
    const std::string token = input.next(expected.c_str());
    const std::optional<int> day = parseDayOfYear(token);
    // fail leaves by throwing, so day holds a value at the return.
    if (!day)
        input.fail("expected the date of " + record + " (month/day[/year], at most " +
                   std::to_string(kDateTokenField) + " characters), found \"" + token + "\"");
    return *day;
}

char readCode(TokenReader& input, const char* field, const std::string& record) {
    const std::string expected = std::string("the ") + field + " of " + record;
    const std::string token = input.next(expected.c_str());
    const std::size_t apostrophe = token.find('\'');
    // The order matters: npos is tested first because npos + 1 wraps to 0, and the size before the
    // character is looked at. 'B' gives B; B, a lone apostrophe and '' are refused.
    if (apostrophe == std::string::npos || apostrophe + 1 >= token.size() ||
        token[apostrophe + 1] == '\'')
        input.fail("expected " + expected +
                   " (an apostrophe and a one-letter code, as 'B'), found \"" + token + "\"");
    return token[apostrophe + 1];
}

double readNumber(TokenReader& input, const char* field, const std::string& record, double low,
                  double high) {
    const std::string expected = std::string("the ") + field + " of " + record;
    return input.nextDouble(expected.c_str(), low, high);
}

int readCount(TokenReader& input, const char* kind) {
    const std::string expected = std::string("the number of ") + kind + " records";
    const int count = input.nextInt(expected.c_str());
    // Zero is valid and means no records.
    if (count < 0)
        input.fail("expected " + expected + " (0 or more), found " + std::to_string(count));
    return count;
}

std::string recordName(const char* kind, int record) {
    return std::string(kind) + " record " + std::to_string(record);
}

std::string unquoted(const std::string& token) {
    const std::size_t start = token.find_first_not_of('\'');
    if (start == std::string::npos)
        return {};
    // For 'H' start is 1 and end is 2, giving H; for a bare H there is no closing apostrophe and
    // the whole rest is taken.
    const std::size_t end = token.find('\'', start);
    return token.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string missingFileNotice(const char* kind, const std::string& name) {
    return std::string(kind) + " file \"" + name + "\" not found: no " + kind +
           " events in this run";
}

bool isPresent(const std::filesystem::path& path, const std::string& name) {
    // With the error code, a failed lookup counts as not present instead of throwing.
    std::error_code error;
    return !name.empty() && std::filesystem::exists(path, error);
}

} // namespace tavo::event_tokens
