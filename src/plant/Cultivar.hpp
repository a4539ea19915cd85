#pragma once

#include "input/CropParameters.hpp"
#include "input/CultivarFile.hpp"

#include <array>
#include <string>

namespace tavo {

// The cultivar of the run: its name, its switch and the eleven rate factors the plant processes
// multiply by.
class Cultivar {
public:
    static constexpr int kParameterCount = CultivarFile::kFactorCount;
    using Parameters = std::array<double, kParameterCount>;

    // The cultivar of the cultivar file, with its crop parameters.
    explicit Cultivar(const CultivarFile& file);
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
