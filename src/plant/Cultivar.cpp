#include "plant/Cultivar.hpp"

#include "run/TokenReader.hpp"

#include <utility>

namespace tavo {

namespace {

constexpr const char* kParameterNames[Cultivar::kParameterCount] = {
    "the main-stem node rate factor (a number)",  "the internode duration parameter (a number)",
    "the internode elongation factor (a number)", "the stem weight factor (a number)",
    "the leaf duration parameter (a number)",     "the blade expansion factor (a number)",
    "the specific leaf weight factor (a number)", "the pre-fruiting rate factor (a number)",
    "the branch node rate factor (a number)",     "the photosynthesis factor (a number)",
    "the fruit growth factor (a number)",
};

} // namespace

Cultivar Cultivar::read(const std::filesystem::path& path, const std::string& displayName) {
    TokenReader reader(path, displayName);
    std::string name = reader.next("the cultivar name");
    reader.restOfLine();
    const bool cultivarSwitch = reader.nextInt("the cultivar switch (an integer)") != 0;
    Parameters parameters{};
    for (int i = 0; i < kParameterCount; ++i)
        parameters[static_cast<std::size_t>(i)] = reader.nextDouble(kParameterNames[i]);
    return Cultivar(std::move(name), cultivarSwitch, parameters);
}

Cultivar::Cultivar(std::string name, bool cultivarSwitch, const Parameters& parameters)
    : name_(std::move(name)), switch_(cultivarSwitch), parameters_(parameters) {}

} // namespace tavo
