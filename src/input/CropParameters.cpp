/*
 * Turns a text file of named crop parameters into checked values, starting from a built-in table
 * of keys, units, defaults and accepted ranges. A new object holds the defaults and reading
 * replaces just those the file names, so a file may list any subset. Each line is parsed on its
 * own and its faults are gathered; the two rules that tie parameters together are tested once
 * every line has passed. Percent parameters are kept twice, as written and as a fraction.
 */
#include "input/CropParameters.hpp"

#include "foundation/InputError.hpp"
#include "foundation/TokenReader.hpp"
#include "input/InputProblems.hpp"

#include <cmath>
#include <fstream>
#include <sstream>

namespace tavo {

namespace {

constexpr double kPercent = 100.0;
// Sums and products that must come out at a value, to the six digits values are written with.
constexpr double kSixDigits = 1e-5;

} // namespace

const std::array<CropParameters::Descriptor, CropParameters::kCount>&
CropParameters::descriptors() {
    // A row's position is the parameter's number: it indexes values_, fractions_ and seen, so rows
    // cannot move without renumbering constants such as FruitNitrogen. The defaults satisfy both
    // cross-checks in read: 1.95 + 1.3 = 3.25 and 2.5 x 0.4 = 1.
    static const std::array<Descriptor, kCount> table{{
        {"leaf_nitrogen", "%", 3.5, 0.035, 0.5, 8.0, 2.5, 4.5,
         "nitrogen of new leaf blades and the blades' nitrogen capacity"},
        {"petiole_nitrogen", "%", 2.0, 0.02, 0.2, 6.0, 1.0, 2.5, "nitrogen of new petioles"},
        {"stem_nitrogen", "%", 2.0, 0.02, 0.2, 6.0, 0.8, 2.0,
         "nitrogen of new internodes and the stems' nitrogen capacity"},
        {"root_nitrogen", "%", 2.0, 0.02, 0.2, 6.0, 0.8, 1.6,
         "nitrogen of new roots and the roots' nitrogen capacity"},
        {"root_carbon_cost", "g/g", 0.475, 0.0, 0.3, 0.7, 0.46, 0.48,
         "carbon used per g of new root dry matter"},
        {"fruit_nitrogen", "%", 3.25, 0.0325, 0.5, 6.0, 1.6, 3.5,
         "nitrogen of new fruit dry matter (square, boll with its burr), also what a shed fruit "
         "takes from the fruits"},
        {"shed_fruit_nitrogen_returned", "%", 1.95, 0.0195, 0.0, 6.0, 0.0, 3.5,
         "nitrogen of a shed fruit's dry matter returned to the vegetative tissue"},
        {"shed_fruit_nitrogen_lost", "%", 1.3, 0.013, 0.0, 6.0, 0.0, 3.5,
         "nitrogen of a shed fruit's dry matter lost with it"},
        {"shed_leaf_nitrogen", "%", 1.4, 0.014, 0.0, 6.0, 1.0, 2.0,
         "nitrogen lost with a shed leaf's dry matter"},
        {"vegetative_nitrogen_floor", "-", 0.6, 0.0, 0.0, 1.0, 0.3, 0.7,
         "share of the vegetative capacity the tissue keeps and cannot give to growth"},
        {"photosynthesis_nitrogen_threshold", "-", 0.4, 0.0, 0.0, 0.99, 0.2, 0.6,
         "vegetative nitrogen stress at or below which the canopy fixes no carbon"},
        {"photosynthesis_nitrogen_slope", "-", 2.5, 0.0, 0.1, 20.0, 1.5, 5.0,
         "rise of photosynthesis per unit of stress above the threshold, up to 1"},
        {"nitrogen_per_carbon", "g/g", 0.03, 0.0, 0.001, 0.2, 0.02, 0.05,
         "nitrogen needed per g of carbon for growth before the first allocation and on days "
         "that use no carbon"},
        {"roots_in_shoot_stress", "0/1", 1.0, 0.0, 0.0, 1.0, 0.0, 1.0,
         "1: the roots' capacity counts in the vegetative stress; 0: the roots take their "
         "nitrogen first and stay out of the shoot's stress"},
    }};
    return table;
}

CropParameters::CropParameters() {
    for (int i = 0; i < kCount; ++i) {
        values_[i] = descriptors()[i].defaultValue;
        fractions_[i] = descriptors()[i].modelFraction;
    }
}

// Strict form: the whole file is read first, then the first problem gathered is thrown, so no
// partly read set is returned.
CropParameters CropParameters::read(const std::filesystem::path& path,
                                    const std::string& displayName) {
    InputProblems problems;
    CropParameters crop = read(path, displayName, problems);
    problems.throwFirst();
    return crop;
}

CropParameters CropParameters::read(const std::filesystem::path& path,
                                    const std::string& displayName, InputProblems& problems) {
    CropParameters crop;
    std::ifstream in(path);
    if (!in) {
        problems.attempt([&] {
            throwInputError(displayName, 0,
                            "cannot open the crop parameter file named by the cultivar file");
        });
        // The caller gets the plain defaults, with source_ not set, beside the recorded problem.
        return crop;
    }
    crop.source_ = displayName;
    std::array<bool, kCount> seen{};
    std::string text;
    int lineNumber = 0;
    bool sound = true;
    // Each line stands alone: a faulty one is left out and the next one read.
    while (std::getline(in, text)) {
        ++lineNumber;
        // The attempt stands left of && so that it runs even after an earlier line has failed; the
        // other way round, the first fault would skip every later line.
        sound =
            problems.attempt([&] { crop.readLine(text, displayName, lineNumber, seen); }) && sound;
    }
    // The shares and the photosynthesis response are judged only on values that could all be
    // read.
    if (sound) {
        problems.attempt([&] {
            const double shares =
                crop.values_[ShedFruitNitrogenReturned] + crop.values_[ShedFruitNitrogenLost];
            // The tolerance is relative: at 3.25 it is 0.0000325. A file that sets fruit_nitrogen
            // to 3.0 and leaves both shares at their defaults fails, as their sum of 3.25 is off
            // by 0.25.
            if (std::abs(shares - crop.values_[FruitNitrogen]) >
                kSixDigits * crop.values_[FruitNitrogen])
                throwInputError(displayName, 0,
                                "expected shed_fruit_nitrogen_returned + shed_fruit_nitrogen_lost "
                                "to equal fruit_nitrogen");
        });
        // Photosynthesis rises from 0 at the threshold: slope x threshold - 1 must not be
        // negative (to the six digits a threshold of 1 / slope is written with).
        problems.attempt([&] {
            // A slope of 3 with a threshold of 0.333333 gives 0.999999, which passes the limit of
            // 0.99999; a threshold of 0.33 gives 0.99 and fails.
            if (crop.values_[PhotosynthesisNitrogenSlope] *
                    crop.values_[PhotosynthesisNitrogenThreshold] <
                1.0 - kSixDigits)
                throwInputError(displayName, 0,
                                "expected photosynthesis_nitrogen_slope x "
                                "photosynthesis_nitrogen_threshold of at least 1");
        });
    }
    return crop;
}

void CropParameters::readLine(const std::string& text, const std::string& displayName,
                              int lineNumber, std::array<bool, kCount>& seen) {
    // Without a '#', find returns npos and substr keeps the whole line. A blank or comment-only
    // line then yields no key and is skipped without a fault.
    const std::size_t hash = text.find('#');
    std::istringstream line(text.substr(0, hash));
    std::string key;
    if (!(line >> key))
        return;
    int id = 0;
    while (id < kCount && key != descriptors()[id].key)
        ++id;
    if (id == kCount)
        throwInputError(displayName, lineNumber,
                        "expected a crop parameter name (see docs/inputs.md), found \"" + key +
                            "\"");
    const Descriptor& d = descriptors()[id];
    if (seen[id])
        throwInputError(displayName, lineNumber,
                        std::string("expected each crop parameter once, found \"") + key +
                            "\" again");
    // Marked before the value is checked, so a second line for the same key is reported as a
    // repeat even when the first one's value was refused.
    seen[id] = true;
    std::string token;
    line >> token;
    const auto value = parseDouble(token);
    if (!value || *value < d.low || *value > d.high)
        throwInputError(displayName, lineNumber,
                        std::string("expected ") + key + " " + rangeText(d.low, d.high) +
                            ", found \"" + token + "\"");
    // The range check above lets 0.5 through, but this parameter is a switch.
    if (id == RootsInShootStress && *value != 0.0 && *value != 1.0)
        throwInputError(displayName, lineNumber,
                        std::string("expected ") + key + " 0 or 1, found \"" + token + "\"");
    // Reached only after the checks have passed, so a refused line leaves the earlier value in
    // place.
    values_[id] = *value;
    if (std::string(d.unit) == "%")
        fractions_[id] = *value / kPercent;
}

} // namespace tavo
