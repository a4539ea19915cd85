#include "input/IrrigationFile.hpp"

#include "foundation/Capacities.hpp"
#include "foundation/PhysicalConstants.hpp"
#include "input/EventTokens.hpp"
#include "input/FieldReader.hpp"

#include <optional>

namespace tavo {

namespace {

// What a record may hold; the plausible amounts within are warned about where the soil applies
// the water.
// A negative amount would take water out of the soil: it is an input error.
constexpr double kMaxAmount = 100.0;         // inches
constexpr double kMaxPlacement = 1000.0;     // inches, distance and depth, either sign
constexpr double kMaxConcentration = 1000.0; // g per cm3 of water
constexpr double kMaxCostPerInch = 100000.0; // $ per acre-inch
// Values a record must carry: ammonium and at least one solute (nitrate).
constexpr int kMinIrrigationValues = 2;

// The header's method token up to its first blank or apostrophe after any leading ones:
// 'Dripper' and Dripper both give Dripper.
std::string cutMethod(const std::string& token) {
    const std::size_t start = token.find_first_not_of(" '");
    if (start == std::string::npos)
        return {};
    const std::size_t end = token.find_first_of(" '", start);
    return token.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

IrrigationRecord readRecord(TokenReader& input, const std::string& record, int valueCount) {
    using namespace event_tokens;
    IrrigationRecord r;
    r.day = readDate(input, record);
    r.amount = readNumber(input, "amount (in)", record, 0.0, kMaxAmount) * kInchesToCm;
    r.distance =
        readNumber(input, "distance (in)", record, -kMaxPlacement, kMaxPlacement) * kInchesToCm;
    r.depth = readNumber(input, "depth (in)", record, -kMaxPlacement, kMaxPlacement) * kInchesToCm;
    for (int i = 1; i <= valueCount; ++i) {
        const std::string field = "concentration " + std::to_string(i);
        r.concentrations.push_back(
            readNumber(input, field.c_str(), record, 0.0, kMaxConcentration));
    }
    r.costPerInch = readNumber(input, "cost per inch ($)", record, 0.0, kMaxCostPerInch);
    input.restOfLine();
    return r;
}

} // namespace

IrrigationFile IrrigationFile::read(const std::filesystem::path& path, const std::string& name) {
    InputProblems problems;
    IrrigationFile file = read(path, name, problems);
    problems.throwFirst();
    return file;
}

IrrigationFile IrrigationFile::read(const std::filesystem::path& path, const std::string& name,
                                    InputProblems& problems) {
    IrrigationFile file;
    file.found = event_tokens::isPresent(path, name);
    std::optional<TokenReader> tokens;
    if (!file.found || !problems.attempt([&] { tokens.emplace(path, name); }))
        return file;
    TokenReader& input = *tokens;
    FieldReader field(input, problems);
    // A faulty header leaves the records out of place: nothing more is read.
    const bool header = field([&] {
        const std::string token = input.next("the irrigation method");
        if (token.size() > static_cast<std::size_t>(kIrrigationMethodLength))
            input.fail("expected the irrigation method (at most " +
                       std::to_string(kIrrigationMethodLength) + " characters), found \"" + token +
                       "\"");
        file.methodWord = cutMethod(token);
        file.count = event_tokens::readCount(input, "irrigation");
        file.valueCount = input.nextInt("the number of values of each irrigation record");
        if (file.valueCount < 0)
            input.fail(
                "expected the number of values of each irrigation record (0 or more), found " +
                std::to_string(file.valueCount));
    });
    if (!header)
        return file;

    const std::optional<IrrigationMethod> method = irrigationMethodNamed(file.methodWord);
    if (!method)
        return file;
    file.method = *method;
    for (int n = 1; n <= file.count && !field.stopped(); ++n) {
        const std::string record = event_tokens::recordName("irrigation", n);
        IrrigationRecord r;
        if (!field([&] { r = readRecord(input, record, file.valueCount); })) {
            input.restOfLine(); // the next record starts on the next line
            continue;
        }
        // The soil takes the first value as ammonium and one more per soil solute (at least
        // one): a fault of the header, found with the first record.
        if (!field([&] {
                if (file.valueCount < kMinIrrigationValues)
                    input.fail("expected " + std::to_string(kMinIrrigationValues) +
                               " or more values in " + record +
                               " (ammonium, then nitrate and any further solutes), found " +
                               std::to_string(file.valueCount));
            })) {
            field.stop();
            break;
        }
        file.records.push_back(std::move(r));
    }
    return file;
}

} // namespace tavo
