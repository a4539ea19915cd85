/*
 * Reads cultivation records by handing readRecord to the shared readCountedRecords, which handles
 * the count, the loop and the recording of problems. readRecord takes the fields of one record and
 * throws at the first faulty one, so no half-read record is kept. After a good record nothing
 * skips to the end of the line: the next record starts at the next token.
 */
#include "input/CultivationFile.hpp"

#include "foundation/Capacities.hpp"
#include "input/EventTokens.hpp"

namespace tavo {

namespace {

constexpr double kMaxPlacement = 1000.0; // hoe distance and depth, as read, either sign

CultivationRecord readRecord(TokenReader& input, const std::string& record) {
    using namespace event_tokens;
    CultivationRecord r;
    const std::string dayField = "the day of year of " + record;
    r.day = input.nextInt(dayField.c_str());
    const std::string methodField = "the method of " + record;
    const std::string token = input.next(methodField.c_str());
    // The length is checked before the apostrophes are removed, so 'H' counts as 3 characters.
    if (token.size() > static_cast<std::size_t>(kCultivationMethodLength))
        input.fail("expected " + methodField + " (at most " +
                   std::to_string(kCultivationMethodLength) + " characters), found \"" + token +
                   "\"");
    // Written with or without apostrophes, as the other event files write their codes.
    r.method = unquoted(token);
    // A token of apostrophes alone can pass the length check but leaves no method.
    if (r.method.empty())
        input.fail("expected " + methodField + " (a word such as H or 'H'), found \"" + token +
                   "\"");
    // Any other method takes no further tokens, and its distance and depth stay 0.
    if (r.method == "H") {
        r.hoeDistance = readNumber(input, "hoe distance", record, -kMaxPlacement, kMaxPlacement);
        r.depth = readNumber(input, "depth", record, -kMaxPlacement, kMaxPlacement);
    }
    return r;
}

} // namespace

CultivationFile CultivationFile::read(const std::filesystem::path& path, const std::string& name) {
    InputProblems problems;
    CultivationFile file = read(path, name, problems);
    problems.throwFirst();
    return file;
}

CultivationFile CultivationFile::read(const std::filesystem::path& path, const std::string& name,
                                      InputProblems& problems) {
    return event_tokens::readCountedRecords<CultivationFile>(path, name, "cultivation", problems,
                                                             readRecord);
}

} // namespace tavo
