/*
 * Tests of the soil output files and of the running water and nitrogen balances behind them. The
 * unit tests set node and element values by hand in a fixture, advance it one sub-step at a time
 * and compare the written text with expected strings, widths and line counts. The season tests
 * write a whole run directory, simulate a month and read the daily balance table back to see
 * whether it closes. Between them stand tests of the C-style entry point GetDim, which describes a
 * caller's buffer. The fixture sets start values before start(), then calls step(), and finish()
 * comes before most file reads.
 */
#include "soil/SoilOutput.hpp"

#include "foundation/InputError.hpp"

#include "hub/Simulation.hpp"
#include "soil/SoilFixtures.hpp"
#include "soil/SoilModel.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace tavo {
namespace {

using test::GridFixture;
using test::gridText;
using test::layerLine;

// Splits on newlines. A final newline yields no extra entry, but an empty line does: a text ending
// in "\n\n" has an empty string as its last element, and the line counts below include such header
// lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// A soil output on a built mesh, with node and element values that the test sets.
struct OutputFixture {
    // Members are destroyed in reverse order, so the output goes first, then the balance, then the
    // mesh from which both were constructed. Keep this declaration order.
    GridFixture mesh;
    // Sized to the compiled maxima, not to the mesh in use, and zero until a test fills them. A
    // test that sets just one field therefore runs with zeros in the others.
    std::array<std::array<double, kMaxNodes>, 9> nodeValues{};
    std::array<std::array<double, kMaxElements>, 4> elementValues{};
    std::unique_ptr<SoilBalance> balance;
    std::unique_ptr<SoilOutput> output;

    // The enumerators are indices into nodeValues and must stay in the order of the nodeSpans list
    // in inputs(). Swapping two of them here alone would feed, for example, ammonium values into
    // the litter field without a compile error.
    enum Node {
        kWater,
        kHead,
        kNitrate,
        kTemperature,
        kHumus,
        kAmmonium,
        kLitter,
        kManure,
        kDenitrified
    };
    // Indices into elementValues, in the same order as elementSpans in inputs().
    enum Element { kRootMass, kUptakeRate, kGrowthFactor, kNitrateUptake };

    // Flat ground: 6 columns from -50.8 to 0 cm, 11 rows down to -100 cm, 50 elements.
    explicit OutputFixture(const std::string& grid = gridText(1, 0, 0, 0, 0, 1, 4)) {
        mesh.build(grid, "1 layer\n" + layerLine(100));
    }
    SoilContext& context() { return *mesh.context; }
    const SoilGrid& grid() { return *mesh.grid; }
    std::array<double, kMaxNodes>& node(Node n) { return nodeValues[n]; }
    std::array<double, kMaxElements>& element(Element e) { return elementValues[e]; }

