/*
 * Checks crop parameter files at three levels: read directly, reached through the cultivar file
 * that names them, and at work in a simulated plant's nitrogen balance. The reading tests write
 * small files into a temporary run directory and compare either the values kept or the exact text
 * of the InputError thrown. The last test builds a whole Simulation from such files, sets the
 * day's nitrogen through PlantTestAccess and compares one update with a capacity worked out by
 * hand.
 */
#include "input/CropParameters.hpp"
#include "foundation/InputError.hpp"
#include "hub/Simulation.hpp"
#include "plant/Allocation.hpp"
#include "plant/Cultivar.hpp"
#include "plant/Plant.hpp"

#include "support/PlantRun.hpp"
#include "support/PlantTestAccess.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavo {
namespace {

using test::RunDirectory;

// A crop file gives some keys; the others keep the model's values, and every nitrogen content
// is used as a fraction one hundredth of its percentage.
TEST(CropParameters, ReadsTheGivenKeysAndKeepsTheRest) {
    RunDirectory dir;
    // The comment line, the blank line and the words after a value must all be passed over. The
    // two shed fruit shares are given along with fruit_nitrogen because they have to add up to it:
    // 1.0 + 0.8 = 1.8. With fruit_nitrogen alone the file would be refused.
    dir.write("lean.crop", "# a leaner crop\n"
                           "stem_nitrogen 1.0   mature stems\n"
                           "\n"
                           "fruit_nitrogen 1.8\n"
                           "shed_fruit_nitrogen_returned 1.0\n"
                           "shed_fruit_nitrogen_lost 0.8 # with the shed fruit\n"
                           "roots_in_shoot_stress 0\n");
    const CropParameters crop = CropParameters::read(dir.path() / "lean.crop", "lean.crop");
    EXPECT_EQ(crop.source(), "lean.crop");
    EXPECT_EQ(crop.value(CropParameters::StemNitrogen), 1.0);
    EXPECT_EQ(crop.fraction(CropParameters::StemNitrogen), 0.01);
    // Compared within a few units in the last place, since 1.8 / 100 need not round to the same
    // double as 0.018.
    EXPECT_DOUBLE_EQ(crop.fraction(CropParameters::FruitNitrogen), 0.018);
    EXPECT_FALSE(crop.rootsInShootStress());
    EXPECT_EQ(crop.value(CropParameters::LeafNitrogen), 3.5);
    EXPECT_EQ(crop.fraction(CropParameters::LeafNitrogen), 0.035);
    EXPECT_EQ(crop.value(CropParameters::VegetativeNitrogenFloor), 0.6);
    EXPECT_TRUE(CropParameters().rootsInShootStress());
    EXPECT_EQ(CropParameters().source(), "");
}

struct BadCropCase {
    const char* contents;
    const char* message;
};
class BadCropFile : public testing::TestWithParam<BadCropCase> {};
TEST_P(BadCropFile, IsRejectedNamingTheLineAndWhatWasExpected) {
    RunDirectory dir;
    dir.write("bad.crop", GetParam().contents);
    // FAIL returns from the test without throwing InputError, so an accepted file cannot end up in
    // the handler below.
    try {
        CropParameters::read(dir.path() / "bad.crop", "bad.crop");
        FAIL() << "accepted " << GetParam().contents;
    } catch (const InputError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}
// The first five cases are faults of a single line, and the message names that line. The last two
// are conflicts between keys, found with the model's values standing in for keys not given, so
// only the file is named. A slope of 2 is refused because the threshold kept from the model is
// below 0.5, which leaves the product under 1.
INSTANTIATE_TEST_SUITE_P(
    CropParameters, BadCropFile,
    testing::Values(
        BadCropCase{"leaf_nitrogen 3.5\nleaf_nitrogen_young 4\n",
                    "bad.crop, line 2: expected a crop parameter name (see docs/inputs.md), found "
                    "\"leaf_nitrogen_young\""},
        BadCropCase{"stem_nitrogen 1\nstem_nitrogen 1.2\n",
                    "bad.crop, line 2: expected each crop parameter once, found \"stem_nitrogen\" "
                    "again"},
        BadCropCase{"root_nitrogen 0.1\n",
                    "bad.crop, line 1: expected root_nitrogen from 0.2 to 6, found \"0.1\""},
        BadCropCase{"vegetative_nitrogen_floor\n",
                    "bad.crop, line 1: expected vegetative_nitrogen_floor from 0 to 1, found \"\""},
        BadCropCase{"roots_in_shoot_stress 0.5\n",
                    "bad.crop, line 1: expected roots_in_shoot_stress 0 or 1, found \"0.5\""},
        BadCropCase{"photosynthesis_nitrogen_slope 2\n",
                    "bad.crop: expected photosynthesis_nitrogen_slope x "
                    "photosynthesis_nitrogen_threshold of at least 1"},
        BadCropCase{"fruit_nitrogen 1.8\n",
                    "bad.crop: expected shed_fruit_nitrogen_returned + shed_fruit_nitrogen_lost "
                    "to equal fruit_nitrogen"}));

// The cultivar file names its crop file on a line after the factors, next to itself.
TEST(CultivarCropFile, IsReadFromTheCultivarsFolder) {
    RunDirectory dir;
    std::filesystem::create_directory(dir.path() / "cultivars");
    dir.write("cultivars/dp.cul", test::cultivarText() + "cotton.crop\n");
    dir.write("cultivars/cotton.crop", "leaf_nitrogen 4.0\n");
    const Cultivar cultivar(CultivarFile::read(dir.path() / "cultivars/dp.cul", "dp.cul"));
    EXPECT_EQ(cultivar.crop().value(CropParameters::LeafNitrogen), 4.0);
    EXPECT_EQ(cultivar.crop().source(), "cotton.crop");
    EXPECT_EQ(cultivar.parameter(11), 1.0);
}

struct BadCropLineCase {
    const char* line;
    const char* message;
};
class BadCropLine : public testing::TestWithParam<BadCropLineCase> {};
TEST_P(BadCropLine, StopsTheRun) {
    RunDirectory dir;
    dir.write("dp.cul", test::cultivarText() + GetParam().line);
    try {
        CultivarFile::read(dir.path() / "dp.cul", "dp.cul");
        FAIL() << "accepted " << GetParam().line;
    } catch (const InputError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}
INSTANTIATE_TEST_SUITE_P(
    CultivarCropFile, BadCropLine,
    testing::Values(
        BadCropLineCase{"cotton.txt\n", "dp.cul, line 4: expected a crop parameter file name "
                                        "ending in \".crop\", found \"cotton.txt\""},
        BadCropLineCase{"missing.crop\n", "missing.crop: cannot open the crop parameter file "
                                          "named by the cultivar file"},
        BadCropLineCase{"a.crop b.crop\n",
                        "dp.cul, line 4: expected nothing after the crop parameter file"}));

// The vegetative capacity from the crop's contents: 1 % of stems and 4 % of blades by hand, the
// roots left out of it when the crop keeps them out of the shoot's stress, and the roots' own
// nitrogen kept apart.
TEST(CropNitrogen, SetsTheVegetativeCapacity) {
    for (const bool rootsIn : {true, false}) {
        RunDirectory dir;
        test::writePlantRun(dir, test::plantRunParameters());
        // Written after the plant run's inputs, so that this cultivar, with its crop file, is the
        // one the Simulation reads.
        dir.write("cultivar.cul", test::cultivarText() + "lean.crop\n");
        dir.write("lean.crop", std::string("stem_nitrogen 1\nleaf_nitrogen 4\nroot_nitrogen 1\n"
                                           "roots_in_shoot_stress ") +
                                   (rootsIn ? "1\n" : "0\n"));
        Simulation simulation(dir.path());
        Plant& plant = simulation.plant();
        // For example, stems of 20, blades of 10 and roots of 5 give 0.2 + 0.4 = 0.6, and 0.65
        // with the roots counted in.
        const double capacity = 0.01 * plant.internodeWeight() + 0.04 * plant.leafBladeWeight() +
                                (rootsIn ? 0.01 * simulation.rootWeight() : 0.0);
        // These values must be set before the update, which works from them. Without a floor or
        // fruit nitrogen, the day's supply is exactly half the capacity.
        PlantTestAccess::vegetativeNitrogenFloor(plant) = 0.0;
        PlantTestAccess::vegetativeNitrogenToday(plant.allocation()) = 0.5 * capacity;
        PlantTestAccess::fruitNitrogenToday(plant.allocation()) = 0.0;
        PlantTestAccess::updateVegetativeNitrogen(plant);
        const double toRoots = plant.allocation().nitrogenToRoots();
        // With the roots counted in, their share stays in the vegetative nitrogen and the separate
        // root store remains empty; otherwise the store receives exactly what the allocation sent
        // to the roots.
        EXPECT_NEAR(plant.rootNitrogen(), rootsIn ? 0.0 : toRoots, 1e-18);
        // The stress is the nitrogen held over the capacity: 0.5 with the roots in, and less by
        // their share when they are kept apart.
        EXPECT_NEAR(plant.vegetativeNitrogenStress(),
                    (0.5 * capacity - (rootsIn ? 0.0 : toRoots)) / capacity, 1e-12);
        // Whatever the shoot lacks must be the whole remainder up to the capacity, whichever way
        // the roots are treated.
        EXPECT_NEAR(plant.vegetativeNitrogenDeficit() + plant.vegetativeNitrogen(), capacity,
                    1e-15);
    }
}

} // namespace
} // namespace tavo
