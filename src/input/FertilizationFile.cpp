#include "input/FertilizationFile.hpp"

#include "foundation/PhysicalConstants.hpp"
#include "input/EventTokens.hpp"

namespace tavo {

namespace {

// What a record may hold; the plausible ranges within are warned about where the soil applies
// the fertilizer.
// A negative amount or share would take nitrogen out of the soil: they are input errors.
constexpr double kMaxAmount = 10000.0;   // lb/acre
constexpr double kMaxPlacement = 1000.0; // inches, distance and depth, either sign
constexpr double kMaxPercent = 1000.0;   // %
constexpr double kMaxCost = 100000.0;    // $/acre

FertilizationRecord readRecord(TokenReader& input, const std::string& record) {
    using namespace event_tokens;
    FertilizationRecord r;
    r.day = readDate(input, record);
    r.methodCode = readCode(input, "method code", record);
    r.amount = readNumber(input, "amount (lb/acre)", record, 0.0, kMaxAmount) *
               kPoundsPerAcreToGramsPerSquareCm;
    r.distanceFromPlant =
        readNumber(input, "distance from the plant (in.)", record, -kMaxPlacement, kMaxPlacement) *
        kInchesToCm;
    r.depth = readNumber(input, "depth (in.)", record, -kMaxPlacement, kMaxPlacement) * kInchesToCm;
    r.percentNitrate = readNumber(input, "percent nitrate", record, 0.0, kMaxPercent);
    r.percentAmmonium = readNumber(input, "percent ammonium", record, 0.0, kMaxPercent);
    r.percentOrganicNitrogen =
        readNumber(input, "percent organic nitrogen", record, 0.0, kMaxPercent);
    r.percentCarbon = readNumber(input, "percent carbon", record, 0.0, kMaxPercent);
    r.percentPhosphate = readNumber(input, "percent phosphate", record, 0.0, kMaxPercent);
    r.percentPotash = readNumber(input, "percent potash", record, 0.0, kMaxPercent);
    r.cost = readNumber(input, "cost ($/acre)", record, 0.0, kMaxCost);
    input.restOfLine();
    return r;
}

} // namespace

FertilizationFile FertilizationFile::read(const std::filesystem::path& path,
                                          const std::string& name) {
    InputProblems problems;
    FertilizationFile file = read(path, name, problems);
    problems.throwFirst();
    return file;
}

FertilizationFile FertilizationFile::read(const std::filesystem::path& path,
                                          const std::string& name, InputProblems& problems) {
    return event_tokens::readCountedRecords<FertilizationFile>(path, name, "fertilization",
                                                               problems, readRecord);
}

} // namespace tavo
