#include "input/CultivationFile.hpp"

#include "foundation/Capacities.hpp"
#include "input/EventTokens.hpp"
#include "input/FieldReader.hpp"

#include <optional>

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
    if (token.size() > static_cast<std::size_t>(kCultivationMethodLength))
        input.fail("expected " + methodField + " (at most " +
                   std::to_string(kCultivationMethodLength) + " characters), found \"" + token +
                   "\"");
    // Written with or without apostrophes, as the other event files write their codes.
    r.method = unquoted(token);
    if (r.method.empty())
        input.fail("expected " + methodField + " (a word such as H or 'H'), found \"" + token +
                   "\"");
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
    CultivationFile file;
    file.found = event_tokens::isPresent(path, name);
    std::optional<TokenReader> tokens;
    if (!file.found || !problems.attempt([&] { tokens.emplace(path, name); }))
        return file;
    TokenReader& input = *tokens;
    FieldReader field(input, problems);
    if (!field([&] { file.count = event_tokens::readCount(input, "cultivation"); }))
        return file;
    for (int n = 1; n <= file.count && !field.stopped(); ++n) {
        CultivationRecord record;
        if (field([&] { record = readRecord(input, event_tokens::recordName("cultivation", n)); }))
            file.records.push_back(record);
        else
            input.restOfLine(); // the next record starts on the next line
    }
    return file;
}

} // namespace tavo
