#include "plant/Cultivar.hpp"

#include "foundation/InputError.hpp"
#include "foundation/TokenReader.hpp"

#include <utility>

namespace tavo {

namespace {

constexpr const char* kParameterNames[Cultivar::kParameterCount] = {
    "the main-stem node rate factor",  "the internode duration parameter",
    "the internode elongation factor", "the stem weight factor",
    "the leaf duration parameter",     "the blade expansion factor",
    "the specific leaf weight factor", "the pre-fruiting rate factor",
    "the branch node rate factor",     "the photosynthesis factor",
    "the fruit growth factor",
};

// Every factor scales a rate of the reference plant: positive and finite. The two duration
// parameters are numerators of a growth duration in days: at least 1 day.
constexpr double kMaxFactor = 1000.0;
constexpr double kMinDuration = 1.0;   // days
constexpr double kMaxDuration = 1.0e5; // days
constexpr double kMinFactor = 1.0e-6;

bool isDuration(int i) { return i == 1 || i == 4; }

constexpr const char* kCropExtension = ".crop";

} // namespace

Cultivar Cultivar::read(const std::filesystem::path& path, const std::string& displayName) {
    TokenReader reader(path, displayName);
    std::string name = reader.next("the cultivar name");
    reader.restOfLine();
    const bool cultivarSwitch = reader.nextInt("the cultivar switch (an integer)") != 0;
    Parameters parameters{};
    for (int i = 0; i < kParameterCount; ++i)
        parameters[static_cast<std::size_t>(i)] =
            isDuration(i) ? reader.nextDouble(kParameterNames[i], kMinDuration, kMaxDuration)
                          : reader.nextDouble(kParameterNames[i], kMinFactor, kMaxFactor);
    // Whatever follows the factors on their line is skipped, as it always was.
    reader.restOfLine();
    if (reader.atEnd())
        return Cultivar(std::move(name), cultivarSwitch, parameters);
    const std::string cropFile = reader.next("the crop parameter file");
    if (std::filesystem::path(cropFile).extension() != kCropExtension)
        reader.fail("expected a crop parameter file name ending in \".crop\", found \"" + cropFile +
                    "\"");
    if (!reader.atEnd())
        reader.fail("expected nothing after the crop parameter file");
    const std::filesystem::path cropPath = path.parent_path() / cropFile;
    return Cultivar(std::move(name), cultivarSwitch, parameters,
                    CropParameters::read(cropPath, cropFile));
}

std::string Cultivar::namedCropFile(const std::filesystem::path& path) {
    try {
        TokenReader reader(path, path.string());
        reader.next("the cultivar name");
        reader.restOfLine();
        for (int i = 0; i <= kParameterCount; ++i)
            reader.next("a cultivar value");
        reader.restOfLine();
        return reader.atEnd() ? std::string() : reader.next("the crop parameter file");
    } catch (const InputError&) {
        return {};
    }
}

Cultivar::Cultivar(std::string name, bool cultivarSwitch, const Parameters& parameters,
                   CropParameters crop)
    : name_(std::move(name)), switch_(cultivarSwitch), parameters_(parameters),
      crop_(std::move(crop)) {}

} // namespace tavo