    // Returns spans onto the fixture's own arrays, not copies, so the result must not outlive the
    // fixture. start() and step() build a new set for their calls, which is how values changed
    // between two sub-steps reach the balance.
    SoilOutputInputs inputs() const {
        SoilOutputInputs in;
        std::span<const double>* nodeSpans[] = {
            &in.waterContent,   &in.head,           &in.nitrate,
            &in.temperature,    &in.humusNitrogen,  &in.ammonium,
            &in.litterNitrogen, &in.manureNitrogen, &in.denitrifiedNitrogen};
        for (int i = 0; i < 9; ++i)
            *nodeSpans[i] = nodeValues[i];
        std::span<const double>* elementSpans[] = {&in.rootMass, &in.uptakeRate, &in.growthFactor,
                                                   &in.nitrateUptake};
        for (int i = 0; i < 4; ++i)
            *elementSpans[i] = elementValues[i];
        return in;
    }
    // The control text holds the first output time, the last one and the interval in days, then
    // the number of observation points, then x and z of each point in cm. An empty string writes
    // no file, which is how the missing file is tested.
    void start(const std::string& control) {
        if (!control.empty())
            mesh.dir.write("tout.txt", control);
        balance = std::make_unique<SoilBalance>(*mesh.context, *mesh.grid);
        // Takes the initial totals from the current values, so a test has to fill its fields
        // before start(). What it changes afterwards counts as change since the start.
        balance->start(inputs());
        output = std::make_unique<SoilOutput>(*mesh.context, *mesh.grid, *balance);
        // The control file is read while the arguments are evaluated, so an exception from read()
        // leaves start() before initialise() runs. The first argument maps a bare file name into
        // the fixture's own directory, which keeps the tests apart from one another.
        output->initialise([this](const std::string& name) { return mesh.dir.path() / name; },
                           SoilOutputControl::read(mesh.dir.path() / "tout.txt"));
    }
    // One sub-step ending at soilTime.
    void step(double soilTime, double stepLength = 0.01) {
        // The calls below receive no time of their own, so the clock and the step length in the
        // context must be set first.
        context().timeStep.soilTime = soilTime;
        context().timeStep.stepLength = stepLength;
        output->seriesStep(inputs());
        // The balance has to take in the sub-step before the profile tables are written, because
        // these print its cumulative amounts. In the reverse order a table would lag one sub-step
        // behind its time.
        balance->step(inputs());
        output->profileStep(inputs());
    }
    std::string read(const std::string& name) { return mesh.dir.read(name); }
};

TEST(SoilOutput, HeadersAreWrittenExactly) {
    OutputFixture f;
    f.start("150 151 0.5\n0\n");
    f.output->finish();
    // The headings x1 to x7 are fixed text, while the line of positions beneath follows the mesh
    // and so has six entries here. The water potential, solute and temperature files get just
    // their title at the start; their positions come with each profile.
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
    f.node(OutputFixture::kHumus).fill(1e6);         // totals beyond "%10.4f"
    f.start("150 151 0.5\n0\n");
    f.step(150.0);
    f.output->finish();

    const std::vector<std::string> potential = lines(f.read("Z01.txt"));
    // One title line, two lines before the profile, the time line, the positions and the line
    // after them, then 11 rows: 17 lines in all. The row at index 6 is thus the surface and index
    // 16 the bottom.
    ASSERT_EQ(potential.size(), 1u + 2 + 1 + 2 + 11);
    EXPECT_EQ(potential[3], " Time = 150.0000");
    EXPECT_EQ(potential[4], "Depth       -50.8       -40.6       -30.5       -20.3       -10.2"
                            "         0.0");
    // "%12.3f" would give -123456789.000, 14 characters. Cut to 12 it keeps one decimal, so the
    // columns to its right stay in place.
    EXPECT_EQ(potential[6].substr(0, 5 + 12), "  0.0-123456789.0");
    EXPECT_EQ(potential[7].substr(0, 5), " -2.5"); // " -2.54" without its last decimal
    for (int r = 0; r < 11; ++r)
        EXPECT_EQ(potential[6 + r].size(), 5u + 12 * 6);
    // The bottom depth -100.00 loses its decimals to the five-character limit but keeps the point.
    EXPECT_EQ(potential[16].substr(0, 5), "-100.");

    const std::vector<std::string> solute = lines(f.read("Z02.txt"));
    ASSERT_EQ(solute.size(), 17u);
    std::string zeros;
    for (int c = 0; c < 6; ++c)
        zeros += "   0.0000e+00";
    EXPECT_EQ(solute[6], "  0.0" + zeros);

    const std::vector<std::string> nitrogen = lines(f.read("Z03.txt"));
    ASSERT_EQ(nitrogen.size(), 4u);
    // Eleven items of 10 characters: the time and the ten amounts named in the heading.
    EXPECT_EQ(nitrogen[3].size(), 110u);
    EXPECT_EQ(nitrogen[3].substr(0, 10), "  150.0000");
    // The slab is 50.8 cm wide and 100 cm deep, so 1e6 per cm2 over 5080 cm2 totals 5.08e9. The
    // text 5080000000.0000 is cut after ten characters, exactly where the point would follow.
    EXPECT_EQ(nitrogen[3].substr(20, 10), "5080000000"); // "5080000000.0000" cut
    const std::vector<std::string> water = lines(f.read("Z04.txt"));
    // 8 characters for the time and 7 items of 14 make 106. The nitrate table below has 4 such
    // items: 8 + 4 * 14 = 64.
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
    // Four header lines, the last one empty, then three lines for the single sub-step.
    ASSERT_EQ(fluxes.size(), 4u + 3);
    std::string fluxZeros;
    for (int c = 0; c < 6; ++c)
        fluxZeros += "    0.0000e+00";
    EXPECT_EQ(fluxes[4], "150.0000" + fluxZeros);
    EXPECT_EQ(fluxes[4].size(), 8u + 6 * 14);
    EXPECT_EQ(fluxes[5].size(), 8u + 6 * 14);
}

// Counts occurrences of word in text. The search resumes one character after each hit, so
// overlapping occurrences count too: "aa" is found twice in "aaa".
int countOf(const std::string& text, const std::string& word) {
    int count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

TEST(SoilOutput, SeveralOutputTimesWithinOneSubStepGiveOneProfile) {
    OutputFixture f;
    f.start("150 151 0.1\n0\n");
    f.step(149.95);
    // 149.95 lies before the first output time, so nothing is due and the next time stays at its
    // start value.
    EXPECT_EQ(f.output->nextOutputTime(), 150.0);
    f.step(150.35); // 150.0 to 150.3 have all passed
    // The output time moves on by one interval, from 150.0 to 150.1, although the sub-step also
    // passed 150.1, 150.2 and 150.3. Code that jumped ahead to the first future time would fail
    // here.
    EXPECT_DOUBLE_EQ(f.output->nextOutputTime(), 150.1);
    f.output->finish();
    EXPECT_EQ(countOf(f.read("Z01.txt"), " Time = "), 1);
    EXPECT_EQ(countOf(f.read("Z07.txt"), " Time = "), 1);
    // One profile of the root file consists of three blocks, each with its own time line, so 3
    // here still means a single profile.
    EXPECT_EQ(countOf(f.read("Z06.txt"), " Time = "), 3);
    EXPECT_EQ(lines(f.read("Z04.txt")).size(), 3u + 1);
}

TEST(SoilOutput, ZFilesCloseAfterTheLastOutputTimeWhileTargetsGoOn) {
    OutputFixture f;
    f.start("150 150.2 0.1\n1\n-30 -20\n");
    // The files must still be open before the sub-step that reaches the last output time and
    // closed right after it. The times are sums of 0.1, which binary numbers cannot hold exactly,
    // so this also needs a comparison with some tolerance.
    for (double t : {150.0, 150.1, 150.2}) {
        EXPECT_TRUE(f.output->filesOpen());
        f.step(t);
    }
    EXPECT_FALSE(f.output->filesOpen());
    const std::string profiles = f.read("Z03.txt");
    f.step(150.3);
    f.step(150.4);
    f.output->finish();
    // The text was read before finish(), right after the last output time, so equality also shows
    // that the closing had written everything out by then.
    EXPECT_EQ(f.read("Z03.txt"), profiles);
    EXPECT_EQ(lines(profiles).size(), 3u + 3);
    // The observation point file has one line per sub-step and no header: 150.0 to 150.4 give five
    // lines, two of them after the profile files closed.
    EXPECT_EQ(lines(f.read("Target0.txt")).size(), 5u);
}

// Within the tolerance after the last output time the files are closed already; an output
// time that falls due there writes nothing.
TEST(SoilOutput, OutputDueAfterTheFilesClosedWritesNothing) {
    OutputFixture f;
    // First and last output time coincide and the interval is 0, so adding the interval gives
    // 150.2 again. The second sub-step, 0.000005 days later, therefore finds an output time due
    // while the files are closed.
    f.start("150.2 150.2 0\n0\n");
    f.step(150.2);
    EXPECT_FALSE(f.output->filesOpen());
    const std::string profiles = f.read("Z01.txt");
    f.step(150.200005);
    f.output->finish();
    EXPECT_EQ(f.read("Z01.txt"), profiles);
    EXPECT_EQ(countOf(profiles, " Time = "), 1);
}

TEST(SoilOutput, MissingControlFileMeansNoProfilesAndNoTargets) {
    OutputFixture f;
    // The message goes to stderr during start(), so the capture has to begin before it and end
    // before the checks, whose own output should not be swallowed.
    testing::internal::CaptureStderr();
    f.start("");
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("\"tout.txt\" not found: no soil profile output"), std::string::npos)
        << message;
    EXPECT_EQ(f.output->targetCount(), 0);
    f.step(150.0);
    f.step(150.5);
    f.output->finish();
    EXPECT_EQ(f.read("Z01.txt"), "        Water potential\n");
    EXPECT_FALSE(f.mesh.dir.exists("Target0.txt"));
}

// count is the text written to the control file, and expected is the number of points the output
// should keep: a negative count gives 0 and anything above ten gives 10.
struct CountCase {
    const char* name;
    const char* count;
    int expected;
};
class TargetCount : public testing::TestWithParam<CountCase> {};
// Twelve points are written whatever the count says, so the count decides how many are used. The
// words after the numbers, such as "rest of the line" and "cm", check that trailing text on a line
// is ignored.
TEST_P(TargetCount, IsLimitedToTen) {
    OutputFixture f;
    std::string control =
        std::string("150 151 0.5 rest of the line\n") + GetParam().count + " points\n";
    // Gives the points (-1, -1), (-2, -3) up to (-12, -23), which lie inside the flat mesh, so no
    // point is refused for its position.
    for (int k = 0; k < 12; ++k)
        control.append("-")
            .append(std::to_string(k + 1))
            .append(" -")
            .append(std::to_string(2 * k + 1))
            .append(" cm\n");
    f.start(control);
    EXPECT_EQ(f.output->targetCount(), GetParam().expected);
    f.output->finish();
    // The files are numbered from 0, so ten points end at Target9.txt. The check runs both ways:
    // files up to the expected count exist and the others do not.
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(f.mesh.dir.exists("Target" + std::to_string(k) + ".txt"),
                  k < GetParam().expected);
    EXPECT_FALSE(f.mesh.dir.exists("Target10.txt"));
}
INSTANTIATE_TEST_SUITE_P(SoilOutput, TargetCount,
                         testing::Values(CountCase{"Negative", "-3", 0}, CountCase{"Three", "3", 3},
                                         CountCase{"Twelve", "12", 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// A control file text and the complete message it must raise. The comparison is for equality, so
// any change of wording in the reader needs the same change here.
struct BadControlCase {
    const char* name;
    const char* text;
    const char* message;
};
class BadControlFile : public testing::TestWithParam<BadControlCase> {};
TEST_P(BadControlFile, StopsWithAClearMessage) {
    OutputFixture f;
    try {
        f.start(GetParam().text);
        // Reached if start() accepts the text. FAIL() returns from the test, and an exception
        // other than InputError would pass the handler and fail the test as well.
        FAIL() << "no error";
    } catch (const InputError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}
INSTANTIATE_TEST_SUITE_P(
    SoilOutput, BadControlFile,
    testing::Values(
        BadControlCase{"ShortFirstLine", "150 151\n",
                       "tout.txt, line 2: expected the output interval (days), found the end of "
                       "the file"},
        BadControlCase{"BadTime", "150 x 0.5\n0\n",
                       "tout.txt, line 1: expected the last output time (days) (a number), "
                       "found \"x\""},
        BadControlCase{"BadCount", "150 151 0.5\ntwo\n",
                       "tout.txt, line 2: expected the number of observation points (a whole "
                       "number), found \"two\""},
        BadControlCase{"MissingPoint", "150 151 0.5\n2\n-10 -10\n",
                       "tout.txt, line 4: expected x of observation point 1 (cm), found the end "
                       "of the file"},
        BadControlCase{"LeftOfTheMesh", "150 151 0.5\n1\n-60 -10\n",
                       "tout.txt, line 3: observation point 0 at x = -60 cm, z = -10 cm lies "
                       "outside the soil mesh"},
        BadControlCase{"AboveTheSurface", "150 151 0.5\n2\n-10 -10\n-10 5\n",
                       "tout.txt, line 4: observation point 1 at x = -10 cm, z = 5 cm lies "
                       "outside the soil mesh"},
        BadControlCase{"BelowTheBottom", "150 151 0.5\n1\n-10 -100.5\n",
                       "tout.txt, line 3: observation point 0 at x = -10 cm, z = -100.5 cm lies "
                       "outside the soil mesh"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoilOutput, PointUnderABedSlopeNeedsAllFourCorners) {
    // Inches per centimetre. The grid text takes its lengths in inches, so 10 * kCm stands for 10
    // cm, about 3.94 in.
    constexpr double kCm = 1.0 / 2.54;
    OutputFixture f(gridText(1, 0, 0, 10 * kCm, 15 * kCm, 2.5 * kCm, 4));
    const SoilGrid& g = f.grid();
    const int h = f.context().halfColumnCount;
    // The top bed row starts at column h - 2: the cell left of it is a triangle.
    ASSERT_LT(g.nodeAt(0, h - 3), 0);
    ASSERT_GE(g.nodeAt(0, h - 2), 0);
    char control[128];
    // The point lies midway between columns h - 3 and h - 2 at z = 9 cm, a height within the bed's
    // top cell row. That cell has no node at its upper left corner, so four-corner interpolation
    // cannot work there and start() must refuse the point.
    std::snprintf(control, sizeof control, "150 151 0.5\n1\n%.6f 9\n",
                  (g.columnX(h - 3) + g.columnX(h - 2)) / 2);
    try {
        f.start(control);
        FAIL() << "no error";
    } catch (const InputError& error) {
        EXPECT_NE(std::string(error.what()).find("observation point 0 at x = "), std::string::npos);
        EXPECT_NE(std::string(error.what())
                      .find("lies in a mesh cell without all four corner "
                            "nodes"),
                  std::string::npos)
            << error.what();
    }
}

// Bilinear weights reproduce a field that is linear in x and z.
TEST(SoilOutput, TargetLinesInterpolateInTheCellHoldingThePoint) {
    OutputFixture f;
    const SoilGrid& g = f.grid();
    for (int n = 0; n < f.context().nodeCount; ++n) {
        // The nitrate concentration is constant, so its product with this linear water content is
        // linear too and can be checked as closely as the other columns.
        f.node(OutputFixture::kWater)[n] = 0.3 + 0.001 * g.nodeX(n) + 0.002 * g.nodeZ(n);
        f.node(OutputFixture::kNitrate)[n] = 2.0;
        f.node(OutputFixture::kHumus)[n] = 1e-4;
        f.node(OutputFixture::kAmmonium)[n] = 5e-6 * (1 - 0.01 * g.nodeZ(n));
        f.node(OutputFixture::kTemperature)[n] = 25 + 0.1 * g.nodeZ(n);
    }
    f.element(OutputFixture::kNitrateUptake).fill(3e-7);
    // The first point lies inside a cell. The second is the bottom right corner of the mesh, so
    // points on the boundary must be accepted and find a cell.
    f.start("150 151 0.5\n2\n-25 -7\n0 -100\n");
    f.step(150.04167);
    f.output->finish();
    const struct {
        const char* file;
        double x, z;
    } points[] = {{"Target0.txt", -25, -7}, {"Target1.txt", 0, -100}};
    for (const auto& p : points) {
        const std::string line = f.read(p.file);
        double v[8];
        // Reads the first line of the file: the time, then water content, nitrate concentration,
        // their product, humus and ammonium nitrogen, temperature and nitrate uptake.
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2],
                              &v[3], &v[4], &v[5], &v[6], &v[7]),
                  8)
            << line;
        EXPECT_EQ(line.substr(0, 12), " 150.04167  ");
        // At (-25, -7) this is 0.3 - 0.025 - 0.014 = 0.261, so the nitrate content is 0.522 and
        // the temperature 24.3. At (0, -100) they are 0.1, 0.2 and 15.
        const double theta = 0.3 + 0.001 * p.x + 0.002 * p.z;
        EXPECT_NEAR(v[1], theta, 1e-4 * theta);
        EXPECT_NEAR(v[2], 2.0, 1e-4);
        EXPECT_NEAR(v[3], 2.0 * theta, 2e-4 * theta);
        EXPECT_NEAR(v[4], 1e-4, 1e-8);
        EXPECT_NEAR(v[5], 5e-6 * (1 - 0.01 * p.z), 1e-9);
        EXPECT_NEAR(v[6], 25 + 0.1 * p.z, 1e-3);
        EXPECT_NEAR(v[7], 3e-7, 1e-11);
    }
}

// The parameter is the first argument of the grid text, 1 or 2; the slab area used below is
// proportional to it.
class Balances : public testing::TestWithParam<int> {};
TEST_P(Balances, AddTheSubStepAmountsAndTotals) {
    const int sides = GetParam();
    OutputFixture f(gridText(sides, 0, 0, 0, 0, 1, 4));
    SoilContext& s = f.context();
    const double area = s.slabWidth * sides * 100.0; // cm2
    f.node(OutputFixture::kWater).fill(0.25);
    f.node(OutputFixture::kNitrate).fill(3.0);
    f.node(OutputFixture::kHumus).fill(1e-4);
    f.node(OutputFixture::kLitter).fill(2e-5);
    f.node(OutputFixture::kManure).fill(3e-5);
    f.node(OutputFixture::kAmmonium).fill(4e-6);
    f.start("150 151 0.5\n0\n");
    EXPECT_NEAR(f.balance->initialWaterTotal(), 0.25 * area, 1e-9 * area);
    EXPECT_NEAR(f.balance->initialNitrateTotal(), 0.75 * area, 1e-9 * area);
    const double organic = (1e-4 + 2e-5 + 3e-5 + 4e-6) * area;
    // Nitrate per area is 3.0 * 0.25 = 0.75. The factor 7 / 31 equals 14 / 62, the share of
    // nitrogen in the molar mass of nitrate, and turns it into nitrogen; the other pools are
    // nitrogen already.
    EXPECT_NEAR(f.balance->initialNitrogenTotal(), 0.75 * 7 / 31 * area + organic, 1e-9 * area);

    // Surface: evaporation on the first three columns, infiltration on the others; drainage
    // at the bottom with the nitrate concentration rising from 3 to 5.
    const int columns = s.columnCount;
    for (int c = 0; c < columns; ++c) {
        // The boundary list holds the surface nodes first, one per column, then the bottom nodes
        // in the same number. A negative flux leaves the soil, so it counts as evaporation at the
        // surface and as seepage at the bottom, and a positive one at the surface is water taken
        // in.
        s.nodalFlux[s.boundaryNodes[c]] = c < 3 ? -0.5 : 1.0;
        s.nodalFlux[s.boundaryNodes[columns + c]] = -0.2;
        f.node(OutputFixture::kNitrate)[s.boundaryNodes[columns + c]] = 5.0;
    }
    f.element(OutputFixture::kUptakeRate).fill(0.001);
    f.element(OutputFixture::kNitrateUptake).fill(1e-6);
    f.node(OutputFixture::kDenitrified).fill(1e-6);
    f.step(150.01, 0.01);
    f.step(150.02, 0.01);

    // Two sub-steps, three columns, flux 0.5 and length 0.01 make 0.03. With one side simulated
    // the amount for the whole row is twice that, 0.06; with two sides both numbers are equal.
    EXPECT_NEAR(f.balance->cumulativeEvaporation(), 2 * 3 * 0.5 * 0.01, 1e-12);
    EXPECT_NEAR(f.balance->rowEvaporation(), (sides == 1 ? 2 : 1) * 2 * 3 * 0.5 * 0.01, 1e-12);
    EXPECT_NEAR(f.balance->cumulativeWaterIn(), 2 * (columns - 3) * 1.0 * 0.01, 1e-12);
    EXPECT_NEAR(f.balance->cumulativeSeepage(), 2 * columns * 0.2 * 0.01, 1e-12);
    // Trapezoidal in time: (3 + 5) / 2 in the first sub-step, 5 in the second.
    EXPECT_NEAR(f.balance->cumulativeNitrateSeepage(), columns * 0.2 * 0.01 * (4.0 + 5.0), 1e-12);
    EXPECT_NEAR(f.balance->cumulativeWaterUptake(), 2 * area * 0.001 * 0.01, 1e-9);
    EXPECT_NEAR(f.balance->cumulativeNitrateUptake(), 2 * area * 1e-6 * 0.01, 1e-12);
    // Not multiplied by the two sub-steps: the node values are themselves amounts accumulated so
    // far, so the total is their present sum over the area.
    EXPECT_NEAR(f.balance->denitrifiedTotal(), 1e-6 * area, 1e-12 * area);
    EXPECT_NEAR(f.balance->seepageNitrogen(), f.balance->cumulativeNitrateSeepage() * 7 / 31,
                1e-12);
    EXPECT_NEAR(f.balance->uptakeNitrogen(), f.balance->cumulativeNitrateUptake() * 7 / 31, 1e-12);
    EXPECT_DOUBLE_EQ(f.balance->allNitrogen(),
                     f.balance->nitrateNitrogenTotal() + f.balance->humusNitrogenTotal() +
                         f.balance->litterNitrogenTotal() + f.balance->manureNitrogenTotal() +
                         f.balance->ammoniumNitrogenTotal());
    // Stored nitrogen is compared with the start. Raising the nitrate of the bottom nodes after
    // start() makes that change nonzero, so the term is really exercised.
    EXPECT_NEAR(f.balance->nitrogenBalance(),
                f.balance->seepageNitrogen() + f.balance->uptakeNitrogen() +
                    (f.balance->allNitrogen() - f.balance->initialNitrogenTotal()) +
                    f.balance->denitrifiedTotal(),
                1e-12);
    f.output->finish();
    // At most seven columns in the profile tables.
    const std::vector<std::string> potential = lines(f.read("Z01.txt"));
    ASSERT_GE(potential.size(), 5u);
    EXPECT_EQ(potential[4].size(), 5u + 12 * std::min(columns, 7));
}
INSTANTIATE_TEST_SUITE_P(SoilOutput, Balances, testing::Values(1, 2));

// With a bed the elements run out before the lattice rows do: each line holds ColumnCount - 1
// values until the last element, later lines only their depth.
TEST(SoilOutput, RootTablesFollowTheElementOrder) {
    constexpr double kCm = 1.0 / 2.54;
    OutputFixture f(gridText(1, 0, 0, 10 * kCm, 15 * kCm, 2.5 * kCm, 4));
    const SoilContext& s = f.context();
    // Makes sure that the bed does leave lattice cells without an element; on flat ground the case
    // under test would not arise.
    ASSERT_LT(s.elementCount, (s.rowCount - 1) * (s.columnCount - 1));
    for (int e = 0; e < s.elementCount; ++e) {
        // The mass is set proportional to the element's area, so the table, which prints mass per
        // area, must show 2.000e-03 for every element whatever its size.
        f.element(OutputFixture::kRootMass)[e] = 0.002 * s.elements[e].area;
        f.element(OutputFixture::kGrowthFactor)[e] = 0.5;
    }
    f.start("150 151 0.5\n0\n");
    f.step(150.5);
    f.output->finish();
    const std::vector<std::string> table = lines(f.read("Z06.txt"));
    ASSERT_GE(table.size(), 3u);
    EXPECT_EQ(table[3], " Time = 150.5");
    const int rows = s.rowCount - 1;
    // Block 1: rows, the sum line; block 2: rows and an empty line; block 3 likewise.
    ASSERT_EQ(table.size(), 3u + 3 * (1 + rows + 1));
    int values = 0;
    for (int r = 0; r < rows; ++r) {
        const std::string& line = table[4 + r];
        ASSERT_EQ((line.size() - 5) % 12, 0u) << line;
        const int count = static_cast<int>((line.size() - 5) / 12);
        // Elements fill the lines in their own order, not by lattice position. Once they have run
        // out the minimum is 0 and the line is just its five-character depth.
        EXPECT_EQ(count, std::min(s.columnCount - 1, s.elementCount - values));
        for (int v = 0; v < count; ++v)
            EXPECT_EQ(line.substr(5 + 12 * v, 12), "   2.000e-03");
        values += count;
    }
    EXPECT_EQ(values, s.elementCount);
    char sum[16];
    std::snprintf(sum, sizeof sum, "%12.3e", 0.002 * s.elementCount);
    // The sum line adds the printed values per area, not the masses: 0.002 times the number of
    // elements.
    EXPECT_EQ(table[4 + rows], sum);
    EXPECT_EQ(table[4 + rows + 1], " Time = 150.5");
    EXPECT_EQ(table[4 + 2 * rows + 2], "");
    // With block 2 starting at index 4 + rows + 1, its closing empty line is at 4 + 2 * rows + 2,
    // the time line of block 3 follows, and this is the first row of block 3, which holds the
    // growth factor.
    EXPECT_EQ(table[4 + 2 * rows + 4].substr(5, 12), "  5.0000e-01");
}

TEST(GetDim, LaysOutTheCallersBuffer) {
    // Four ints, then 3 x, 2 z and five arrays of 2 x 4 values.
    alignas(double) unsigned char buffer[16 + sizeof(double) * (3 + 2 + 5 * 8)] = {};
    const int sizes[4] = {3, 2, 2, 4};
    std::memcpy(buffer, sizes, sizeof sizes);
    int n1 = 0, n2 = 0, n3 = 0, n4 = 0;
    char* names[5] = {};
    double* values[5] = {};
    double* x = nullptr;
    double* z = nullptr;
    double minima[5] = {};
    double maxima[5] = {};
    unsigned char ready = 0;
    int status = -1;
    // The second call checks that the result depends on the buffer alone and not on what an
    // earlier call or its caller left behind.
    for (int call = 0; call < 2; ++call) {
        // The return value 5 is the number of value arrays. The two null arguments show that a
        // caller may leave those outputs out.
        EXPECT_EQ(GetDim(buffer, &n1, &n2, &n3, &n4, names, values, &x, &z, nullptr, nullptr,
                         minima, maxima, &ready, &status),
                  5);
        EXPECT_EQ(n1, 3);
        EXPECT_EQ(n2, 2);
        EXPECT_EQ(n3, 2);
        EXPECT_EQ(n4, 4);
        EXPECT_EQ(reinterpret_cast<unsigned char*>(x), buffer + 16);
        EXPECT_EQ(z, x + 3);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(values[i], z + 2 + 8 * i);
        EXPECT_STREQ(names[0], "Relative moisture content");
        EXPECT_STREQ(names[1], "NH4 - N, ppm");
        EXPECT_STREQ(names[2], "Log of suction");
        EXPECT_STREQ(names[3], "Soil temperature, Fahrenheit");
        EXPECT_STREQ(names[4], "NO3 - N, ppm");
        const double expectedMinima[5] = {0.1, 0, -1, 30, 0};
        const double expectedMaxima[5] = {1, 2, 4, 110, 200};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(minima[i], expectedMinima[i]);
            EXPECT_EQ(maxima[i], expectedMaxima[i]);
        }
        EXPECT_EQ(ready, 1);
        EXPECT_EQ(status, 0);
        // A client that wrote into a name gets it back on the next call.
        names[0][0] = 'X';
    }
}

TEST(GetDim, IsExportedByTheExecutable) {
    // nm -D lists the dynamic symbols of the program. Error text is dropped, so a machine without
    // nm yields empty output and the test is skipped below instead of failing.
    const std::string command = std::string("nm -D '") + TAVO_EXECUTABLE + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        GTEST_SKIP() << "nm cannot be run";
    std::string symbols;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        symbols.append(chunk, n);
    // pclose() also waits for the command and returns its status. A failure that still delivered
    // symbols goes on to the check.
    if (pclose(pipe) != 0 && symbols.empty())
        GTEST_SKIP() << "nm gave no symbol table";
    // The letter T marks a global symbol in the code section, and the plain name right after it
    // requires C linkage: a mangled C++ name would not match.
    EXPECT_NE(symbols.find(" T GetDim\n"), std::string::npos);
}
} // namespace
} // namespace tavo

namespace tavo {
namespace {

// A month from April 15 with rain on two days; daily profiles and one observation point.
struct RainySeason {
    test::RunDirectory dir;
    RainySeason() {
        dir.write("Run.dat", test::runListText());
        dir.write("run.par", "1997 38 3.5 0 1.5 33 330 68 4/15/97 6/1/97 5/15/97 1 0");
        std::string weather = "dew_point synthetic site\n";
        for (int day = 1; day <= 366; ++day) {
            // Day 105 is April 15, so the rain falls on April 20 (day 110, 1.5 in) and May 1 (day
            // 121, 0.6 in).
            const char* rain = day == 110 ? "1.500" : day == 121 ? "0.600" : "0.000";
            weather += std::to_string(day) + " 1/1 500.0 90.0 60.0 " + rain +
                       " 100.0 65.0 75.0 55.0 50.0\n";
        }
        dir.write("weather.wth", weather);
        dir.write("manage.val", "0 0 0\n");
        dir.write("cultivar.cul", test::cultivarText());
        test::writeSoilFiles(dir);
        // Days 105 to 135 in steps of 1 are April 15 to May 15, which gives 31 daily profiles.
        dir.write("tout.txt", "105 135 1\n1\n-20 -10\n");
    }
};

// Storage change plus seepage plus uptake minus inflow plus evaporation: what the water
// balance leaves unexplained stays small against the water moved; the nitrogen balance
// likewise against the nitrogen of the slab.
TEST(SoilOutputSeason, WaterAndNitrogenBalancesClose) {
    RainySeason season;
    Simulation simulation(season.dir.path());
    testing::internal::CaptureStdout(); // the soil time of every sub-step
    simulation.runSeason();
    std::fflush(stdout);
    testing::internal::GetCapturedStdout();
    const SoilBalance& output = simulation.soil().balance();
    // Half of the rain offered: 2.1 in is 5.334 cm, over half of the 38 in row spacing (48.26 cm)
    // about 257 cm2, so at least 129 must have entered the soil.
    EXPECT_GT(output.cumulativeWaterIn(), 0.5 * 2.1 * 2.54 * 38 * 2.54 / 2);
    EXPECT_GT(output.cumulativeEvaporation(), 0.0);
    EXPECT_GT(output.cumulativeSeepage(), 0.0);

    const std::vector<std::string> table = lines(season.dir.read("Z04.txt"));
    ASSERT_EQ(table.size(), 3u + 31);
    double worst = 0.0;
    for (std::size_t i = 3; i < table.size(); ++i) {
        double v[8];
        ASSERT_EQ(std::sscanf(table[i].c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1],
                              &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]),
                  8)
            << table[i];
        // The columns are time, water held, seepage, water in, evaporation, uptake, storage change
        // and the unexplained rest. The storage change can be negative, hence the absolute value.
        const double moved = v[2] + v[3] + v[4] + v[5] + std::abs(v[6]);
        // Early lines have moved hardly any water, and dividing by a tiny amount would turn
        // rounding in the printed digits into a large relative error.
        if (moved > 1.0)
            worst = std::max(worst, std::abs(v[7]) / moved);
    }
    std::printf("worst relative water balance error %.3e\n", worst);
    EXPECT_LT(worst, 1e-2);

