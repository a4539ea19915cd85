#pragma once

#include "plant/CropParameters.hpp"

#include <array>
#include <filesystem>
#include <string>

namespace tavo {

// The cultivar of the run: its name, its switch and the eleven rate factors the plant processes
// multiply by.
class Cultivar {
public:
    static constexpr int kParameterCount = 11;
    using Parameters = std::array<double, kParameterCount>;

    // Reads the cultivar file: the name (the rest of its line is skipped), the switch (an
    // integer, nonzero = on), the eleven factors and, optionally, the name of a crop parameter
    // file (".crop") on the next line, found next to the cultivar file. Throws InputError naming
    // displayName (or the crop file) when a file is missing, short or malformed.
    static Cultivar read(const std::filesystem::path& path, const std::string& displayName);

    // The crop parameter file a cultivar file names, as written; empty when it names none or
    // cannot be read (read() then reports the problem).
    static std::string namedCropFile(const std::filesystem::path& path);

    Cultivar(std::string name, bool cultivarSwitch, const Parameters& parameters,
             CropParameters crop = {});

    const std::string& name() const { return name_; }
    bool cultivarSwitch() const { return switch_; }
    double parameter(int number) const { return parameters_[static_cast<std::size_t>(number - 1)]; }

    double mainStemNodeRateFactor() const { return parameter(1); }
    double internodeDurationParameter() const { return parameter(2); }
    double internodeElongationFactor() const { return parameter(3); }
    double stemWeightFactor() const { return parameter(4); }
    double leafDurationParameter() const { return parameter(5); }
    double bladeExpansionFactor() const { return parameter(6); }
    double specificLeafWeightFactor() const { return parameter(7); }
    double preFruitingRateFactor() const { return parameter(8); }
    double branchNodeRateFactor() const { return parameter(9); }
    double photosynthesisFactor() const { return parameter(10); }
    double fruitGrowthFactor() const { return parameter(11); }

    // The crop's constants: the crop file's, else the model's own.
    const CropParameters& crop() const { return crop_; }

private:
    std::string name_;
    bool switch_;
    Parameters parameters_;
    CropParameters crop_;
};

} // namespace tavo
