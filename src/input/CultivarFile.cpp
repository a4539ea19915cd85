/*
 * Reads a cultivar file token by token through one FieldReader, so a malformed token is recorded
 * and the fields after it are still read. The order of the calls is the order of the file: name,
 * switch, factors, then the crop file name if there is one. Problems of the crop file go into the
 * same list as those of the cultivar file. The overload without a list runs the other one and
 * throws the first problem recorded.
 */
#include "input/CultivarFile.hpp"

#include "foundation/TokenReader.hpp"
#include "input/FieldReader.hpp"

#include <optional>

namespace tavo {

namespace {

// In file order: entry i names factors[i] in messages, and isDuration picks its entries by the
// same index.
constexpr const char* kFactorNames[CultivarFile::kFactorCount] = {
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

CultivarFile CultivarFile::read(const std::filesystem::path& path, const std::string& displayName) {
    InputProblems problems;
    CultivarFile cultivar = read(path, displayName, problems);
    problems.throwFirst();
    return cultivar;
}

CultivarFile CultivarFile::read(const std::filesystem::path& path, const std::string& displayName,
                                InputProblems& problems) {
    CultivarFile cultivar;
    std::optional<TokenReader> file;
    // When the reader cannot be built the optional stays empty, so the return must come before
    // *file.
    if (!problems.attempt([&] { file.emplace(path, displayName); }))
        return cultivar;
    TokenReader& reader = *file;
    FieldReader field(reader, problems);
    field([&] { cultivar.name = reader.next("the cultivar name"); });
    reader.restOfLine();
    field(
        [&] { cultivar.cultivarSwitch = reader.nextInt("the cultivar switch (an integer)") != 0; });
    for (int i = 0; i < kFactorCount; ++i) {
        double& factor = cultivar.factors[static_cast<std::size_t>(i)];
        // A factor that fails to read stays 0.0, below both ranges; callers of the recording
        // overload must look at problems before using it.
        field([&] {
            factor = isDuration(i) ? reader.nextDouble(kFactorNames[i], kMinDuration, kMaxDuration)
                                   : reader.nextDouble(kFactorNames[i], kMinFactor, kMaxFactor);
        });
    }
    // Whatever follows the factors on their line is skipped.
    reader.restOfLine();
    if (field.stopped() || reader.atEnd())
        return cultivar;
    std::string cropFile;
    // Both checks share one field, so a bad name or trailing text returns before the crop file is
    // read and crop keeps the model's values.
    if (!field([&] {
            cropFile = reader.next("the crop parameter file");
            if (std::filesystem::path(cropFile).extension() != kCropExtension)
                reader.fail("expected a crop parameter file name ending in \".crop\", found \"" +
                            cropFile + "\"");
            if (!reader.atEnd())
                reader.fail("expected nothing after the crop parameter file");
        }))
        return cultivar;
    // For "data/a.txt" naming "b.crop" this reads "data/b.crop", while messages show "b.crop".
    cultivar.crop = CropParameters::read(path.parent_path() / cropFile, cropFile, problems);
    return cultivar;
}

} // namespace tavo
