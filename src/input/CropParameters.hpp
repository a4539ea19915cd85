#pragma once

#include <array>
#include <filesystem>
#include <string>

namespace tavo {

class InputProblems;

// The crop-level constants of the plant's nitrogen economy, the same for every cultivar: read
// from an optional crop parameter file (".crop") that the cultivar file names, else the model's
// own values. Nitrogen contents are given in % of dry matter; the model uses some of them as
// percentages (the demand of new tissue) and some as fractions (capacities, shed organs).
class CropParameters {
public:
    enum Id {
        LeafNitrogen,
        PetioleNitrogen,
        StemNitrogen,
        RootNitrogen,
        RootCarbonCost,
        FruitNitrogen,
        ShedFruitNitrogenReturned,
        ShedFruitNitrogenLost,
        ShedLeafNitrogen,
        VegetativeNitrogenFloor,
        PhotosynthesisNitrogenThreshold,
        PhotosynthesisNitrogenSlope,
        NitrogenPerCarbon,
        RootsInShootStress,
        kCount
    };

    // One parameter as the file, the docs and the run description name it.
    struct Descriptor {
        const char* key;
        const char* unit;
        double defaultValue;  // in the file's unit
        double modelFraction; // the model's own fraction for a "%" parameter (else unused)
        double low;           // accepted from low to high
        double high;
        double measuredLow; // the range measured on cotton
        double measuredHigh;
        const char* meaning;
    };
    static const std::array<Descriptor, kCount>& descriptors();

    // The model's own values.
    CropParameters();

    // Reads "KEY VALUE" lines ("#" starts a comment; text after the value is skipped); keys not
    // given keep the model's values. Throws InputError naming displayName, the line and what was
    // expected for an unknown or repeated key, a value outside its accepted range, or shed-fruit
    // shares that do not add up to the fruit's nitrogen.
    static CropParameters read(const std::filesystem::path& path, const std::string& displayName);
    // The same, recording every problem in problems; a faulty line is left out.
    static CropParameters read(const std::filesystem::path& path, const std::string& displayName,
                               InputProblems& problems);

    // In the file's unit (% for the nitrogen contents).
    double value(Id id) const { return values_[id]; }
    // A "%" parameter as a fraction of dry matter (g N per g).
    double fraction(Id id) const { return fractions_[id]; }
    bool rootsInShootStress() const { return values_[RootsInShootStress] != 0.0; }
    // Where the parameters came from: the crop file as the cultivar file names it, or "" for the
    // model's own values.
    const std::string& source() const { return source_; }

private:
    // Takes one "KEY VALUE" line; throws InputError for a faulty one.
    void readLine(const std::string& text, const std::string& displayName, int lineNumber,
                  std::array<bool, kCount>& seen);

    std::array<double, kCount> values_{};
    std::array<double, kCount> fractions_{};
    std::string source_;
};

} // namespace tavo
