/*
 * Reads the spray records by handing readRecord to the shared readCountedRecords, with problems
 * collected in InputProblems.
 */
#include "input/SprayFile.hpp"

#include "input/EventTokens.hpp"

namespace tavo {

namespace {

constexpr double kMaxAmount = 1000.0; // oz a.i./acre
constexpr double kMaxCost = 100000.0; // $/acre

// The calls follow the order of the values in the file, since each takes its value from the same
// reader. Dropping the rest of the line last lets the next record begin on its own line.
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
    return event_tokens::readCountedRecords<SprayFile>(path, name, "spray", problems, readRecord);
}

} // namespace tavo
