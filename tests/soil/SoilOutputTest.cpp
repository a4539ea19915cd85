#include "soil/SoilOutput.hpp"

#include "run/InputError.hpp"

#include "soil/SoilFixtures.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace tavo {
namespace {

using test::GridFixture;
using test::gridText;
using test::layerLine;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// A soil output on a built mesh, with node and element values that the test sets.
struct OutputFixture {
    GridFixture mesh;
    std::array<std::array<double, kMaxNodes>, 9> nodeValues{};
    std::array<std::array<double, kMaxElements>, 4> elementValues{};
    std::unique_ptr<SoilOutput> output;

    enum Node { kWater, kHead, kNitrate, kTemperature, kHumus, kAmmonium, kLitter, kManure, kDenitrified };
    enum Element { kRootMass, kUptakeRate, kGrowthFactor, kNitrateUptake };

    // Flat ground: 6 columns from -50.8 to 0 cm, 11 rows down to -100 cm, 50 elements.
    explicit OutputFixture(const std::string& grid = gridText(1, 0, 0, 0, 0, 1, 4)) {
        mesh.build(grid, "1 layer\n" + layerLine(100));
    }
    SoilContext& context() { return *mesh.context; }
    const SoilGrid& grid() { return *mesh.grid; }
    std::array<double, kMaxNodes>& node(Node n) { return nodeValues[n]; }
    std::array<double, kMaxElements>& element(Element e) { return elementValues[e]; }

    SoilOutputInputs inputs() const {
        SoilOutputInputs in;
        std::span<const double>* nodeSpans[] = {
            &in.waterContent,  &in.head,     &in.nitrate,        &in.temperature,
            &in.humusNitrogen, &in.ammonium, &in.litterNitrogen, &in.manureNitrogen,
            &in.denitrifiedNitrogen};
        for (int i = 0; i < 9; ++i)
            *nodeSpans[i] = nodeValues[i];
        std::span<const double>* elementSpans[] = {&in.rootMass, &in.uptakeRate,
                                                   &in.growthFactor, &in.nitrateUptake};
        for (int i = 0; i < 4; ++i)
            *elementSpans[i] = elementValues[i];
        return in;
    }
    void start(const std::string& control) {
        if (!control.empty())
            mesh.dir.write("tout.txt", control);
        output = std::make_unique<SoilOutput>(*mesh.context, *mesh.grid);
        output->initialise([this](const std::string& name) { return mesh.dir.path() / name; },
                           inputs());
    }
    // One sub-step ending at soilTime.
    void step(double soilTime, double stepLength = 0.01) {
        context().timeStep.soilTime = soilTime;
        context().timeStep.stepLength = stepLength;
        output->seriesStep(inputs());
        output->profileStep(inputs());
    }
    std::string read(const std::string& name) { return mesh.dir.read(name); }
};

TEST(SoilOutput, HeadersAreWrittenExactly) {
    OutputFixture f;
    f.start("150 151 0.5\n0\n");
    f.output->finish();
    EXPECT_EQ(f.read("Z00.txt"),
              "        Boundary fluxes\n"
              "Time            x1            x2            x3            x4            x5       "
              "     x6            x7\n"
              "              -50.80        -40.64        -30.48        -20.32        -10.16    "
              "     +0.00\n\n");
    EXPECT_EQ(f.read("Z01.txt"), "        Water potential\n");
    EXPECT_EQ(f.read("Z02.txt"), "       Solute concentration\n");
    EXPECT_EQ(f.read("Z03.txt"),
              "        Nitrogen balance\n"
              "   time     Nitr_N      Org_N   Manure_N    Litter_N  Ammon_N    All_N    Denitr  "
              "  Seepag_N  Uptak_N    NBalan\n\n");
    EXPECT_EQ(f.read("Z04.txt"),
              "        Water balance\n"
              "  Time     Water_Act    Cum_seepage  Cum_Water_In  Cum_Act_evap  Cum_Water_Up   "
              "Water_difr    Water_mass\n\n");
    EXPECT_EQ(f.read("Z05.txt"),
              "        NO3 balance\n"
              "  Time     Cont_NO3    C_NO3_seepage C_NO3_uptake  Cont_NO3-NO3_init\n\n");
    EXPECT_EQ(f.read("Z06.txt"),
              "        Root weight\n"
              "Time       x1          x2          x3          x4          x5         x6\n\n");
    EXPECT_EQ(f.read("Z07.txt"), "        Temperature\n");
    EXPECT_FALSE(f.mesh.dir.exists("Target0.txt"));
}

// Items keep their stated widths; longer texts are cut, row depths to five characters.
TEST(SoilOutput, ProfileItemsKeepTheirWidths) {
    OutputFixture f;
    f.node(OutputFixture::kHead).fill(-123456789.0); // "%12.3f" gives 14 characters
    f.node(OutputFixture::kHumus).fill(1e6);          // totals beyond "%10.4f"
    f.start("150 151 0.5\n0\n");
    f.step(150.0);
    f.output->finish();

    const std::vector<std::string> potential = lines(f.read("Z01.txt"));
    ASSERT_EQ(potential.size(), 1u + 2 + 1 + 2 + 11);
    EXPECT_EQ(potential[3], " Time = 150.0000");
    EXPECT_EQ(potential[4], "Depth       -50.8       -40.6       -30.5       -20.3       -10.2"
                            "         0.0");
    EXPECT_EQ(potential[6].substr(0, 5 + 12), "  0.0-123456789.0");
    EXPECT_EQ(potential[7].substr(0, 5), " -2.5"); // " -2.54" without its last decimal
    for (int r = 0; r < 11; ++r)
        EXPECT_EQ(potential[6 + r].size(), 5u + 12 * 6);
    EXPECT_EQ(potential[16].substr(0, 5), "-100.");

    const std::vector<std::string> solute = lines(f.read("Z02.txt"));
    ASSERT_EQ(solute.size(), 17u);
    std::string zeros;
    for (int c = 0; c < 6; ++c)
        zeros += "   0.0000e+00";
    EXPECT_EQ(solute[6], "  0.0" + zeros);

    const std::vector<std::string> nitrogen = lines(f.read("Z03.txt"));
    ASSERT_EQ(nitrogen.size(), 4u);
    EXPECT_EQ(nitrogen[3].size(), 110u);
    EXPECT_EQ(nitrogen[3].substr(0, 10), "  150.0000");
    const std::vector<std::string> water = lines(f.read("Z04.txt"));
    EXPECT_EQ(water[3].size(), 106u);
    EXPECT_EQ(water[3].substr(0, 8), " 150.000");
    const std::vector<std::string> nitrate = lines(f.read("Z05.txt"));
    EXPECT_EQ(nitrate[3].size(), 64u);
    const std::vector<std::string> temperature = lines(f.read("Z07.txt"));
    ASSERT_EQ(temperature.size(), 17u);
    EXPECT_EQ(temperature[6], "  0.0" + std::string("       0.000") + "       0.000" +
                                  "       0.000" + "       0.000" + "       0.000" +
                                  "       0.000");
    const std::vector<std::string> fluxes = lines(f.read("Z00.txt"));
    ASSERT_EQ(fluxes.size(), 4u + 3);
    std::string fluxZeros;
    for (int c = 0; c < 6; ++c)
        fluxZeros += "    0.0000e+00";
    EXPECT_EQ(fluxes[4], "150.0000" + fluxZeros);
    EXPECT_EQ(fluxes[4].size(), 8u + 6 * 14);
    EXPECT_EQ(fluxes[5].size(), 8u + 6 * 14);
}

} // namespace
} // namespace tavo
