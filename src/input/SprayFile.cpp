#include "input/SprayFile.hpp"

#include "input/EventTokens.hpp"
#include "input/FieldReader.hpp"

#include <optional>

namespace tavo {

namespace {

constexpr double kMaxAmount = 1000.0; // oz a.i./acre
constexpr double kMaxCost = 100000.0; // $/acre

SprayRecord readRecord(TokenReader& input, const std::string& record) {
    using namespace event_tokens;
    SprayRecord r;
    r.day = readDate(input, record);
    r.methodCode = readCode(input, "method code", record);
    r.materialCode = readCode(input, "material code", record);
    r.amount = readNumber(input, "amount (oz a.i./acre)", record, 0.0, kMaxAmount);
    r.cost = readNumber(input, "cost ($/acre)", record, 0.0, kMaxCost);
    input.restOfLine();
    return r;
}

} // namespace

SprayFile SprayFile::read(const std::filesystem::path& path, const std::string& name) {
    InputProblems problems;
    SprayFile file = read(path, name, problems);
    problems.throwFirst();
    return file;
}

SprayFile SprayFile::read(const std::filesystem::path& path, const std::string& name,
                          InputProblems& problems) {
    SprayFile file;
    file.found = event_tokens::isPresent(path, name);
    std::optional<TokenReader> tokens;
    if (!file.found || !problems.attempt([&] { tokens.emplace(path, name); }))
        return file;
    TokenReader& input = *tokens;
    FieldReader field(input, problems);
    if (!field([&] { file.count = event_tokens::readCount(input, "spray"); }))
        return file;
    for (int n = 1; n <= file.count && !field.stopped(); ++n) {
        SprayRecord record;
        if (field([&] { record = readRecord(input, event_tokens::recordName("spray", n)); }))
            file.records.push_back(record);
        else
            input.restOfLine(); // the next record starts on the next line
    }
    return file;
}

} // namespace tavo