    // Without fertilizer the nitrogen of the slab only moves between its pools and out.
    const double nitrogenError = std::abs(output.nitrogenBalance()) / output.allNitrogen();
    std::printf("relative nitrogen balance error %.3e\n", nitrogenError);
    EXPECT_GT(output.seepageNitrogen(), 0.0);
    EXPECT_LT(nitrogenError, 1e-6);
}

// A control file that cannot be used stops the run before the season with status 2.
TEST(SoilOutputSeason, MalformedControlFileEndsTheRunWithStatusTwo) {
    RainySeason season;
    season.dir.write("tout.txt", "105 135 1\n1\n-20\n");
    // The program runs in the season's directory and its error output lands there too, where it
    // can be read back. The executable path is a string literal joined in at compile time.
    const std::string command =
        "cd '" + season.dir.path().string() + "' && '" TAVO_EXECUTABLE "' >/dev/null 2>stderr.txt";
    const int raw = std::system(command.c_str());
    // system() returns a wait status, not the exit code. The code may be extracted only after a
    // normal exit, which this assertion establishes.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    const std::string message = season.dir.read("stderr.txt");
    EXPECT_NE(
        message.find(
            "tout.txt, line 4: expected z of observation point 0 (cm), found the end of the file"),
        std::string::npos)
        << message;
}

// A month from April 15 under one way of watering; daily water balances in "Z04.txt".
struct WateringCase {
    const char* name;
    bool rain;              // 1.5 in on April 20 and 0.6 in on May 1
    const char* irrigation; // the irrigation file, empty for none
    double offered;         // rain and irrigation of the season, inches
    int stepHours = 1;      // time step of the run
};
// GoogleTest finds this overload by argument-dependent lookup and prints the name of the case in
// its reports; otherwise it would dump the bytes of the struct.
void PrintTo(const WateringCase& watering, std::ostream* os) { *os << watering.name; }

// Whatever the watering, every line of the water balance leaves less than 0.1 % of the water
// moved unexplained: storage change, seepage, uptake, water in and evaporation close. Nothing
// ponds, so the water taken in is the rain and irrigation over the half slab (19 in).
class SeasonWaterBalance : public testing::TestWithParam<WateringCase> {};
TEST_P(SeasonWaterBalance, ClosesWithinATenthOfAPercent) {
    const WateringCase& watering = GetParam();
    test::RunDirectory dir;
    dir.write("Run.dat", test::runListText());
    // The time step in hours is the last but one field of this line.
    dir.write("run.par", "1997 38 3.5 0 1.5 33 330 68 4/15/97 6/1/97 5/15/97 " +
                             std::to_string(watering.stepHours) + " 0");
    std::string weather = "dew_point synthetic site\n";
    for (int day = 1; day <= 366; ++day) {
        const char* rain = !watering.rain ? "0.000"
                           : day == 110   ? "1.500"
                           : day == 121   ? "0.600"
                                          : "0.000";
        weather +=
            std::to_string(day) + " 1/1 500.0 90.0 60.0 " + rain + " 100.0 65.0 75.0 55.0 50.0\n";
    }
    dir.write("weather.wth", weather);
    dir.write("manage.val", "0 0 0\n");
    dir.write("cultivar.cul", test::cultivarText());
    test::writeSoilFiles(dir);
    dir.write("tout.txt", "105 135 1\n0\n");
    // Without irrigation no file is written at all, so those cases also cover a run that lacks it.
    if (*watering.irrigation != '\0')
        dir.write("irrig.evt", watering.irrigation);
    Simulation simulation(dir.path());
    testing::internal::CaptureStdout(); // the soil time of every sub-step
    simulation.runSeason();
    std::fflush(stdout);
    testing::internal::GetCapturedStdout();

    const std::vector<std::string> table = lines(dir.read("Z04.txt"));
    ASSERT_EQ(table.size(), 3u + 31);
    double worst = 0.0;
    // Declared outside the loop so that the values of the last line, the totals up to day 135,
    // remain for the checks after it.
    double v[8] = {};
    for (std::size_t i = 3; i < table.size(); ++i) {
        ASSERT_EQ(std::sscanf(table[i].c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1],
                              &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]),
                  8)
            << table[i];
        // Storage change is left out of the water moved here, which makes the divisor smaller and
        // the limit stricter than in the season test above.
        const double moved = std::abs(v[2]) + std::abs(v[3]) + std::abs(v[4]) + std::abs(v[5]);
        if (moved > 1.0)
            worst = std::max(worst, std::abs(v[7]) / moved);
    }
    std::printf("%s: worst relative water balance error %.3e, water in %.2f cm2/cm\n",
                watering.name, worst, v[3]);
    EXPECT_GT(v[4], 0.0); // the surface evaporated
    EXPECT_LT(worst, 1e-3);
    // Inches of water over the 19 in half slab, in cm2: 2.1 in of rain gives 2.1 * 2.54 * 48.26,
    // about 257.
    const double offered = watering.offered * 2.54 * 19 * 2.54;
    // The small constant keeps the tolerance above zero in the dry case, where one percent of
    // nothing offered would be 0.
    EXPECT_NEAR(v[3], offered, 0.01 * offered + 1e-9);
}
// The last number is what the line offers in total: three drips of 1.0 in make 3.0, two drips plus
// 2.1 in of rain make 4.1, and two furrow waterings of 2.0 in make 4.0. The names contain spaces
// and commas, which GoogleTest does not allow in test names, so there is no name generator and the
// cases are numbered.
INSTANTIATE_TEST_SUITE_P(
    SoilOutputSeason, SeasonWaterBalance,
    testing::Values(
        WateringCase{"dry surface", false, "", 0.0}, WateringCase{"rain", true, "", 2.1},
        WateringCase{"subsurface drip", false,
                     "Dripper 3 2\n4/20/97 1.0 0 8 0 0 2.5\n4/30/97 1.0 0 8 0 0 2.5\n"
                     "5/10/97 1.0 0 8 0 0 2.5\n",
                     3.0},
        WateringCase{"subsurface drip, 3 h steps", false,
                     "Dripper 3 2\n4/20/97 1.0 0 8 0 0 2.5\n4/30/97 1.0 0 8 0 0 2.5\n"
                     "5/10/97 1.0 0 8 0 0 2.5\n",
                     3.0, 3},
        WateringCase{"surface drip and rain", true,
                     "Dripper 2 2\n4/25/97 1.0 5 0 0 0 2.5\n5/5/97 1.0 5 0 0 0 2.5\n", 4.1},
        WateringCase{"furrow", false,
                     "Furrow 2 2\n4/20/97 2.0 5 0 0 0 2.5\n5/5/97 2.0 5 0 0 0 2.5\n", 4.0}));

} // namespace
} // namespace tavo
